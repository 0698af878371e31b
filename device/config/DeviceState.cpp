/*
 * Defines the process-wide device state declared in DeviceState.h, each variable starting at its
 * idle value: no driver handle, nothing attached or monitored, no chip type, empty path strings
 * and no refused devices. ResetDeviceAccessState writes those same values back, so tests sharing
 * one process each start from a clean state.
 */
#include "device/config/DeviceState.h"

HANDLE g_hDriver = INVALID_HANDLE_VALUE;
BOOL g_bDriverOpen = FALSE;
BOOL g_bIs64BitOs = FALSE;
BOOL g_bIsWin7 = FALSE;
BOOL g_bMonitoring = FALSE;
BOOL g_bAttached = FALSE;
BOOL g_bHidOpen = FALSE;
ChipType g_nChipType = CHIP_NONE;
WORD g_wVid = 0;
WORD g_wPid = 0;
HWND g_hNotifyWnd = NULL;
DeviceNotifyProc g_pfnNotify = NULL;
UINT g_uArrivalMsg = 0;
UINT g_uRemovalMsg = 0;
HDEVNOTIFY g_hDevNotify = NULL;
HDEVNOTIFY g_hHidFunctionNotify = NULL;
UINT_PTR g_uReconnectTimer = 0;
WCHAR g_szDevicePath[DEVICE_PATH_CHARS] = {};
WCHAR g_szDeviceInstance[DEVICE_INSTANCE_CHARS] = {};
WCHAR g_szConnectedPath[DEVICE_PATH_CHARS] = {};
BOOL g_bConnectedDeviceGone = FALSE;
std::vector<std::wstring> g_RefusedDevices;
WCHAR g_szDriverPath[DRIVER_PATH_CHARS] = {};

// Only assigns values and closes no handle, notification or timer, so anything still open must be
// released before calling it.
void ResetDeviceAccessState()
{
    g_hDriver = INVALID_HANDLE_VALUE;
    g_bDriverOpen = FALSE;
    g_bIs64BitOs = FALSE;
    g_bIsWin7 = FALSE;
    g_bMonitoring = FALSE;
    g_bAttached = FALSE;
    g_bHidOpen = FALSE;
    g_nChipType = CHIP_NONE;
    g_wVid = 0;
    g_wPid = 0;
    g_hNotifyWnd = NULL;
    g_pfnNotify = NULL;
    g_uArrivalMsg = 0;
    g_uRemovalMsg = 0;
    g_hDevNotify = NULL;
    g_hHidFunctionNotify = NULL;
    g_uReconnectTimer = 0;
    // Zeroing the first character is enough, since readers stop at the terminator.
    g_szDevicePath[0] = 0;
    g_szDeviceInstance[0] = 0;
    g_szConnectedPath[0] = 0;
    g_bConnectedDeviceGone = FALSE;
    g_RefusedDevices.clear();
    g_szDriverPath[0] = 0;
}
