// The burn tool's process-wide device state: the same kind of plain variables
// as the configuration tool's (device/config/DeviceState.h), without a chip type, a
// Windows-version flag or a reconnect timer, and with a shorter device path.
// The burn tool is a program of its own and never links the configuration
// tool's state.
#pragma once

#include "burntool/BurnToolOnly.h"

#include <windows.h>

#include "device/DeviceNotify.h"  // WM_DEVICE_ARRIVAL, WM_DEVICE_REMOVAL, DeviceNotifyProc
#include "device/DeviceTree.h"    // DEVICE_INSTANCE_CHARS

enum {
    BURN_DEVICE_PATH_CHARS = 260,
    BURN_DRIVER_PATH_CHARS = 32768,
};

extern HANDLE g_hDriver;  // INVALID_HANDLE_VALUE while closed
extern BOOL g_bDriverOpen;
extern BOOL g_bIs64BitOs;
extern BOOL g_bMonitoring;  // kept as the connect operation defines it; nothing here reads it
extern BOOL g_bAttached;    // set by ConnectDevice only; AccessEeprom refuses without it
extern BOOL g_bHidOpen;
extern WORD g_wVid;
extern WORD g_wPid;
extern HWND g_hNotifyWnd;
extern DeviceNotifyProc g_pfnNotify;
extern UINT g_uArrivalMsg;
extern UINT g_uRemovalMsg;
extern HDEVNOTIFY g_hDevNotify;
// Attach form (\??\...) of the last interface that answered the discovery
// probe; while a device is held, the last of that device's interfaces.
extern WCHAR g_szDevicePath[BURN_DEVICE_PATH_CHARS];
// The instance ID of the USB device g_szDevicePath belongs to (its audio
// function's parent); the model is read from that device's HID function only.
extern WCHAR g_szDeviceInstance[DEVICE_INSTANCE_CHARS];
// The identity (DeviceIdentityOf, device/VidPidPath.h) of the device the burn dialog works on,
// empty for none: while set, the connect operation attaches that device only.
// Set by HoldAttachedDevice, cleared by DetachDevice.
extern WCHAR g_szHeldDevice[BURN_DEVICE_PATH_CHARS];
// Windows told of the removal of one of the held device's interfaces: it has
// gone, and nothing found under its identity later (without a USB serial
// number, the next device plugged into its port has the same one) is taken
// for it. Cleared with the held device.
extern BOOL g_bHeldDeviceGone;
// How many devices (not interfaces) answered the last search.
extern int g_nDevicesFound;
extern WCHAR g_szDriverPath[BURN_DRIVER_PATH_CHARS];

// Back to the start-up values; for tests, which share one process.
void ResetBurnDeviceState();
