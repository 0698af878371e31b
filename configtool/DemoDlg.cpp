#include "configtool/DemoDlg.h"

#include "device/config/ChipIdentify.h"
#include "device/config/DeviceConnection.h"
#include "device/config/DriverChannel.h"
#include "device/config/EepromImage.h"
#include "device/HexToInt.h"

namespace {

// Extended style of the child sheet: a control parent, so Tab walks into
// its pages, plus the bit 0x04000000 the sheet has always been created with.
constexpr DWORD kSheetExStyle = WS_EX_CONTROLPARENT | 0x04000000;

constexpr int kCommandButtons[] = {IDC_SAVE_EEPROM, IDC_ERASE, IDC_EEPROM_TO_FILE, IDC_FILE_TO_EEPROM, IDC_REFRESH};

constexpr char kCannotFindDevice[] = "Cannot find the device !!!";

} // namespace

BEGIN_MESSAGE_MAP(CDemoDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_SAVE_EEPROM, &CDemoDlg::OnSaveEeprom)
    ON_BN_CLICKED(IDC_CONNECT, &CDemoDlg::OnConnect)
    ON_BN_CLICKED(IDC_RADIO_CONFIGURE, &CDemoDlg::OnConfigureEeprom)
    ON_BN_CLICKED(IDC_RADIO_DEMO, &CDemoDlg::OnDemoFeatures)
    ON_BN_CLICKED(IDC_EEPROM_TO_FILE, &CDemoDlg::OnEepromToFile)
    ON_BN_CLICKED(IDC_FILE_TO_EEPROM, &CDemoDlg::OnFileToEeprom)
    ON_BN_CLICKED(IDC_ERASE, &CDemoDlg::OnErase)
    ON_WM_CLOSE()
    ON_BN_CLICKED(IDC_REFRESH, &CDemoDlg::OnRefresh)
END_MESSAGE_MAP()

CDemoDlg::CDemoDlg(CWnd* pParent)
    : CDialog(IDD_QXCONFIG_DIALOG, pParent),
      m_hIcon(::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME))),
      m_bConnected(FALSE)
{
}

CDemoDlg::~CDemoDlg()
{
    // A modeless window still standing must go while this object can still
    // detach the device and close the driver, and before the pages go.
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

void CDemoDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FILE_TO_EEPROM, m_btnFileToEeprom);
    DDX_Control(pDX, IDC_EEPROM_TO_FILE, m_btnEepromToFile);
    DDX_Control(pDX, IDC_ERASE, m_btnErase);
    DDX_Control(pDX, IDC_SAVE_EEPROM, m_btnSave);
    DDX_Control(pDX, IDC_REFRESH, m_btnRefresh);
    DDX_Text(pDX, IDC_EDIT_VID, m_strVid);
    DDV_MaxChars(pDX, m_strVid, 4);
    DDX_Text(pDX, IDC_EDIT_PID, m_strPid);
    DDV_MaxChars(pDX, m_strPid, 4);
    DDX_Control(pDX, IDC_RADIO_CONFIGURE, m_radioConfigure);
    DDX_Control(pDX, IDC_RADIO_DEMO, m_radioDemo);
}

BOOL CDemoDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    // A failure shows itself later: every connect then fails.
    OpenDriver();

    m_sheet.AddPage(&m_pageUsb);
    m_sheet.AddPage(&m_pageVolume);
    m_sheet.AddPage(&m_pageMisc);
    m_sheet.AddPage(&m_pageAbout);
    m_sheet.Create(this, WS_CHILD | WS_VISIBLE, kSheetExStyle);

    // A page gets its window when it is first shown, and the loads after a
    // connect need the windows; the USB page, shown last, lays out the dialog.
    m_sheet.SetActivePage(&m_pageVolume);
    m_sheet.SetActivePage(&m_pageMisc);
    m_sheet.SetActivePage(&m_pageUsb);

    m_radioConfigure.SetCheck(1);
    m_radioDemo.SetCheck(0);
    ShowConnectedControls(FALSE);

    m_bConnected = FALSE;
    return TRUE;
}

void CDemoDlg::ShowConnectedControls(BOOL bConnected)
{
    for (int id : kCommandButtons) GetDlgItem(id)->EnableWindow(bConnected);
    GetDlgItem(IDC_EDIT_VID)->EnableWindow(!bConnected);
    GetDlgItem(IDC_EDIT_PID)->EnableWindow(!bConnected);
}

