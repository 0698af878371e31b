// DeviceAccessState: the configuration tool's process-wide device state.
// Plain variables shared by the driver channel, the vendor requests, the
// discovery and monitoring functions and the HID functions.
// The burn tool has its own variant (burntool/) and never links this one.
#pragma once

#include "device/config/ConfigToolOnly.h"

#include <windows.h>

#include <string>
#include <vector>

#include "device/ChipType.h"
#include "device/DeviceNotify.h"  // WM_DEVICE_ARRIVAL, WM_DEVICE_REMOVAL, DeviceNotifyProc
#include "device/DeviceTree.h"    // DEVICE_INSTANCE_CHARS

enum {
    DEVICE_PATH_CHARS = 1024,
    DRIVER_PATH_CHARS = 32768,
};

extern HANDLE g_hDriver;  // INVALID_HANDLE_VALUE while closed
extern BOOL g_bDriverOpen;
extern BOOL g_bIs64BitOs;
extern BOOL g_bIsWin7;
extern BOOL g_bMonitoring;
extern BOOL g_bAttached;
extern BOOL g_bHidOpen;
extern ChipType g_nChipType;
extern WORD g_wVid;
extern WORD g_wPid;
extern HWND g_hNotifyWnd;
extern DeviceNotifyProc g_pfnNotify;
extern UINT g_uArrivalMsg;
extern UINT g_uRemovalMsg;
extern HDEVNOTIFY g_hDevNotify;
// The owner's window registered for HID-class interfaces while the watching
// has a device of the VID and PID without its HID function: Windows tells of
// that function only to a window registered for its class. NULL otherwise.
extern HDEVNOTIFY g_hHidFunctionNotify;
extern UINT_PTR g_uReconnectTimer;
extern WCHAR g_szDevicePath[DEVICE_PATH_CHARS];
// The instance ID of the USB device whose interface the last connect found;
// the HID interface that tells the model is looked for on that device only.
extern WCHAR g_szDeviceInstance[DEVICE_INSTANCE_CHARS];
// The interface path, as SetupAPI reports it, of the device attached last
// since the owner's last ConnectDevice; empty before one was attached. It
// outlives a removal, so a reconnect can tell that device from another one
// with the same VID and PID.
extern WCHAR g_szConnectedPath[DEVICE_PATH_CHARS];
// Windows told of the removal of that interface: the device has gone, and a
// reconnect attaches nothing until the owner connects again (whatever comes
// back under that path may be another device on the same port).
extern BOOL g_bConnectedDeviceGone;
// The devices, each by the identity of its USB-class interface
// (DeviceIdentityOf, device/VidPidPath.h), whose model the watching read
// from their own HID function and refused: it looks at none of them again
// until it has left (HasDeviceLeft). The owner's connect and the reconnect
// timer look at every device afresh.
extern std::vector<std::wstring> g_RefusedDevices;
extern WCHAR g_szDriverPath[DRIVER_PATH_CHARS];

// Back to the start-up values; for tests, which share one process.
void ResetDeviceAccessState();
