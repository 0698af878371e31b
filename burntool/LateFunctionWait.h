// The burn dialog's wait for the HID function of a device checked before
// that function had come, and its watch of the device afterwards. Lives on
// the UI thread.
//
// While the wait runs, HID interface arrivals reach the dialog and a one-shot
// timer (IDT_LATE_FUNCTION) runs. Once the timer has run out the device is
// refused, but it stays watched: its HID function may still come (Windows may
// be installing a driver for a port it has not seen), and no change of the
// device tree need follow its interface. So HID interface arrivals keep
// reaching the dialog until the wait ends: the device is checked with its
// function, it has left, or another device is checked in its place.
#pragma once

#include <windows.h>

#include "device/DeviceTree.h"

// Windows starts a composite device's functions one after another and
// promises no order between DBT_DEVNODES_CHANGED and their interfaces: a
// device may be checked before its HID function, which tells the model, has
// come. Its check is repeated when a HID interface arrives, or once this
// one-shot timer runs out, and only then is it refused with its message.
constexpr UINT_PTR IDT_LATE_FUNCTION = 3;
constexpr UINT LATE_FUNCTION_WAIT_MS = 3000;

class CLateFunctionWait {
public:
    // The device (its instance ID) is the one waited for or watched.
    BOOL IsFor(LPCWSTR deviceInstance) const;
    // Waits for that device's HID function: TRUE while its wait runs (begun
    // now or earlier), FALSE once it has run out for it. Any other device
    // waited for or watched is let go of first.
    BOOL Await(HWND hWnd, LPCWSTR deviceInstance);
    // The timer has run out: the device, still watched, is refused at its
    // next check. FALSE when no device is waited for.
    BOOL RunOut(HWND hWnd);
    // No device is waited for or watched any more.
    void End(HWND hWnd);

private:
    WCHAR m_szDevice[DEVICE_INSTANCE_CHARS] = {};  // empty: none
    BOOL m_bTimerRunning = FALSE;
    BOOL m_bRunOut = FALSE;
    HDEVNOTIFY m_hFunctionNotify = nullptr;
};
