// CUsbCfgPage: the "USB Config" page of the main dialog's property sheet.
// It edits the USB identity in g_EepromImage (VID, PID, the three strings,
// the HID and remote-wakeup switches) and, being the page that carries the
// size marker, lays out the main dialog around the sheet when it is shown.
#pragma once

// Controls of template IDD_USB_CFG; the resource script includes this header
// for them, so they stay plain defines ahead of the C++ part.
#define IDC_USB_VID 1016
#define IDC_USB_MANUFACTURER 1017
#define IDC_USB_PID 1018
#define IDC_USB_PRODUCT 1019
#define IDC_USB_SERIAL 1020
#define IDC_USB_DAV 1021
#define IDC_USB_ENABLE_HID 1103
#define IDC_USB_STRING_GROUP 1104
#define IDC_USB_RESET 1128
#define IDC_USB_REMOTE_WAKEUP 1183
#define IDC_USB_SIZE_MARKER 1197

#ifndef RC_INVOKED

#include "mfclite/Mfc.h"

class CUsbCfgPage : public CPropertyPage {
    DECLARE_DYNCREATE(CUsbCfgPage)

public:
    CUsbCfgPage();
    ~CUsbCfgPage() override;

    // The page protocol the main dialog drives. SetDefaults sets the members
    // only; LoadFromImage and SaveToImage do nothing while the page has no window.
    void SetDefaults();
    void LoadFromImage();
    void SaveToImage();

    // Lays out the main dialog around the sheet, then activates as usual.
    BOOL OnSetActive() override;
    // Asks, then puts the defaults back (the image is not touched). Also
    // reached by the page's own "Reset" button.
    void OnReset() override;

    CString m_strVid;
    CString m_strSerial;
    CString m_strProduct;
    CString m_strPid;
    CString m_strManufacturer;
    BOOL m_bEnableHid;
    BOOL m_bRemoteWakeup;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    // The manufacturer and product strings are never left empty.
    afx_msg void OnStringKillFocus();

    DECLARE_MESSAGE_MAP()

private:
    void LayOutMainDialog();
};

#endif // RC_INVOKED
