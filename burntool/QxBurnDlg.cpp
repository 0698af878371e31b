#include "burntool/QxBurnDlg.h"

#include <new>

#include "burntool/BurnDeviceAccess.h"
#include "burntool/MessageBoxTip.h"

namespace {

// Waits for a thread to end while still handling the messages other threads
// send to this one: the burn worker's last act is a synchronous send to the
// dialog, which would otherwise never return.
void WaitServingSentMessages(HANDLE hThread)
{
    while (::MsgWaitForMultipleObjects(1, &hThread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        ::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
}

} // namespace

BEGIN_MESSAGE_MAP(CQxBurnDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_BURN, &CQxBurnDlg::OnBnClickedBurn)
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CQxBurnDlg::CQxBurnDlg(CWnd* pParent)
    : CDialog(IDD_QXBURN_DIALOG, pParent),
      m_hIcon(::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_MAINFRAME)))
{
}

CQxBurnDlg::~CQxBurnDlg()
{
    // A modeless window still standing must go while this object can still
    // detach the device, close the driver and delete the tip.
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

void CQxBurnDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROGRESS, m_ctrlProgress);
    DDX_Text(pDX, IDC_VID, m_Settings.m_strVid);
    DDX_Text(pDX, IDC_PID, m_Settings.m_strPid);
    DDX_Text(pDX, IDC_STATUS, m_strStatus);
    DDX_Text(pDX, IDC_MANUFACTURER, m_strManufacturer);
    DDX_Text(pDX, IDC_PRODUCT, m_strProduct);
    DDX_Text(pDX, IDC_DEVICE_SERIAL, m_strDeviceSerial);
    DDV_MaxChars(pDX, m_strDeviceSerial, EEPROM_SERIAL_MAX_CHARS);
    DDX_Text(pDX, IDC_NEW_SERIAL, m_Settings.m_strNewSerial);
    DDV_MaxChars(pDX, m_Settings.m_strNewSerial, EEPROM_SERIAL_MAX_CHARS);
    DDX_Text(pDX, IDC_UPDATE_COUNT, m_Settings.m_nUpdateCount);
}

BOOL CQxBurnDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    // Without a tip the dialog works the same; only the re-plug hint is missing.
    m_pTip = new (std::nothrow) CMessageBoxTip(this);
    if (m_pTip) m_pTip->Create(IDD_MESSAGEBOX_TIP, this);

    m_bConnected = FALSE;

    // A failure shows itself in the check below: no device can be found.
    OpenDriver();

    m_Settings.InitIniPaths(m_strProgramPath.IsEmpty() ? nullptr : m_strProgramPath.GetString());
    // The first look; a change told under its message is looked at after it.
    m_bLooking = TRUE;
    CheckArrivedDevice();
    m_bLooking = FALSE;
    LookAgainIfHeld();
    return TRUE;
}

void CQxBurnDlg::StartAutoBurnTimer()
{
    if (m_Settings.m_nAutoBurn != 0 && m_bConnected && m_bBurnable) SetTimer(IDT_AUTOBURN, AUTOBURN_DELAY_MS, nullptr);
}

BOOL CQxBurnDlg::IsWorkerAlive() const
{
    return m_hBurnThread && ::WaitForSingleObject(m_hBurnThread, 0) == WAIT_TIMEOUT;
}

BOOL CQxBurnDlg::IsBurnRunning() const
{
    return m_bBurning || IsWorkerAlive();
}

BOOL CQxBurnDlg::CanStartBurn() const
{
    // A change not yet looked at may have taken the device away or put
    // another one in its place.
    return m_bConnected && !IsBusy() && !IsWorkerAlive() && !m_bDeviceChangeHeld && !m_nCloseRequest &&
           !m_bSeveralDevices;
}

// The worker uses this object, its window and the driver until its last
// message has been handled, so the dialog stays open while a burn runs; a
// close asked for meanwhile is carried out once the worker has ended, and
// likewise once a warning on screen has been answered. Nothing is left to
// write at the end: every number was recorded before its burn began.
void CQxBurnDlg::OnOK()
{
    EndWhenIdle(IDOK);
}

void CQxBurnDlg::OnCancel()
{
    EndWhenIdle(IDCANCEL);
}

void CQxBurnDlg::EndWhenIdle(int nResult)
{
    // A worker whose last message has been handled only returns now.
    if (m_bBurnFinishHandled && IsWorkerAlive()) WaitServingSentMessages(m_hBurnThread);
    // No burn starts once a close has been asked for.
    KillTimer(IDT_AUTOBURN);
    if (IsBurnRunning() || m_bWarningShown) {
        m_nCloseRequest = nResult;
        return;
    }
    m_nCloseRequest = 0;

    if (nResult == IDOK) CDialog::OnOK();
    else CDialog::OnCancel();
}

void CQxBurnDlg::OnDestroy()
{
    CDialog::OnDestroy();
    StopAwaitingFunction();

    if (m_hBurnThread) {
        // Only a window destroyed from outside gets here during a burn; the
        // device and the driver are released once the worker is done with
        // them. A box of its that waits its turn, or asks for one, is never
        // shown now.
        m_bDestroying = TRUE;
        m_BoxesWaiting.ReleaseAll();
        WaitServingSentMessages(m_hBurnThread);
        ::CloseHandle(m_hBurnThread);
        m_hBurnThread = nullptr;
    }
    if (m_bConnected) {
        m_bConnected = FALSE;
        DetachDevice();
    }
    if (m_pTip) {
        m_pTip->DestroyWindow();
        delete m_pTip;
        m_pTip = nullptr;
    }
    // A driver still in use stays installed.
    CloseDriver();
}

// Backgrounds stay as they are; only the texts of the state and serial fields
// take colours.
HBRUSH CQxBurnDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (nCtlColor != CTLCOLOR_STATIC || !pWnd) return hbr;

    switch (pWnd->GetDlgCtrlID()) {
    case IDC_STATUS:
        // Several devices present: none of them is burned, whichever was checked.
        pDC->SetTextColor(m_bConnected && !m_bSeveralDevices ? m_crGreen : m_crRed);
        break;
    case IDC_DEVICE_SERIAL:
        // After a burn the device's serial is the one read back.
        pDC->SetTextColor(m_bFinished ? m_crRed : m_crBlack);
        break;
    case IDC_NEW_SERIAL:
        // Before a burn: the serial to be written; after it: the one just used.
        pDC->SetTextColor(m_bFinished ? m_crGray : m_crOrange);
        break;
    case IDC_UPDATE_COUNT:
        pDC->SetTextColor(m_crGreen);
        break;
    default:
        break;
    }
    return hbr;
}

void CQxBurnDlg::OnPaint()
{
    if (IsIconic()) AfxPaintMinimizedIcon(this, m_hIcon);
    else CDialog::OnPaint();
}

HCURSOR CQxBurnDlg::OnQueryDragIcon()
{
    return m_hIcon;
}
