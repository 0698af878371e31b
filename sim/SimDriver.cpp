// The driver device, its control codes and the chips behind it.
#include "sim/SimWorld.h"

namespace sim {
namespace detail {

bool IsDriverDeviceName(LPCWSTR) { return false; }
HANDLE OpenDriverDevice(DWORD, DWORD, DWORD, DWORD) { return INVALID_HANDLE_VALUE; }
void CloseDriverDevice(HANDLE h) { ForgetHandle(h); }
BOOL WINAPI DeviceIoControl(HANDLE, DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD, LPOVERLAPPED) { return FALSE; }

}  // namespace detail

DriverConfig& Driver() { return detail::W().driver; }
const std::vector<DriverOpen>& DriverOpens() { return detail::W().driverOpens; }
int OpenDriverHandles() { return 0; }
std::wstring AttachedPath() { return detail::W().attachedPath; }
const std::vector<IoctlRecord>& IoctlLog() { return detail::W().ioctls; }
void ClearIoctlLog() { detail::W().ioctls.clear(); }
std::vector<IoctlRecord> VendorRequests() { return {}; }
void FailRequests(RequestFilter) {}
void FailEepromRead(int) {}
void FailEepromWrite(int) {}

}  // namespace sim
