// Plug and unplug, SetupAPI enumeration, device notifications and window-less timers.
#include "sim/SimWorld.h"

namespace sim {
namespace detail {

HDEVINFO WINAPI SetupDiGetClassDevsW(const GUID*, PCWSTR, HWND, DWORD) { return INVALID_HANDLE_VALUE; }
BOOL WINAPI SetupDiEnumDeviceInterfaces(HDEVINFO, PSP_DEVINFO_DATA, const GUID*, DWORD, PSP_DEVICE_INTERFACE_DATA) { return FALSE; }
BOOL WINAPI SetupDiGetDeviceInterfaceDetailW(HDEVINFO, PSP_DEVICE_INTERFACE_DATA, PSP_DEVICE_INTERFACE_DETAIL_DATA_W,
                                             DWORD, PDWORD, PSP_DEVINFO_DATA) { return FALSE; }
BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO) { return FALSE; }
HDEVNOTIFY WINAPI RegisterDeviceNotificationW(HANDLE, LPVOID, DWORD) { return NULL; }
BOOL WINAPI UnregisterDeviceNotification(HDEVNOTIFY) { return FALSE; }
UINT_PTR WINAPI SetTimer(HWND, UINT_PTR, UINT, TIMERPROC) { return 0; }
BOOL WINAPI KillTimer(HWND, UINT_PTR) { return FALSE; }

}  // namespace detail

void Plug(int) {}
void Unplug(int) {}
const std::vector<Registration>& Registrations() { return detail::W().registrations; }
const std::vector<TimerRecord>& Timers() { return detail::W().timers; }
void FireDueTimers() {}

}  // namespace sim
