#include "device/DriverService.h"

#include "device/DriverInterface.h"
#include "device/sys.h"

namespace {

typedef UINT(WINAPI* GetSystemWow64DirectoryWProc)(LPWSTR, UINT);

enum { WOW64_DIRECTORY_CHARS = 8188 };

// The stop is only asked for; a driver that takes its time is deleted by the
// next step all the same, or removed by Windows once it has stopped.
void StopDriverService()
{
    SC_HANDLE hService = OpenDriverService();
    if (!hService)
        return;
    SERVICE_STATUS status = {};
    sys::ControlService(hService, SERVICE_CONTROL_STOP, &status);
    sys::CloseServiceHandle(hService);
}

// Only a demand-start service is ours to delete: one of another start type
// was installed by someone else (a driver package, an older setup) and stays.
BOOL IsDemandStartService(SC_HANDLE hService)
{
    DWORD cbNeeded = 0;
    if (sys::QueryServiceConfigW(hService, NULL, 0, &cbNeeded) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
        return FALSE;
    LPQUERY_SERVICE_CONFIGW pConfig = static_cast<LPQUERY_SERVICE_CONFIGW>(LocalAlloc(LPTR, cbNeeded));
    if (!pConfig)
        return FALSE;
    const BOOL bDemand = sys::QueryServiceConfigW(hService, pConfig, cbNeeded, &cbNeeded) &&
                         pConfig->dwStartType == SERVICE_DEMAND_START;
    LocalFree(pConfig);
    return bDemand;
}

}  // namespace

BOOL IsWow64System()
{
    HMODULE hKernel = sys::GetModuleHandleW(L"kernel32.dll");
    if (!hKernel)
        return FALSE;
    // Looked up rather than linked: Windows without WOW64 need not export it.
    GetSystemWow64DirectoryWProc pfnGetDir = reinterpret_cast<GetSystemWow64DirectoryWProc>(
        reinterpret_cast<void*>(sys::GetProcAddress(hKernel, "GetSystemWow64DirectoryW")));
    if (!pfnGetDir)
        return FALSE;
    WCHAR szDir[WOW64_DIRECTORY_CHARS];
    if (pfnGetDir(szDir, WOW64_DIRECTORY_CHARS) != 0)
        return TRUE;
    return GetLastError() != ERROR_CALL_NOT_IMPLEMENTED;
}

SC_HANDLE OpenDriverService()
{
    SC_HANDLE hManager = sys::OpenSCManagerW(NULL, NULL, SC_MANAGER_ALL_ACCESS);
    if (!hManager)
        return NULL;
    SC_HANDLE hService = sys::OpenServiceW(hManager, QX_DRIVER_SERVICE_NAME, SERVICE_ALL_ACCESS);
    sys::CloseServiceHandle(hManager);
    return hService;
}

void RemoveDriverService()
{
    StopDriverService();

    SC_HANDLE hService = OpenDriverService();
    if (!hService)
        return;
    if (IsDemandStartService(hService))
        sys::DeleteService(hService);
    sys::CloseServiceHandle(hService);
}
