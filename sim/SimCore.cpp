// The simulated world's life cycle, its seam table, handles, the fault
// schedule, the clock and the small pieces of Windows itself the device
// access asks about (version, WOW64, program path, debugger output).
#include "sim/SimWorld.h"

#include <cstring>
#include <cwctype>

namespace sim {
namespace detail {

// Never deleted, like its lock: a thread of a -sim program that tells the
// tool of a device change may still be at work while the program's static
// objects are destroyed at its end.
World& W()
{
    static World* world = new World;
    return *world;
}

namespace {

// Never deleted: threads of a -sim program may still take it while the
// program's static objects are being destroyed.
CRITICAL_SECTION& WorldSection()
{
    static CRITICAL_SECTION* section = [] {
        auto* cs = new CRITICAL_SECTION;
        ::InitializeCriticalSection(cs);
        return cs;
    }();
    return *section;
}

bool g_installed = false;
LONGLONG g_realStart = 0;  // real counter at Install(Clock::Real)

bool IsVirtual() { return W().clock == Clock::Virtual; }

// ---- device I/O dispatch: the driver device and HID interfaces are ours, files are real

HANDLE WINAPI SimCreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD creation,
                             DWORD flags, HANDLE templ)
{
    // The driver device applies a scheduled CreateFileW failure itself, so the failed open is recorded.
    if (name && IsDriverDeviceName(name))
        return OpenDriverDevice(access, share, creation, flags);
    InterfaceRef found;
    const PathLookup lookup = name ? FindInterface(name, found) : PathLookup::Unknown;
    if (lookup != PathLookup::Unknown) {
        if (ShouldFail("CreateFileW")) {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        // Only the HID interfaces are opened this way; the others belong to their drivers.
        if (lookup == PathLookup::Absent || found.function != DeviceFunction::Hid) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        return OpenHidDevice(found, creation);
    }
    return ::CreateFileW(name, access, share, sa, creation, flags, templ);
}

BOOL WINAPI SimCloseHandle(HANDLE h)
{
    HandleInfo* info = FindHandle(h);
    if (!info)
        return ::CloseHandle(h);
    switch (info->kind) {
    case HandleKind::Driver:
        CloseDriverDevice(h);
        return TRUE;
    case HandleKind::Hid:
        ForgetHandle(h);
        return TRUE;
    default:
        // Service-manager, device-information and notification handles are not closed this way.
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
}

// ---- clock

BOOL WINAPI SimQueryPerformanceFrequency(LARGE_INTEGER* f)
{
    if (!IsVirtual())
        return ::QueryPerformanceFrequency(f);
    f->QuadPart = kFrequency;
    return TRUE;
}

BOOL WINAPI SimQueryPerformanceCounter(LARGE_INTEGER* c)
{
    if (!IsVirtual())
        return ::QueryPerformanceCounter(c);
    // Every read moves time on, so a busy wait ends without any real waiting.
    W().ticks += kReadTicks;
    c->QuadPart = W().ticks;
    return TRUE;
}

// Not under the lock as a whole: on the real clock it sleeps, and the other
// threads must get at the world meanwhile.
void WINAPI SimSleep(DWORD ms)
{
    bool sleepForReal = false;
    {
        WorldLock lock;
        W().sleepCalls++;
        W().sleptSeconds += ms / 1000.0;
        if (IsVirtual())
            W().ticks += static_cast<LONGLONG>(ms) * (kFrequency / 1000);
        else
            sleepForReal = true;
    }
    if (sleepForReal)
        ::Sleep(ms);
}

// ---- Windows itself

BOOL WINAPI SimGetVersionExW(LPOSVERSIONINFOW v)
{
    if (ShouldFail("GetVersionExW")) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!v || v->dwOSVersionInfoSize < sizeof(OSVERSIONINFOW)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    const PlatformConfig& p = W().platform;
    v->dwMajorVersion = p.majorVersion;
    v->dwMinorVersion = p.minorVersion;
    v->dwBuildNumber = 7601;
    v->dwPlatformId = p.platformId;
    v->szCSDVersion[0] = 0;
    return TRUE;
}

HMODULE WINAPI SimGetModuleHandleW(LPCWSTR name)
{
    if (ShouldFail("GetModuleHandleW")) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return NULL;
    }
    return ::GetModuleHandleW(name);
}

// Stands in for kernel32's GetSystemWow64DirectoryW, answering as the
// configured Windows would.
UINT WINAPI SimGetSystemWow64DirectoryW(LPWSTR buffer, UINT size)
{
    const PlatformConfig& p = W().platform;
    if (!p.is64BitWindows) {
        SetLastError(p.wow64LastError);
        return 0;
    }
    static const wchar_t kDir[] = L"C:\\Windows\\SysWOW64";
    const UINT len = static_cast<UINT>(wcslen(kDir));
    if (!buffer || size <= len)
        return len + 1;
    wcscpy(buffer, kDir);
    return len;
}

FARPROC WINAPI SimGetProcAddress(HMODULE module, LPCSTR name)
{
    const bool byName = reinterpret_cast<ULONG_PTR>(name) > 0xFFFF;
    if (byName && strcmp(name, "GetSystemWow64DirectoryW") == 0 && module == ::GetModuleHandleW(L"kernel32.dll")) {
        if (!W().platform.hasWow64Export) {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return NULL;
        }
        return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&SimGetSystemWow64DirectoryW));
    }
    return ::GetProcAddress(module, name);
}

BOOL WINAPI SimGetModuleHandleExW(DWORD flags, LPCWSTR name, HMODULE* module)
{
    if (ShouldFail("GetModuleHandleExW")) {
        if (module)
            *module = NULL;
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    return ::GetModuleHandleExW(flags, name, module);
}

// The program module answers with the configured path, truncated as Windows
// does when the buffer is short; other modules are real.
DWORD WINAPI SimGetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size)
{
    if (ShouldFail("GetModuleFileNameW")) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (module != NULL && module != ::GetModuleHandleW(NULL))
        return ::GetModuleFileNameW(module, buffer, size);
    const std::wstring& path = W().platform.modulePath;
    if (size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() >= size) {
        wmemcpy(buffer, path.c_str(), size - 1);
        buffer[size - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    wmemcpy(buffer, path.c_str(), path.size() + 1);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(path.size());
}

void WINAPI SimOutputDebugStringW(LPCWSTR text) { W().debugOutput.push_back(text ? text : L""); }

// A seam function run under the world's lock: the tools call the seam from
// their UI thread and from the burn worker while the "Simulated devices"
// window plugs and unplugs from a thread of its own.
template <auto F>
struct Locked;
template <typename R, typename... A, R(WINAPI* F)(A...)>
struct Locked<F> {
    static R WINAPI Call(A... args)
    {
        WorldLock lock;
        return F(args...);
    }
};

const sys::Api kSimApi = {
    Locked<SimCreateFileW>::Call,
    Locked<SimCloseHandle>::Call,
    Locked<detail::DeviceIoControl>::Call,
    Locked<detail::CancelIo>::Call,

    Locked<detail::OpenSCManagerW>::Call,
    Locked<detail::CreateServiceW>::Call,
    Locked<detail::OpenServiceW>::Call,
    Locked<detail::StartServiceW>::Call,
    Locked<detail::ControlService>::Call,
    Locked<detail::QueryServiceConfigW>::Call,
    Locked<detail::DeleteService>::Call,
    Locked<detail::CloseServiceHandle>::Call,

    Locked<detail::SetupDiGetClassDevsW>::Call,
    Locked<detail::SetupDiEnumDeviceInterfaces>::Call,
    Locked<detail::SetupDiGetDeviceInterfaceDetailW>::Call,
    Locked<detail::SetupDiDestroyDeviceInfoList>::Call,

    Locked<detail::CM_Get_Parent>::Call,
    Locked<detail::CM_Get_Device_IDW>::Call,

    Locked<detail::HidD_GetHidGuid>::Call,
    Locked<detail::HidD_GetAttributes>::Call,
    Locked<detail::HidD_GetPreparsedData>::Call,
    Locked<detail::HidD_FreePreparsedData>::Call,
    Locked<detail::HidP_GetCaps>::Call,
    Locked<detail::HidD_GetIndexedString>::Call,

    Locked<detail::RegisterDeviceNotificationW>::Call,
    Locked<detail::UnregisterDeviceNotification>::Call,

    Locked<SimQueryPerformanceFrequency>::Call,
    Locked<SimQueryPerformanceCounter>::Call,
    SimSleep,
    Locked<detail::SetTimer>::Call,
    Locked<detail::KillTimer>::Call,

    Locked<SimGetVersionExW>::Call,
    Locked<SimGetModuleHandleW>::Call,
    Locked<SimGetProcAddress>::Call,
    Locked<SimGetModuleHandleExW>::Call,
    Locked<SimGetModuleFileNameW>::Call,
    Locked<SimOutputDebugStringW>::Call,
};

}  // namespace

bool ShouldFail(const char* api)
{
    World::Schedule& s = W().faults[api];
    const long call = ++s.calls;
    for (auto it = s.failing.begin(); it != s.failing.end(); ++it) {
        if (*it == call) {
            s.failing.erase(it);
            return true;
        }
    }
    return false;
}

HANDLE NewHandle(HandleKind kind, int device, int hid, int generation)
{
    HANDLE h = reinterpret_cast<HANDLE>(W().nextHandle);
    W().nextHandle += 4;
    W().handles[h] = HandleInfo{kind, device, hid, generation};
    return h;
}

HandleInfo* FindHandle(HANDLE h)
{
    auto it = W().handles.find(h);
    return it == W().handles.end() ? nullptr : &it->second;
}

void ForgetHandle(HANDLE h) { W().handles.erase(h); }

bool SamePath(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (towupper(a[i]) != towupper(b[i]))
            return false;
    }
    return true;
}

}  // namespace detail

