// CQxBurnDlg: the serial number's step from one device to the next, when the
// verified device leaves or the dialog ends, and the warnings that keep one
// serial number from reaching two devices unnoticed.
#include "burntool/QxBurnDlg.h"

namespace {

constexpr char kSerialUsedUp[] =
    "The SerialNumber range is used up: the next device would get the same serial number. \r\n\r\n Please check "
    "ini setting-[SN_StartNum].";
constexpr char kSerialNotAdvanced[] =
    "The SerialNumber cannot be advanced: the INI file %s cannot be written, and the next device would get the "
    "same serial number. \r\n\r\n Please check ini setting-[SN_StartNum].";
constexpr char kCountNotAdvanced[] =
    "The update count cannot be advanced: the INI file %s cannot be written. \r\n\r\n Please check ini "
    "setting-[UpdateCount].";

} // namespace

CString CQxBurnDlg::AdvanceAfterVerifiedBurn()
{
    CString strWarning;
    if (!m_bSucceeded) return strWarning;
    // Once per device, however often it was burned while plugged in.
    const CBurnSettings::Advance advance = m_Settings.AdvanceSerialNumber();
    m_bSucceeded = FALSE;

    switch (advance) {
    case CBurnSettings::Advance::RangeUsedUp:
        strWarning = kSerialUsedUp;
        break;
    case CBurnSettings::Advance::NumberNotWritten:
        strWarning.Format(kSerialNotAdvanced, m_Settings.m_szIniPath);
        break;
    case CBurnSettings::Advance::CountNotWritten:
        strWarning.Format(kCountNotAdvanced, m_Settings.m_szIniPath);
        break;
    case CBurnSettings::Advance::Done:
        break;
    }
    return strWarning;
}

void CQxBurnDlg::ShowWarning(const CString& strWarning, BOOL bHandleHeldChange)
{
    // A device that came meanwhile is checked only once the operator has read
    // the warning: it could otherwise be burned, unasked, with the very number
    // the warning is about, and its own messages would pile on this one.
    m_bWarningShown = TRUE;
    MessageBox(strWarning, nullptr, MB_OK);
    m_bWarningShown = FALSE;

    if (bHandleHeldChange) HandleHeldDeviceChange();
    else m_bDeviceChangeHeld = FALSE;
}

void CQxBurnDlg::HandleHeldDeviceChange()
{
    if (!m_bDeviceChangeHeld) return;
    m_bDeviceChangeHeld = FALSE;
    OnDeviceChange();
}
