// CDemoDlg: the configuration tool's main dialog. A child property sheet
// with the USB, Volume, Misc and About pages, and below it the controls that
// connect to the device and move its EEPROM image.
#pragma once

#include "mfclite/Mfc.h"

#include "configtool/AboutPage.h"
#include "configtool/MiscPage.h"
#include "configtool/UsbCfgPage.h"
#include "configtool/VolumeCfgPage.h"
#include "configtool/resource.h"

class CDemoDlg : public CDialog {
public:
    explicit CDemoDlg(CWnd* pParent = nullptr);
    ~CDemoDlg() override;

    enum { IDD = IDD_QXCONFIG_DIALOG };

    // TRUE when a device of an accepted model is attached and its
    // configuration and image have been read; reports nothing itself.
    BOOL Connect();
    // Detaches and returns the controls to the disconnected state; always TRUE.
    BOOL Disconnect();

    CButton m_btnFileToEeprom;
    CButton m_btnEepromToFile;
    CButton m_btnErase;
    CButton m_btnSave;
    CButton m_btnRefresh;
    CString m_strVid;
    CString m_strPid;
    CButton m_radioConfigure;
    CButton m_radioDemo;
    HICON m_hIcon;
    CPropertySheet m_sheet;
    CUsbCfgPage m_pageUsb;
    CVolumeCfgPage m_pageVolume;
    CMiscPage m_pageMisc;
    CAboutPage m_pageAbout;
    BOOL m_bConnected;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;

    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnDestroy();
    afx_msg void OnSaveEeprom();
    afx_msg void OnConnect();
    afx_msg void OnConfigureEeprom();
    afx_msg void OnDemoFeatures();
    afx_msg void OnEepromToFile();
    afx_msg void OnFileToEeprom();
    afx_msg void OnErase();
    afx_msg void OnClose();
    afx_msg void OnRefresh();

    DECLARE_MESSAGE_MAP()

private:
    // Connected: the EEPROM commands and Refresh enabled, the VID and PID
    // edits locked to the texts the connection was made with.
    void ShowConnectedControls(BOOL bConnected);
    // Connect to any device with the edits' VID and PID, or, with
    // bSameDevice, only to the device of the connection before.
    BOOL ConnectTo(BOOL bSameDevice);
    // ConnectTo, and on success fill the three editing pages from the image.
    BOOL ConnectAndLoadPages(BOOL bSameDevice);
};