using detail::W;

WorldLock::WorldLock() { ::EnterCriticalSection(&detail::WorldSection()); }

WorldLock::~WorldLock() { ::LeaveCriticalSection(&detail::WorldSection()); }

void Install(Clock clock)
{
    WorldLock lock;
    detail::W() = detail::World();
    W().clock = clock;
    if (clock == Clock::Real) {
        LARGE_INTEGER now;
        ::QueryPerformanceCounter(&now);
        detail::g_realStart = now.QuadPart;
    }
    detail::g_installed = true;
    sys::Bind(&detail::kSimApi);
}

void Uninstall()
{
    WorldLock lock;
    sys::Bind(nullptr);
    detail::g_installed = false;
    detail::W() = detail::World();
}

bool IsInstalled() { return detail::g_installed; }

PlatformConfig& Platform() { return W().platform; }

const std::vector<std::wstring>& DebugOutput() { return W().debugOutput; }

void FailCall(const char* api, int nth, int count)
{
    detail::World::Schedule& s = W().faults[api];
    for (int i = 0; i < count; ++i)
        s.failing.push_back(s.calls + nth + i);
}

double Now()
{
    if (W().clock == Clock::Real) {
        LARGE_INTEGER now, freq;
        ::QueryPerformanceCounter(&now);
        ::QueryPerformanceFrequency(&freq);
        return double(now.QuadPart - detail::g_realStart) / double(freq.QuadPart);
    }
    return double(W().ticks) / double(detail::kFrequency);
}

void Advance(double seconds) { W().ticks += static_cast<LONGLONG>(seconds * detail::kFrequency); }

int SleepCalls() { return W().sleepCalls; }

double SleptSeconds() { return W().sleptSeconds; }

int OpenHandleCount()
{
    int n = 0;
    for (const auto& entry : W().handles) {
        if (entry.second.kind == detail::HandleKind::Driver || entry.second.kind == detail::HandleKind::Hid)
            ++n;
    }
    return n;
}

}  // namespace sim
