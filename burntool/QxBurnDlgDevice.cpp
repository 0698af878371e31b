// CQxBurnDlg: the reaction to device changes and to the end of a burn, the
// chip-model check, the serial-number checks and the device's strings.
#include "burntool/QxBurnDlg.h"

#include <cstring>
#include <string>

#include "burntool/BurnDeviceAccess.h"
#include "burntool/BurnHid.h"
#include "burntool/MessageBoxTip.h"
#include "device/AcceptedModels.h"
#include "device/Descriptor.h"
#include "device/DeviceTree.h"
#include "device/HexToInt.h"
#include "device/VidPidPath.h"
#include "device/sys.h"

namespace {

constexpr char kCannotFindDevice[] = "Cannot find the device !!!";
constexpr char kWrongModel[] = "[Error String50] : *%s* should be *QXA510*.\r\n\r\n";
constexpr char kStatusConnected[] = "Device connected";
constexpr char kStatusNotFound[] = "Device not found";
constexpr char kStatusSeveral[] = "More than one device";

constexpr char kSerialExists[] =
    "The device SN already exists and cannot be updated. \r\n\r\n Please check ini setting-[CheckSN].";
constexpr char kSerialEmpty[] =
    "The SerialNumber string cannot be empty. \r\n\r\n Please check ini setting-[SN_Title + SN_StartNum].";
constexpr char kSerialTooLong[] =
    "The SerialNumber must be less than 13 characters. \r\n\r\n Please check ini setting-[SN_Title + SN_StartNum].";
constexpr char kSerialUnreadable[] =
    "The device SN cannot be read and cannot be checked. \r\n\r\n Please check ini setting-[CheckSN].";
constexpr char kSeveralDevices[] =
    "More than one device is plugged in: none of them is burned until only one is left. \r\n\r\n Please "
    "unplug the others.";
constexpr char kSerialGiven[] =
    "The SerialNumber %s has already been given to a device. \r\n\r\n Please check ini setting-[SN_StartNum].";

// A freshly plugged chip may not answer at once.
constexpr int kModelCheckTries = 3;
constexpr DWORD kModelCheckPauseMs = 200;

// The HID string that holds the chip's model name, and the size of the buffer
// it is read into.
constexpr ULONG kModelStringIndex = 80;
constexpr UINT kModelBufferBytes = 260;

constexpr int kProgressSteps = 4;

} // namespace

// Windows tells of every device change, whatever the device; the connect
// operation says whether ours is there, and only a change against what the
// dialog knew is acted on.
LRESULT CQxBurnDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == IDT_LATE_FUNCTION) {
        OnLateFunctionTimer();
        return 0;
    }
    if (message == WM_BURN_TAKE_NUMBER) return TakeNumberForBurn();
    if (message == WM_BURN_TELL) {
        const CQueuedBox* pBox = reinterpret_cast<const CQueuedBox*>(lParam);
        // A window on its way out shows no more boxes; the worker goes on.
        if (m_bDestroying) {
            if (pBox->hAnswered) ::SetEvent(pBox->hAnswered);
        } else {
            Tell(pBox->text, pBox->hAnswered);
        }
        return 0;
    }
    if (message == WM_DEVICECHANGE) {
        NoteWhatHasLeft(wParam, lParam);
        OnDeviceChange();
    }
    else if (message == WM_BURN_FINISHED) OnBurnFinished(wParam);
    else if (message == WM_BURN_LOOK_AGAIN) LookAgainIfHeld();
    else if (message == WM_BURN_CLOSE_PENDING && m_nCloseRequest) EndWhenIdle(m_nCloseRequest);
    else if (message == WM_BURN_COUNT_NOT_WRITTEN) TellCountNotWritten();
    return CDialog::WindowProc(message, wParam, lParam);
}

void CQxBurnDlg::NoteWhatHasLeft(WPARAM wParam, LPARAM lParam)
{
    // The device burned or checked may have been swapped for another one on
    // its port while the dialog was busy, even with only a change of the
    // device tree told: the one that comes is never taken for the held one
    // (so its number, which goes with the held device, is never offered to
    // it), and is told its own refusals.
    NoteDeviceChange(wParam, lParam);
    if (HasDeviceLeft(wParam, lParam, m_ToldRefusal.device.c_str())) m_ToldRefusal.Forget();
}

