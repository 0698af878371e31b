/*
 * Tracks one device instance through its wait: Await stores it, registers for HID interface
 * arrivals once and starts the one-shot timer. RunOut stops the timer and marks the wait spent,
 * but the registration stays until End clears everything.
 */
#include "burntool/LateFunctionWait.h"

#include "device/DeviceNotify.h"
#include "device/sys.h"

#include <cwchar>

BOOL CLateFunctionWait::IsFor(LPCWSTR deviceInstance) const
{
    return IsSameDeviceInstance(m_szDevice, deviceInstance);
}

BOOL CLateFunctionWait::Await(HWND hWnd, LPCWSTR deviceInstance)
{
    if (!IsFor(deviceInstance)) {
        End(hWnd);
        // A different device restarts the wait; its ID is cut to fit and always ends in a
        // terminator.
        wcsncpy(m_szDevice, deviceInstance, DEVICE_INSTANCE_CHARS - 1);
        m_szDevice[DEVICE_INSTANCE_CHARS - 1] = 0;
    }
    // Spent for this device: no timer again, though arrivals registered earlier still come.
    if (m_bRunOut) return FALSE;
    if (!m_hFunctionNotify) {
        GUID hidClass;
        sys::HidD_GetHidGuid(&hidClass);
        m_hFunctionNotify = RegisterInterfaceNotification(hWnd, hidClass);
    }
    if (!m_bTimerRunning) {
        ::SetTimer(hWnd, IDT_LATE_FUNCTION, LATE_FUNCTION_WAIT_MS, nullptr);
        m_bTimerRunning = TRUE;
    }
    return TRUE;
}

BOOL CLateFunctionWait::RunOut(HWND hWnd)
{
    if (m_bTimerRunning) ::KillTimer(hWnd, IDT_LATE_FUNCTION);
    m_bTimerRunning = FALSE;
    if (m_szDevice[0] == 0) return FALSE;
    // The HID interface arrivals keep coming: the function may yet come.
    m_bRunOut = TRUE;
    return TRUE;
}

void CLateFunctionWait::End(HWND hWnd)
{
    // With a null hWnd the timer is only marked stopped, not killed.
    if (m_bTimerRunning && hWnd) ::KillTimer(hWnd, IDT_LATE_FUNCTION);
    m_bTimerRunning = FALSE;
    UnregisterInterfaceNotification(m_hFunctionNotify);
    m_szDevice[0] = 0;
    m_bRunOut = FALSE;
}