BOOL CDemoDlg::Connect()
{
    return ConnectTo(FALSE);
}

BOOL CDemoDlg::ConnectTo(BOOL bSameDevice)
{
    UpdateData(TRUE);
    const WORD wVid = static_cast<WORD>(HexToInt(m_strVid));
    const WORD wPid = static_cast<WORD>(HexToInt(m_strPid));

    const auto connect = bSameDevice ? ConnectSameDevice : ConnectDevice;
    if (connect(wVid, wPid, m_hWnd, nullptr, WM_DEVICE_ARRIVAL, WM_DEVICE_REMOVAL) != CONNECT_OK) return FALSE;
    SetDlgItemText(IDC_CONNECT, "Stop");

    if (!ReadAcceptedModel(wVid, wPid, m_hWnd)) {
        Disconnect();
        return FALSE;
    }

    // The image load reports its own failures; the connection stands either way.
    g_EepromImage.ReadChipConfig();
    g_EepromImage.LoadFromDevice();

    ShowConnectedControls(TRUE);
    return TRUE;
}

BOOL CDemoDlg::Disconnect()
{
    DetachDevice();
    SetDlgItemText(IDC_CONNECT, "Connect");
    ShowConnectedControls(FALSE);
    // With the driver detached the registers cannot be read: no topology.
    g_EepromImage.ReadChipConfig();
    return TRUE;
}

BOOL CDemoDlg::ConnectAndLoadPages(BOOL bSameDevice)
{
    if (!ConnectTo(bSameDevice)) return FALSE;
    m_pageUsb.LoadFromImage();
    m_pageVolume.LoadFromImage();
    m_pageMisc.LoadFromImage();
    // Only now: a removal handled inside a message box of the load is ignored.
    m_bConnected = TRUE;
    return TRUE;
}

void CDemoDlg::OnConnect()
{
    if (m_bConnected) {
        if (MessageBox("Stop the connection without further saving ?", nullptr, MB_OKCANCEL) == IDOK) {
            Disconnect();
            m_bConnected = FALSE;
        }
        return;
    }
    if (!ConnectAndLoadPages(FALSE)) MessageBox(kCannotFindDevice, nullptr, MB_OK);
}

void CDemoDlg::OnRefresh()
{
    if (MessageBox("All changes before save will be discarded !!!", nullptr, MB_OKCANCEL) != IDOK) return;
    Disconnect();
    m_bConnected = FALSE;
    // Reads the device it had again, never another one with the same VID and
    // PID that happens to be present. It may have gone meanwhile; say so, as
    // Connect does.
    if (!ConnectAndLoadPages(TRUE)) MessageBox(kCannotFindDevice, nullptr, MB_OK);
}

LRESULT CDemoDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DEVICECHANGE) {
        HandleDeviceChange(wParam, lParam);
    } else if (message == WM_DEVICE_REMOVAL && m_bConnected) {
        Disconnect();
        m_bConnected = FALSE;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CDemoDlg::OnClose()
{
    if (MessageBox("Exit the configuration tool without further saving ?", nullptr, MB_OKCANCEL) == IDOK) Default();
}

void CDemoDlg::OnDestroy()
{
    CDialog::OnDestroy();
    // Also when not connected: a Connect that failed leaves the device access
    // watching for the device, and no notification registration may outlive
    // the window it was made for.
    m_bConnected = FALSE;
    DetachDevice();
    // A driver still in use stays installed.
    CloseDriver();
}

void CDemoDlg::OnConfigureEeprom()
{
    m_radioConfigure.SetCheck(1);
    m_radioDemo.SetCheck(0);
}

void CDemoDlg::OnDemoFeatures()
{
}

void CDemoDlg::OnSysCommand(UINT nID, LPARAM lParam)
{
    CDialog::OnSysCommand(nID, lParam);
}

void CDemoDlg::OnPaint()
{
    if (IsIconic()) AfxPaintMinimizedIcon(this, m_hIcon);
    else CDialog::OnPaint();
}

HCURSOR CDemoDlg::OnQueryDragIcon()
{
    return m_hIcon;
}