void CQxBurnDlg::OnDeviceChange()
{
    m_bDeviceChangeHeld = TRUE;
    LookAgainIfHeld();
}

BOOL CQxBurnDlg::IsBusy() const
{
    // The driver belongs to the burn or the check meanwhile, and what the
    // operator reads in a box stays true until it is answered.
    return m_bLooking || m_bChecking || m_bBurning || m_bWarningShown || (m_hBurnThread && !m_bBurnFinishHandled);
}

void CQxBurnDlg::LookAgainIfHeld()
{
    // However many changes came meanwhile, one look at the devices present
    // now; a look kept busy itself (a check's message) looks once more.
    // A dialog about to close looks no more.
    while (m_bDeviceChangeHeld && !IsBusy() && !m_nCloseRequest) {
        m_bDeviceChangeHeld = FALSE;
        m_bLooking = TRUE;
        LookAtDevices();
        m_bLooking = FALSE;
    }
}

void CQxBurnDlg::LookAtDevices()
{
    // While connected, the search keeps to the device checked: another one of
    // the same VID and PID neither takes its place nor hides its removal.
    const int nPresent = IsDevicePresent();
    const BOOL bWereSeveral = m_bSeveralDevices;
    const BOOL bCheckAgain = m_bCheckAgain;
    m_bCheckAgain = FALSE;
    if (g_nDevicesFound <= 1) m_bSeveralDevices = FALSE;

    // A device waited for or watched that has gone gets no message; plugged
    // in again, it is waited for afresh.
    if (!nPresent) StopAwaitingFunction();

    if (nPresent && !m_bConnected) {
        if (g_nDevicesFound > 1) ShowSeveralDevices();
        // Refused and told in this plug, and unchanged: left alone until it
        // is plugged in again.
        else if (IsRefusedAlready()) DetachDevice();
        else CheckArrivedDevice();
    } else if (nPresent && m_bConnected) {
        if (g_nDevicesFound > 1) {
            ShowSeveralDevices();
        } else if (bWereSeveral || bCheckAgain) {
            // The others have gone, or its number changed: the one left is
            // checked as if newly plugged in. Should it be the one held, it
            // has not left, and keeps the number recorded for it.
            m_bConnected = FALSE;
            CheckArrivedDevice();
        }
    } else if (!nPresent && m_bConnected) {
        DetachDevice();
        m_bConnected = FALSE;
        // Its number went with it; whatever comes next is another device.
        m_DeviceNumber.Forget();
        UpdateDeviceState();
        // Another device that was there all along is the next one.
        if (g_nDevicesFound > 0) m_bDeviceChangeHeld = TRUE;
    }
    // The others may all have gone with no device checked or shown gone.
    if (bWereSeveral && !m_bSeveralDevices) ShowStatus();
}

BOOL CQxBurnDlg::IsRefusedAlready() const
{
    WCHAR szFound[BURN_DEVICE_PATH_CHARS];
    DeviceIdentityOf(g_szDevicePath, szFound, ARRAYSIZE(szFound));
    return m_ToldRefusal.IsFor(szFound) && m_ToldRefusal.bHidListed == IsHidInterfaceListedFor(g_szDeviceInstance);
}

void CQxBurnDlg::CheckArrivedDevice()
{
    // The file may have been edited since the last device.
    m_Settings.LoadIniSettings();
    CheckDevice();
    FinishCheck();
}

void CQxBurnDlg::FinishCheck()
{
    // The check's own search may have met another device meanwhile.
    if (g_nDevicesFound > 1) ShowSeveralDevices();
    else StartAutoBurnTimer();
}

void CQxBurnDlg::ShowSeveralDevices()
{
    const BOOL bTold = m_bSeveralDevices;
    m_bSeveralDevices = TRUE;
    // Neither the device checked nor another is burned meanwhile, not even
    // by a timer already set for it; the one left at the end is checked afresh.
    KillTimer(IDT_AUTOBURN);
    m_bBurnable = FALSE;
    ResetBurnControls();
    // Whichever of them was checked, or none.
    ShowStatus();
    // Said once, until one device is left.
    if (!bTold) Tell(kSeveralDevices);
}

void CQxBurnDlg::ShowStatus()
{
    m_strStatus = StatusText();
    SetDlgItemText(IDC_STATUS, m_strStatus);
}

