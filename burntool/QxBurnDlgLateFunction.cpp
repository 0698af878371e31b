// CQxBurnDlg: the device checked before its HID function has come.
//
// A check that fails only because the device's HID function is not there yet
// shows no message: the dialog listens for HID interface arrivals and checks
// the device again when one comes, and once LATE_FUNCTION_WAIT_MS have passed
// it checks once more, and only that check refuses the device with its
// message. So one plug gives one message at most, and nothing is burned
// before the model is known (the device is not connected meanwhile).
#include "burntool/QxBurnDlg.h"

#include "burntool/BurnDeviceState.h"
#include "device/DeviceNotify.h"
#include "device/sys.h"

#include <cwchar>

BOOL CQxBurnDlg::AwaitLateFunction()
{
    // A model that was read and refused, or no device at all, is no late function.
    const BOOL bLate = m_strError.IsEmpty() && g_szDeviceInstance[0] != 0 &&
                       !IsHidInterfaceListedFor(g_szDeviceInstance);
    if (!bLate) {
        StopAwaitingFunction(TRUE);
        return FALSE;
    }
    if (!IsSameDeviceInstance(m_szAwaitedDevice, g_szDeviceInstance)) {
        StopAwaitingFunction(TRUE);
        wcscpy(m_szAwaitedDevice, g_szDeviceInstance);
    }
    if (m_bFunctionWaitOver) return FALSE;
    if (!m_bAwaitingFunction) {
        GUID hidClass;
        sys::HidD_GetHidGuid(&hidClass);
        m_hFunctionNotify = RegisterInterfaceNotification(m_hWnd, hidClass);
        SetTimer(IDT_LATE_FUNCTION, LATE_FUNCTION_WAIT_MS, nullptr);
        m_bAwaitingFunction = TRUE;
    }
    return TRUE;
}

void CQxBurnDlg::OnLateFunctionTimer()
{
    StopAwaitingFunction(FALSE);
    if (m_szAwaitedDevice[0] == 0) return;
    m_bFunctionWaitOver = TRUE;
    OnDeviceChange();
}

void CQxBurnDlg::StopAwaitingFunction(BOOL bForget)
{
    if (m_bAwaitingFunction && m_hWnd) KillTimer(IDT_LATE_FUNCTION);
    m_bAwaitingFunction = FALSE;
    UnregisterInterfaceNotification(m_hFunctionNotify);
    if (bForget) {
        m_szAwaitedDevice[0] = 0;
        m_bFunctionWaitOver = FALSE;
    }
}
