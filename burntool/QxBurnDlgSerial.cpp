// CQxBurnDlg: the serial number of each burn, recorded as used in the INI file
// before any of it reaches a device, and the count of verified burns.
#include "burntool/QxBurnDlg.h"

#include "burntool/BurnDeviceAccess.h"
#include "burntool/BurnDeviceState.h"

namespace {

constexpr char kSerialUsedUp[] =
    "The SerialNumber %s is the last number of the range of SN_StartNum and cannot be recorded as used, so nothing "
    "has been burned. \r\n\r\n Please check ini setting-[SN_StartNum].";
constexpr char kSerialChanged[] =
    "The SerialNumber %s has been changed by hand in the INI file %s since the device was checked, so nothing has "
    "been burned. The device is checked again with the new number. \r\n\r\n Please check ini "
    "setting-[SN_StartNum].";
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
        strRefusal.Format(kSerialUsedUp, strSerial.GetString());
        break;
    case CBurnSettings::Record::Changed:
        strRefusal.Format(kSerialChanged, strSerial.GetString(), m_Settings.m_szIniPath);
        // Nothing was written to it: the same device is checked again with
        // the file's number once this burn is over, as if just plugged in.
        m_bCheckAgain = TRUE;
        m_bDeviceChangeHeld = TRUE;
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
    // again until it is checked afresh: once plugged in again, or, for a
    // changed number, once this burn is over.
    KillTimer(IDT_AUTOBURN);
    m_bBurnable = FALSE;
    ResetBurnControls();
    Tell(strRefusal);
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

void CQxBurnDlg::TellCountNotWritten()
{
    CString strWarning;
    strWarning.Format(kCountNotAdvanced, m_Settings.m_szIniPath);
    Tell(strWarning);
}