const char* CQxBurnDlg::StatusText() const
{
    if (m_bSeveralDevices) return kStatusSeveral;
    return m_bConnected ? kStatusConnected : kStatusNotFound;
}

// Runs while the worker waits in its final send, so the EEPROM read below never
// meets the worker's use of the driver.
void CQxBurnDlg::OnBurnFinished(WPARAM wParam)
{
    m_bBurnFinishHandled = TRUE;
    // The close waits until the worker has returned from this message.
    if (m_nCloseRequest) PostMessage(WM_BURN_CLOSE_PENDING, 0, 0);
    // Counted at once, whether or not its device is still there.
    CountVerifiedBurn();
    // The changes noted during the burn are looked at once the worker has
    // returned from this message: a device gone meanwhile is shown gone
    // then, and one plugged in meanwhile is checked.
    if (m_bDeviceChangeHeld) PostMessage(WM_BURN_LOOK_AGAIN, 0, 0);
    m_bFinished = TRUE;
    // Nothing is read from a device known to have gone meanwhile; the look
    // that follows shows what is there.
    if (m_bConnected && !g_bHeldDeviceGone) ReadDeviceStrings();
    UpdateData(static_cast<BOOL>(wParam));
    InvalidateRect(nullptr, FALSE);
}

int CQxBurnDlg::IsDevicePresent()
{
    // Without the INI file's place the IDs would read as 0, which matches any device.
    if (!m_Settings.HasIniPaths()) return 0;
    const WORD wVid = static_cast<WORD>(HexToInt(m_Settings.m_szVendorId));
    const WORD wPid = static_cast<WORD>(HexToInt(m_Settings.m_szDeviceId));
    return ConnectDevice(wVid, wPid, m_hWnd, nullptr, WM_DEVICE_ARRIVAL, WM_DEVICE_REMOVAL);
}

void CQxBurnDlg::CheckDevice()
{
    if (m_bChecking) return;
    m_bFinished = FALSE;
    m_bChecking = TRUE;

    const BOOL bAccepted = VerifyChipModel();
    // The device the search found last is the one checked; its refusals are told once per plug.
    DeviceIdentityOf(g_szDevicePath, m_szCheckedDevice, ARRAYSIZE(m_szCheckedDevice));
    m_bCheckedHidListed = IsHidInterfaceListedFor(g_szDeviceInstance);
    // The device checked is the device burned and the one whose removal
    // counts. A failed check holds none: a device held from before that went
    // while it was looked for would keep every later device from being found.
    HoldAttachedDevice();
    OfferOwnNumber(bAccepted);
    if (bAccepted) {
        m_bConnected = TRUE;
        StopAwaitingFunction();
    } else if (!AwaitLateFunction()) {
        m_strError += kCannotFindDevice;
        TellRefusal(m_strError);
        m_strError = "";
    }
    UpdateDeviceState();

    m_bChecking = FALSE;
}

BOOL CQxBurnDlg::VerifyChipModel()
{
    m_strError = "";
    const WORD wVid = static_cast<WORD>(HexToInt(m_Settings.m_szVendorId));
    const WORD wPid = static_cast<WORD>(HexToInt(m_Settings.m_szDeviceId));

    BOOL bAccepted = FALSE;
    for (int nTry = 0; nTry < kModelCheckTries && !bAccepted; ++nTry) {
        sys::Sleep(kModelCheckPauseMs);
        if (!IsDevicePresent()) continue;

        // Zeroed, so a name that could not be read compares as empty.
        WCHAR szModel[kModelBufferBytes / sizeof(WCHAR)] = {};
        if (OpenHid(wVid, wPid, m_hWnd) == TRUE &&
            GetChipName(kModelStringIndex, szModel, sizeof(szModel)) == BURN_HID_DONE) {
            // The read fills the whole buffer, so the name need not end inside it.
            const std::string name =
                MakeModelName(szModel, sizeof(szModel) / sizeof(szModel[0]), ModelNameForm::OemFirstSixBytes);
            bAccepted = IsAcceptedModel(name.c_str());
            if (!bAccepted) m_strError.Format(kWrongModel, name.c_str());
        }
        CloseHid();
        // A refused device is not kept: the next device change checks it again.
        if (!bAccepted) DetachDevice();
    }
    return bAccepted;
}

