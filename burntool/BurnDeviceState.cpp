/*
 * Defines the burn tool's process-wide device variables with their start-up values, and puts every
 * one back to those values for tests that share one process.
 */
#include "burntool/BurnDeviceState.h"

HANDLE g_hDriver = INVALID_HANDLE_VALUE;
BOOL g_bDriverOpen = FALSE;
BOOL g_bIs64BitOs = FALSE;
BOOL g_bMonitoring = FALSE;
BOOL g_bAttached = FALSE;
BOOL g_bHidOpen = FALSE;
WORD g_wVid = 0;
WORD g_wPid = 0;
HWND g_hNotifyWnd = NULL;
DeviceNotifyProc g_pfnNotify = NULL;
UINT g_uArrivalMsg = 0;
UINT g_uRemovalMsg = 0;
HDEVNOTIFY g_hDevNotify = NULL;
WCHAR g_szDevicePath[BURN_DEVICE_PATH_CHARS] = {};
WCHAR g_szDeviceInstance[DEVICE_INSTANCE_CHARS] = {};
BOOL g_bHeldDeviceGone = FALSE;
WCHAR g_szHeldDevice[BURN_DEVICE_PATH_CHARS] = {};
int g_nDevicesFound = 0;
WCHAR g_szDriverPath[BURN_DRIVER_PATH_CHARS] = {};

void ResetBurnDeviceState()
{
    // Each value here matches its initializer above, so a test starts from the state a fresh
    // process has.
    g_hDriver = INVALID_HANDLE_VALUE;
    g_bDriverOpen = FALSE;
    g_bIs64BitOs = FALSE;
    g_bMonitoring = FALSE;
    g_bAttached = FALSE;
    g_bHidOpen = FALSE;
    g_wVid = 0;
    g_wPid = 0;
    g_hNotifyWnd = NULL;
    g_pfnNotify = NULL;
    g_uArrivalMsg = 0;
    g_uRemovalMsg = 0;
    g_hDevNotify = NULL;
    g_szDevicePath[0] = 0;
    g_szDeviceInstance[0] = 0;
    g_bHeldDeviceGone = FALSE;
    // Clearing the first character empties the held identity, so no device is held and the connect
    // operation again takes any matching device.
    g_szHeldDevice[0] = 0;
    g_nDevicesFound = 0;
    g_szDriverPath[0] = 0;
}
