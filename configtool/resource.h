// Resource ids of the configuration tool (QxConfig.rc and the page fragments it includes).
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// Templates and the icon.
#define IDD_QXCONFIG_DIALOG 102
#define IDD_USB_CFG 107
#define IDD_VOLUME_CFG 143
#define IDD_MISC_CFG 144
#define IDD_ABOUT 153
#define IDR_MAINFRAME 128

// Controls of the main dialog. The page templates reuse some of these
// numbers for controls of their own; each page defines its own names.
#define IDC_SAVE_EEPROM 3
#define IDC_ERASE 4
#define IDC_REFRESH 5
#define IDC_EDIT_VID 1016
#define IDC_CONNECT 1017
#define IDC_EDIT_PID 1018
#define IDC_RADIO_CONFIGURE 1130
#define IDC_RADIO_DEMO 1131
#define IDC_EEPROM_TO_FILE 1160
#define IDC_FILE_TO_EEPROM 1161
#define IDC_HIDDEN_MARK 1198
#define IDC_BOTTOM_GROUP 1199
#define IDC_LABEL_VID 1200
#define IDC_LABEL_PID 1201

// Controls of the About page.
#define IDC_ABOUT_NAME 1300
#define IDC_ABOUT_VERSION 1301
#define IDC_ABOUT_COPYRIGHT 1302
