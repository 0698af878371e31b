// CQxBurnDlg: the serial number of each burn, recorded as used in the INI file
// before any of it reaches a device, the count of verified burns, and the
// dialog's own boxes, shown one at a time.
#include "burntool/QxBurnDlg.h"

#include "burntool/BurnDeviceAccess.h"
#include "burntool/BurnDeviceState.h"

namespace {

constexpr char kSerialUsedUp[] =
    "The SerialNumber range is used up: the next device would get the same serial number. \r\n\r\n Please check "
    "ini setting-[SN_StartNum].";
constexpr char kSerialNotRecorded[] =
    "The SerialNumber %s cannot be recorded as used in the INI file %s, so nothing has been burned. \r\n\r\n "
    "Please check ini setting-[SN_StartNum].";
constexpr char kSerialNotBackedUp[] =
    "The SerialNumber %s cannot be recorded as used in the backup file %s, so nothing has been burned. \r\n\r\n "
    "Please check ini setting-[SN_StartNum].";
constexpr char kCountNotAdvanced[] =
    "The update count cannot be advanced: the INI file %s cannot be written. \r\n\r\n Please check ini "
    "setting-[UpdateCount].";

} // namespace

BOOL CQxBurnDlg::TakeNumberForBurn()
{
    // Burned again while it stays plugged in: with the number it may already
    // carry, and no new one is used up.
    if (m_DeviceNumber.IsFor(g_szHeldDevice)) {
        m_strBurnSerial = m_DeviceNumber.serial;
        m_bBurnCounts = !m_DeviceNumber.bCounted;
        return TRUE;
    }

    CString strSerial;
    CString strRefusal;
    switch (m_Settings.RecordSerialNumber(strSerial)) {
    case CBurnSettings::Record::Done:
        // From here on the number is this device's, whatever the burn does.
        m_GivenSerials.Add(strSerial);
        m_DeviceNumber.Forget();
        m_DeviceNumber.device = g_szHeldDevice;
        m_DeviceNumber.serial = strSerial;
        m_Settings.m_strNewSerial = strSerial;
        m_strBurnSerial = strSerial;
        m_bBurnCounts = TRUE;
        return TRUE;
    case CBurnSettings::Record::RangeUsedUp:
        // Its use could never be recorded: burned, the number would be
        // offered to the next device too.
        strRefusal = kSerialUsedUp;
        break;
    case CBurnSettings::Record::NotWritten:
        strRefusal.Format(kSerialNotRecorded, strSerial.GetString(), m_Settings.m_szIniPath);
        break;
    case CBurnSettings::Record::BackupNotWritten:
        // A repair would bring the number back.
        strRefusal.Format(kSerialNotBackedUp, strSerial.GetString(), m_Settings.m_szIniBackupPath);
        break;
    }
    // Nothing was written to the device. Neither Burn nor AutoBurn tries it
    // again: the device is checked afresh once plugged in again.
    KillTimer(IDT_AUTOBURN);
    m_bBurnable = FALSE;
    ResetBurnControls();
    ShowWarning(strRefusal);
    return FALSE;
}

void CQxBurnDlg::CountVerifiedBurn()
{
    if (!m_bSucceeded || !m_bBurnCounts) return;
    m_bBurnCounts = FALSE;
    // Once per device and number, however often it is burned again.
    if (m_DeviceNumber.serial == m_strBurnSerial) m_DeviceNumber.bCounted = TRUE;
    // Told once the worker has returned from its final message.
    if (!m_Settings.CountVerifiedBurn()) PostMessage(WM_BURN_COUNT_NOT_WRITTEN, 0, 0);
}

void CQxBurnDlg::OfferOwnNumber(BOOL bAccepted)
{
    if (bAccepted && m_DeviceNumber.IsFor(g_szHeldDevice)) m_Settings.m_strNewSerial = m_DeviceNumber.serial;
    else m_DeviceNumber.Forget();
}

void CQxBurnDlg::ForgetNumberOfRemovedDevice(WPARAM wParam, LPARAM lParam)
{
    // Windows names the interface that went. A removal the dialog does not
    // handle as it comes (it is dropped during a burn or a check, or held
    // under a warning) may be followed by another device on the same port,
    // under the same interface path; that one must never take this number.
    if (IsRemovalOf(wParam, lParam, m_DeviceNumber.device.c_str())) m_DeviceNumber.Forget();
}

void CQxBurnDlg::TellCountNotWritten()
{
    CString strWarning;
    strWarning.Format(kCountNotAdvanced, m_Settings.m_szIniPath);
    ShowWarning(strWarning);
}

void CQxBurnDlg::Tell(const CString& strText)
{
    // Posted messages and sent ones reach the dialog while a box is up; a
    // box they ask for waits until this one is answered.
    if (m_bWarningShown) {
        m_WarningsWaiting.push_back(strText);
        return;
    }
    m_bWarningShown = TRUE;
    for (CString strNext = strText;;) {
        MessageBox(strNext, nullptr, MB_OK);
        if (m_WarningsWaiting.empty()) break;
        strNext = m_WarningsWaiting.front();
        m_WarningsWaiting.erase(m_WarningsWaiting.begin());
    }
    m_bWarningShown = FALSE;
    if (m_nCloseRequest) PostMessage(WM_BURN_CLOSE_PENDING, 0, 0);
}

void CQxBurnDlg::ShowWarning(const CString& strWarning)
{
    // A device that came meanwhile is checked only once the operator has read
    // the warning, and its own messages do not pile on this one.
    const BOOL bWaits = m_bWarningShown;
    Tell(strWarning);
    if (bWaits) return;
    // A dialog about to close checks no further device.
    if (m_nCloseRequest) m_bDeviceChangeHeld = FALSE;
    else HandleHeldDeviceChange();
}

void CQxBurnDlg::HandleHeldDeviceChange()
{
    // A warning of the burn itself: the change is looked at once the burn is over.
    if (!m_bDeviceChangeHeld || m_bBurning) return;
    m_bDeviceChangeHeld = FALSE;
    OnDeviceChange();
}
