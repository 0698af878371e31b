// Resource ids of the burn tool (QxBurn.rc).
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// Templates and the icon.
#define IDD_QXBURN_DIALOG 102
#define IDR_MAINFRAME 128
#define IDD_MESSAGEBOX_TIP 130

// Controls of the main dialog.
#define IDC_BURN 1000
#define IDC_PROGRESS 1001
#define IDC_VID 1002
#define IDC_PID 1003
#define IDC_STATUS 1004
#define IDC_DEVICE_SERIAL 1005
#define IDC_NEW_SERIAL 1006
#define IDC_MANUFACTURER 1007
#define IDC_PRODUCT 1008
#define IDC_UPDATE_COUNT 1009

// Texts of the completion tip.
#define IDC_TIP_DONE 1010
#define IDC_TIP_REPLUG 1011
