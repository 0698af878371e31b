// The service manager, knowing the one driver service.
#include "sim/SimWorld.h"

namespace sim {
namespace detail {

SC_HANDLE WINAPI OpenSCManagerW(LPCWSTR, LPCWSTR, DWORD) { return NULL; }
SC_HANDLE WINAPI CreateServiceW(SC_HANDLE, LPCWSTR, LPCWSTR, DWORD, DWORD, DWORD, DWORD, LPCWSTR, LPCWSTR, LPDWORD,
                                LPCWSTR, LPCWSTR, LPCWSTR) { return NULL; }
SC_HANDLE WINAPI OpenServiceW(SC_HANDLE, LPCWSTR, DWORD) { return NULL; }
BOOL WINAPI StartServiceW(SC_HANDLE, DWORD, LPCWSTR*) { return FALSE; }
BOOL WINAPI ControlService(SC_HANDLE, DWORD, LPSERVICE_STATUS) { return FALSE; }
BOOL WINAPI QueryServiceConfigW(SC_HANDLE, LPQUERY_SERVICE_CONFIGW, DWORD, LPDWORD) { return FALSE; }
BOOL WINAPI DeleteService(SC_HANDLE) { return FALSE; }
BOOL WINAPI CloseServiceHandle(SC_HANDLE) { return FALSE; }

}  // namespace detail

ServiceState& Service() { return detail::W().service; }
const ScmCounts& ScmStats() { return detail::W().scm; }

}  // namespace sim
