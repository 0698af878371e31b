#include "device/DriverLoader.h"

#include "device/DriverInterface.h"
#include "device/DriverService.h"
#include "device/sys.h"

#include <cwchar>

namespace {

enum { DEVICE_NAME_CHARS = 260 };

HANDLE OpenDriverDevice(DWORD dwShareMode)
{
    // _snwprintf keeps the Windows meaning of %s (a wide string); the ISO
    // swprintf mingw maps to here would read it as a narrow one.
    WCHAR szName[DEVICE_NAME_CHARS];
    _snwprintf(szName, DEVICE_NAME_CHARS - 1, QX_DRIVER_DEVICE_FORMAT, QX_DRIVER_SERVICE_NAME);
    szName[DEVICE_NAME_CHARS - 1] = 0;
    return sys::CreateFileW(szName, GENERIC_READ | GENERIC_WRITE, dwShareMode, NULL, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, NULL);
}

HMODULE ProgramModule(DriverPathSource source)
{
    if (source == DRIVER_PATH_FROM_PROCESS_MODULE)
        return sys::GetModuleHandleW(NULL);
    HMODULE hModule = NULL;
    if (!sys::GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(&BuildDriverPath)), &hModule))
        return NULL;
    return hModule;
}

// A failed creation (a service of that name that is still there included)
// ends the open; no manager at all is only fatal when the options say so.
BOOL CreateDriverService(LPCWSTR pszDriverPath, const DriverChannelOptions& options)
{
    SC_HANDLE hManager = sys::OpenSCManagerW(NULL, NULL, SC_MANAGER_ALL_ACCESS);
    if (!hManager)
        return !options.bFailWithoutManager;
    SC_HANDLE hService = sys::CreateServiceW(hManager, QX_DRIVER_SERVICE_NAME, QX_DRIVER_SERVICE_NAME,
                                             SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START,
                                             SERVICE_ERROR_NORMAL, pszDriverPath, NULL, NULL, NULL, NULL, NULL);
    sys::CloseServiceHandle(hManager);
    if (!hService)
        return FALSE;
    sys::CloseServiceHandle(hService);
    return TRUE;
}

// A service someone else already started serves as well as one started here.
BOOL StartDriverService()
{
    SC_HANDLE hService = OpenDriverService();
    if (!hService)
        return FALSE;
    const BOOL bStarted = sys::StartServiceW(hService, 0, NULL) || GetLastError() == ERROR_SERVICE_ALREADY_RUNNING;
    sys::CloseServiceHandle(hService);
    return bStarted;
}

BOOL InstallDriverService(const DriverChannelState& state, const DriverChannelOptions& options)
{
    const BOOL bWin7 = state.pbIsWin7 && *state.pbIsWin7;
    BuildDriverPath(state.pszDriverPath, state.cchDriverPath, bWin7, *state.pbIs64BitOs, options.pathSource);
    RemoveDriverService();
    return CreateDriverService(state.pszDriverPath, options) && StartDriverService();
}

BOOL IsWindows7()
{
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    sys::GetVersionExW(&version);
    return version.dwPlatformId == VER_PLATFORM_WIN32_NT && version.dwMajorVersion == 6 && version.dwMinorVersion == 1;
}

}  // namespace

BOOL BuildDriverPath(WCHAR* path, size_t cchPath, BOOL bWin7, BOOL bIs64BitOs, DriverPathSource source)
{
    HMODULE hModule = ProgramModule(source);
    if (!hModule || cchPath == 0)
        return FALSE;
    const DWORD cchModule = sys::GetModuleFileNameW(hModule, path, static_cast<DWORD>(cchPath));
    // A name that filled the whole buffer came back cut short, so it names no real folder.
    if (cchModule == 0 || cchModule >= cchPath) {
        path[0] = 0;
        return FALSE;
    }
    WCHAR* pszSlash = wcsrchr(path, L'\\');
    if (!pszSlash) {
        path[0] = 0;
        return FALSE;
    }
    pszSlash[1] = 0;

    const WCHAR* pszFolder = bWin7 ? QX_DRIVER_WIN7_FOLDER : L"";
    const WCHAR* pszFile = bIs64BitOs ? QX_DRIVER_FILE_64 : QX_DRIVER_FILE_32;
    const size_t cchDir = static_cast<size_t>(pszSlash + 1 - path);
    if (cchDir + wcslen(pszFolder) + wcslen(pszFile) >= cchPath) {
        path[0] = 0;
        return FALSE;
    }
    wcscat(path, pszFolder);
    wcscat(path, pszFile);
    return TRUE;
}

BOOL OpenDriverChannel(const DriverChannelState& state, const DriverChannelOptions& options)
{
    wmemset(state.pszDevicePath, 0, state.cchDevicePath);
    *state.pbIs64BitOs = IsWow64System();
    if (state.pbIsWin7)
        *state.pbIsWin7 = IsWindows7();

    // A driver that is already there is held alone; one installed here is opened shared.
    *state.phDriver = OpenDriverDevice(0);
    if (!IsDriverHandleOpen(*state.phDriver)) {
        if (!InstallDriverService(state, options))
            return FALSE;
        *state.phDriver = OpenDriverDevice(FILE_SHARE_READ | FILE_SHARE_WRITE);
        if (!IsDriverHandleOpen(*state.phDriver)) {
            if (options.pszStillClosedTrace)
                sys::OutputDebugStringW(options.pszStillClosedTrace);
            return FALSE;
        }
    }
    *state.pbDriverOpen = TRUE;
    return TRUE;
}

BOOL CloseDriverChannel(HANDLE* phDriver, BOOL* pbDriverOpen)
{
    if (IsDriverHandleOpen(*phDriver)) {
        BYTE bInUse = 0;
        DWORD dwReturned = 0;
        sys::DeviceIoControl(*phDriver, IOCTL_VENDOR_QUERY_IN_USE, NULL, 0, &bInUse, sizeof(bInUse), &dwReturned,
                             NULL);
        if (bInUse != 0)
            return FALSE;
        sys::CloseHandle(*phDriver);
        *phDriver = INVALID_HANDLE_VALUE;
    }
    RemoveDriverService();
    *pbDriverOpen = FALSE;
    return TRUE;
}
