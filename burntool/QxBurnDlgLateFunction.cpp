// CQxBurnDlg: the device checked before its HID function has come.
//
// A check that fails only because the device's HID function is not there yet
// shows no message: the dialog listens for HID interface arrivals and checks
// the device again when one comes, and once LATE_FUNCTION_WAIT_MS have passed
// it checks once more, and only that check refuses the device with its
// message. The device stays watched after that: whenever its HID function
// comes it is checked at once, and taken when it passes. So one plug gives
// one message at most, and nothing is burned before the model is known (the
// device is not connected meanwhile).
#include "burntool/QxBurnDlg.h"

#include "burntool/BurnDeviceState.h"

BOOL CQxBurnDlg::AwaitLateFunction()
{
    // A model that was read and refused, or no device at all, is no late function.
    const BOOL bLate = m_strError.IsEmpty() && g_szDeviceInstance[0] != 0 &&
                       !IsHidInterfaceListedFor(g_szDeviceInstance);
    if (!bLate) {
        StopAwaitingFunction();
        return FALSE;
    }
    return m_LateFunction.Await(m_hWnd, g_szDeviceInstance);
}

void CQxBurnDlg::OnLateFunctionTimer()
{
    if (m_LateFunction.RunOut(m_hWnd)) OnDeviceChange();
}

void CQxBurnDlg::StopAwaitingFunction()
{
    m_LateFunction.End(m_hWnd);
}
