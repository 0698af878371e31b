// The service manager. It knows one service, the driver's "QX_VENDER_CMD";
// every call can be made to fail with FailCall under its Win32 name.
#include "sim/SimWorld.h"

#include <cstring>

namespace sim {
namespace detail {
namespace {

const wchar_t kServiceName[] = L"QX_VENDER_CMD";

bool IsKind(SC_HANDLE h, HandleKind kind)
{
    const HandleInfo* info = FindHandle(reinterpret_cast<HANDLE>(h));
    return info && info->kind == kind;
}

// The usual way a service call goes wrong before it looks at anything: a
// scheduled failure or a handle of the wrong kind.
bool Refused(const char* api, SC_HANDLE h, HandleKind kind)
{
    if (ShouldFail(api)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return true;
    }
    if (!IsKind(h, kind)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return true;
    }
    return false;
}

SC_HANDLE NewScHandle(HandleKind kind)
{
    W().scm.openHandles++;
    return reinterpret_cast<SC_HANDLE>(NewHandle(kind));
}

// A service handle outlives a deletion; everything done through it then fails.
bool ServiceGone()
{
    if (W().service.exists)
        return false;
    SetLastError(ERROR_SERVICE_MARKED_FOR_DELETE);
    return true;
}

// Appends a string to the variable part of a configuration and points at it.
LPWSTR PutString(BYTE*& cursor, const std::wstring& text)
{
    LPWSTR at = reinterpret_cast<LPWSTR>(cursor);
    memcpy(at, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
    cursor += (text.size() + 1) * sizeof(WCHAR);
    return at;
}

}  // namespace

SC_HANDLE WINAPI OpenSCManagerW(LPCWSTR, LPCWSTR, DWORD)
{
    if (ShouldFail("OpenSCManagerW")) {
        SetLastError(ERROR_ACCESS_DENIED);
        return NULL;
    }
    return NewScHandle(HandleKind::ScManager);
}

SC_HANDLE WINAPI CreateServiceW(SC_HANDLE manager, LPCWSTR name, LPCWSTR displayName, DWORD, DWORD serviceType,
                                DWORD startType, DWORD errorControl, LPCWSTR binaryPath, LPCWSTR, LPDWORD, LPCWSTR, LPCWSTR,
                                LPCWSTR)
{
    if (Refused("CreateServiceW", manager, HandleKind::ScManager))
        return NULL;
    if (!name || !SamePath(name, kServiceName) || !binaryPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return NULL;
    }
    ServiceState& s = W().service;
    if (s.exists) {
        SetLastError(ERROR_SERVICE_EXISTS);
        return NULL;
    }
    s = ServiceState();
    s.exists = true;
    s.serviceType = serviceType;
    s.startType = startType;
    s.errorControl = errorControl;
    s.binaryPath = binaryPath;
    s.displayName = displayName ? displayName : name;
    W().scm.created++;
    return NewScHandle(HandleKind::Service);
}

SC_HANDLE WINAPI OpenServiceW(SC_HANDLE manager, LPCWSTR name, DWORD)
{
    if (Refused("OpenServiceW", manager, HandleKind::ScManager))
        return NULL;
    if (!name || !SamePath(name, kServiceName) || !W().service.exists) {
        SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
        return NULL;
    }
    return NewScHandle(HandleKind::Service);
}

BOOL WINAPI StartServiceW(SC_HANDLE service, DWORD, LPCWSTR*)
{
    if (Refused("StartServiceW", service, HandleKind::Service) || ServiceGone())
        return FALSE;
    if (W().service.running) {
        SetLastError(ERROR_SERVICE_ALREADY_RUNNING);
        return FALSE;
    }
    if (W().driver.unavailable) {
        SetLastError(ERROR_FILE_NOT_FOUND);  // the service's driver file is not there
        return FALSE;
    }
    W().service.running = true;
    W().scm.started++;
    return TRUE;
}

BOOL WINAPI ControlService(SC_HANDLE service, DWORD control, LPSERVICE_STATUS status)
{
    if (Refused("ControlService", service, HandleKind::Service) || ServiceGone())
        return FALSE;
    if (!status) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (control != SERVICE_CONTROL_STOP) {
        SetLastError(ERROR_INVALID_SERVICE_CONTROL);
        return FALSE;
    }
    if (!W().service.running) {
        SetLastError(ERROR_SERVICE_NOT_ACTIVE);
        return FALSE;
    }
    // A kernel driver with no open handle stops at once.
    W().service.running = false;
    W().scm.stopped++;
    memset(status, 0, sizeof(*status));
    status->dwServiceType = W().service.serviceType;
    status->dwCurrentState = SERVICE_STOPPED;
    return TRUE;
}

BOOL WINAPI QueryServiceConfigW(SC_HANDLE service, LPQUERY_SERVICE_CONFIGW config, DWORD size, LPDWORD needed)
{
    if (Refused("QueryServiceConfigW", service, HandleKind::Service) || ServiceGone())
        return FALSE;
    if (!needed) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    W().scm.queried++;
    const ServiceState& s = W().service;
    // Binary path, an empty load-order group, no dependencies (double terminated),
    // no account, display name.
    const std::wstring none;
    const std::wstring noDependencies(1, L'\0');
    const DWORD bytes = static_cast<DWORD>(
        sizeof(QUERY_SERVICE_CONFIGW) + (s.binaryPath.size() + 1 + 1 + 2 + 1 + s.displayName.size() + 1) * sizeof(WCHAR));
    *needed = bytes;
    if (!config || size < bytes) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    memset(config, 0, bytes);
    config->dwServiceType = s.serviceType;
    config->dwStartType = s.startType;
    config->dwErrorControl = s.errorControl;
    BYTE* cursor = reinterpret_cast<BYTE*>(config + 1);
    config->lpBinaryPathName = PutString(cursor, s.binaryPath);
    config->lpLoadOrderGroup = PutString(cursor, none);
    config->lpDependencies = PutString(cursor, noDependencies);
    config->lpServiceStartName = PutString(cursor, none);
    config->lpDisplayName = PutString(cursor, s.displayName);
    return TRUE;
}

BOOL WINAPI DeleteService(SC_HANDLE service)
{
    if (Refused("DeleteService", service, HandleKind::Service) || ServiceGone())
        return FALSE;
    // Windows removes a running service only once it stops; the driver's
    // callers stop it first, so the simulator removes it at once.
    W().service.exists = false;
    W().service.running = false;
    W().scm.deleted++;
    return TRUE;
}

BOOL WINAPI CloseServiceHandle(SC_HANDLE h)
{
    if (ShouldFail("CloseServiceHandle")) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!IsKind(h, HandleKind::ScManager) && !IsKind(h, HandleKind::Service)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    ForgetHandle(reinterpret_cast<HANDLE>(h));
    W().scm.openHandles--;
    return TRUE;
}

}  // namespace detail

ServiceState& Service() { return detail::W().service; }

const ScmCounts& ScmStats() { return detail::W().scm; }

}  // namespace sim