void CQxBurnDlg::UpdateDeviceState()
{
    m_strStatus = StatusText();
    if (m_bConnected) {
        m_bSerialUnreadable = !ReadDeviceStrings();
        ValidateSerialNumber();
    } else {
        if (m_pTip) m_pTip->ShowWindow(SW_HIDE);
        m_strManufacturer = "";
        m_strProduct = "";
        m_strDeviceSerial = "";
        m_Settings.m_strNewSerial = "";
    }

    ResetBurnControls();
    UpdateData(FALSE);
}

void CQxBurnDlg::ResetBurnControls()
{
    m_ctrlProgress.SetRange32(0, kProgressSteps);
    m_ctrlProgress.SetPos(0);

    const BOOL bReady = m_bConnected && m_bBurnable;
    m_ctrlProgress.EnableWindow(bReady);
    GetDlgItem(IDC_BURN)->EnableWindow(bReady);
}

void CQxBurnDlg::ValidateSerialNumber()
{
    m_bBurnable = TRUE;

    // CheckSN protects serial numbers already given; without it an empty
    // serial would erase the device's one.
    const char* pszRefusal = nullptr;
    if (m_Settings.m_nCheckSN != 0) {
        // An EEPROM that cannot be read hides whatever serial it holds.
        if (m_bSerialUnreadable) pszRefusal = kSerialUnreadable;
        else if (!m_strDeviceSerial.IsEmpty()) pszRefusal = kSerialExists;
    } else if (m_Settings.m_strNewSerial.IsEmpty()) {
        pszRefusal = kSerialEmpty;
    }
    // The EEPROM's serial field holds 13 characters.
    if (!pszRefusal && m_Settings.m_strNewSerial.GetLength() > EEPROM_SERIAL_MAX_CHARS) pszRefusal = kSerialTooLong;

    CString strRefusal = pszRefusal;
    // The INI file may offer a number this run has already recorded: an older
    // copy was put back, or the number edited back by hand. Only RollingCode 0
    // gives every device the same number on purpose. The device held, checked
    // again while it stays plugged in (another one came and went beside it),
    // is offered its own number: burning it again with it gives it to no
    // second device.
    const BOOL bItsOwnNumber =
        m_DeviceNumber.IsFor(g_szHeldDevice) && m_DeviceNumber.serial == m_Settings.m_strNewSerial;
    if (!pszRefusal && m_Settings.m_nRollingCode != 0 && !bItsOwnNumber &&
        m_GivenSerials.Contains(m_Settings.m_strNewSerial))
        strRefusal.Format(kSerialGiven, m_Settings.m_strNewSerial.GetString());

    if (!strRefusal.IsEmpty()) {
        m_bBurnable = FALSE;
        TellRefusal(strRefusal);
    } else if (m_ToldRefusal.IsFor(m_szCheckedDevice)) {
        // Taken now: a later refusal of it is news.
        m_ToldRefusal.Forget();
    }
}

BOOL CQxBurnDlg::ReadDeviceStrings()
{
    BYTE header[4] = {};
    if (!AccessEeprom(FALSE, EEPROM_HEADER, header, 2)) return FALSE;
    // An erased or foreign EEPROM was read; it holds no strings.
    if (!IsValidEepromHeader(MAKEWORD(header[0], header[1]))) return TRUE;

    std::memset(m_DeviceImage, 0, sizeof(m_DeviceImage));
    if (!AccessEeprom(FALSE, EEPROM_HEADER, m_DeviceImage, EEPROM_WORD_COUNT)) return FALSE;

    // Each field's own first byte says whether it holds a string; the
    // header's string bits are not consulted.
    const auto decode = [this](CString& text, int offset, int size) {
        const BYTE* field = m_DeviceImage + offset;
        if (field[0] != 0) DescriptorToString(text, field, size);
    };
    decode(m_strManufacturer, EEPROM_MANUFACTURER_OFFSET, EEPROM_MANUFACTURER_SIZE);
    decode(m_strProduct, EEPROM_PRODUCT_OFFSET, EEPROM_PRODUCT_SIZE);
    decode(m_strDeviceSerial, EEPROM_SERIAL_OFFSET, EEPROM_SERIAL_SIZE);
    return TRUE;
}
