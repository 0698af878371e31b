// The SetupAPI enumeration of device interfaces, the registrations for
// device notifications and the window-less timers of the virtual clock.
//
// Each device offers its interfaces in three classes, one per function: its
// USB-class path, its audio-class paths and its HID paths. An enumeration
// takes a snapshot of the paths of the functions present, so a device that
// leaves during the enumeration still shows, as on Windows.
#include "sim/SimWorld.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace sim {
namespace detail {

namespace {

// Sets ERROR_INVALID_HANDLE on a miss, so callers only need to return FALSE.
DevInfoSet* FindSet(HDEVINFO set)
{
    auto it = W().devInfoSets.find(set);
    if (it == W().devInfoSets.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &it->second;
}

// The bytes before DevicePath. The size a path needs is this plus its characters and terminator,
// each sizeof(WCHAR).
constexpr DWORD kDetailFixedPart = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath);

// Timers owned by a window, and every timer under the real clock, go to the real SetTimer and
// KillTimer. Only window-less timers under the virtual clock are simulated.
bool RealTimer(HWND window) { return window != NULL || W().clock == Clock::Real; }

}  // namespace

// ---- SetupAPI

HDEVINFO WINAPI SetupDiGetClassDevsW(const GUID* classGuid, PCWSTR, HWND, DWORD flags)
{
    // An injected failure reports an out-of-memory error before any argument is checked.
    if (ShouldFail("SetupDiGetClassDevsW")) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    // Only interface enumeration by class is supported: a class GUID and DIGCF_DEVICEINTERFACE are
    // required.
    if (!classGuid || !(flags & DIGCF_DEVICEINTERFACE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    DevInfoSet set{*classGuid, {}, {}};
    DeviceFunction function;
    // A class that matches no function still yields a valid, empty set.
    if (FunctionOfClass(*classGuid, function)) {
        for (const auto& entry : W().devices) {
            // Only functionPresent is tested here. Without DIGCF_PRESENT, the paths of absent
            // functions are listed too.
            if ((flags & DIGCF_PRESENT) && !entry.second->functionPresent[static_cast<int>(function)])
                continue;
            const std::vector<std::wstring> paths = InterfacePaths(entry.second->spec, function);
            for (size_t i = 0; i < paths.size(); ++i) {
                set.paths.push_back(paths[i]);
                // nodes runs parallel to paths, so the same index finds a path's device node.
                set.nodes.push_back(InterfaceNode(InterfaceRef{entry.first, function, static_cast<int>(i)}));
            }
        }
    }
    HDEVINFO handle = NewHandle(HandleKind::DevInfo);
    W().devInfoSets[handle] = set;
    return handle;
}

BOOL WINAPI SetupDiEnumDeviceInterfaces(HDEVINFO setHandle, PSP_DEVINFO_DATA, const GUID* classGuid, DWORD index,
                                        PSP_DEVICE_INTERFACE_DATA data)
{
    DevInfoSet* set = FindSet(setHandle);
    if (!set)
        return FALSE;
    if (!classGuid || !data || data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA)) {
        SetLastError(ERROR_INVALID_USER_BUFFER);
        return FALSE;
    }
    // A class other than the set's, or an index past the end, gives ERROR_NO_MORE_ITEMS, which is
    // what ends a caller's enumeration loop.
    if (!SameGuid(*classGuid, set->classGuid) || index >= set->paths.size()) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    data->InterfaceClassGuid = *classGuid;
    data->Flags = SPINT_ACTIVE;
    // Storing index + 1 leaves 0 to mean never filled in, and SetupDiGetDeviceInterfaceDetailW
    // rejects 0.
    data->Reserved = index + 1;  // which path of the snapshot
    return TRUE;
}

BOOL WINAPI SetupDiGetDeviceInterfaceDetailW(HDEVINFO setHandle, PSP_DEVICE_INTERFACE_DATA data,
                                             PSP_DEVICE_INTERFACE_DETAIL_DATA_W detail, DWORD size, PDWORD required,
                                             PSP_DEVINFO_DATA device)
{
    DevInfoSet* set = FindSet(setHandle);
    if (!set)
        return FALSE;
    if (!data || data->cbSize != sizeof(SP_DEVICE_INTERFACE_DATA) || data->Reserved == 0 ||
        data->Reserved > set->paths.size()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (ShouldFail("SetupDiGetDeviceInterfaceDetailW")) {
        SetLastError(ERROR_INVALID_USER_BUFFER);
        return FALSE;
    }
    const std::wstring& path = set->paths[data->Reserved - 1];
    // For a 10-character path, needed is kDetailFixedPart + 11 * sizeof(WCHAR).
    const DWORD needed = kDetailFixedPart + static_cast<DWORD>((path.size() + 1) * sizeof(WCHAR));
    // The size query of the usual two-call pattern: a null buffer with size 0 reports the required
    // size and fails with ERROR_INSUFFICIENT_BUFFER.
    if (!detail) {
        if (size != 0) {
            SetLastError(ERROR_INVALID_USER_BUFFER);
            return FALSE;
        }
        if (required)
            *required = needed;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Windows wants cbSize to be the size of the fixed part as the caller's headers declare it.
    if (detail->cbSize != sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W) || size < kDetailFixedPart + sizeof(WCHAR)) {
        SetLastError(ERROR_INVALID_USER_BUFFER);
        return FALSE;
    }
    // required is filled in even when the buffer then turns out too small.
    if (required)
        *required = needed;
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Fills the optional SP_DEVINFO_DATA with the set's class and the node stored at the same
    // index as the path.
    if (device) {
        if (device->cbSize != sizeof(SP_DEVINFO_DATA)) {
            SetLastError(ERROR_INVALID_USER_BUFFER);
            return FALSE;
        }
        device->ClassGuid = set->classGuid;
        device->DevInst = set->nodes[data->Reserved - 1];
        device->Reserved = 0;
    }
    // Copies the terminator with the path.
    memcpy(detail->DevicePath, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
    return TRUE;
}

// Removes the set and its handle, so OpenDeviceInfoLists stops counting it.
BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO setHandle)
{
    if (!FindSet(setHandle))
        return FALSE;
    W().devInfoSets.erase(setHandle);
    ForgetHandle(setHandle);
    return TRUE;
}

// ---- device notifications

HDEVNOTIFY WINAPI RegisterDeviceNotificationW(HANDLE recipient, LPVOID filter, DWORD flags)
{
    // An injected failure is checked before the recipient or filter is examined.
    if (ShouldFail("RegisterDeviceNotificationW")) {
        SetLastError(ERROR_SERVICE_SPECIFIC_ERROR);
        return NULL;
    }
    const auto* header = static_cast<const DEV_BROADCAST_HDR*>(filter);
    // Only window recipients are accepted; a service-handle registration is refused.
    if ((flags & DEVICE_NOTIFY_SERVICE_HANDLE) || !::IsWindow(static_cast<HWND>(recipient))) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return NULL;
    }
    // The filter must be a device-interface header at least as long as the fields before
    // dbcc_name.
    if (!header || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
        header->dbch_size < offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name)) {
        SetLastError(ERROR_INVALID_DATA);
        return NULL;
    }
    // A registration keeps only the window and the interface class.
    Registration r;
    r.window = static_cast<HWND>(recipient);
    r.classGuid = static_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(filter)->dbcc_classguid;
    r.handle = NewHandle(HandleKind::Notify);
    W().registrations.push_back(r);
    return r.handle;
}

// An unknown handle, or one already unregistered, fails with ERROR_INVALID_HANDLE.
BOOL WINAPI UnregisterDeviceNotification(HDEVNOTIFY handle)
{
    auto& list = W().registrations;
    auto it = std::find_if(list.begin(), list.end(), [handle](const Registration& r) { return r.handle == handle; });
    if (it == list.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    list.erase(it);
    ForgetHandle(handle);
    return TRUE;
}

// ---- window-less timers

// Without a window the system picks the id, unless the requested one names a
// timer of this thread, which is then set again; as SetTimer does.
UINT_PTR WINAPI SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (RealTimer(window))
        return ::SetTimer(window, id, elapse, proc);
    if (ShouldFail("SetTimer")) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto& timers = W().timers;
    // The requested id is searched for among all simulated timers. When no timer has it, a new
    // record takes the next counter value and the requested id is ignored.
    auto it = std::find_if(timers.begin(), timers.end(), [id](const TimerRecord& t) { return t.id == id; });
    if (it == timers.end()) {
        timers.push_back(TimerRecord{});
        it = timers.end() - 1;
        it->id = W().nextTimerId++;
    }
    it->elapse = elapse;
    it->proc = proc;
    // due is in seconds: elapse 250 at Now() 10.0 gives 10.25.
    it->due = Now() + elapse / 1000.0;
    return it->id;
}

BOOL WINAPI KillTimer(HWND window, UINT_PTR id)
{
    if (RealTimer(window))
        return ::KillTimer(window, id);
    // Killing an unknown id fails with ERROR_INVALID_PARAMETER.
    auto& timers = W().timers;
    auto it = std::find_if(timers.begin(), timers.end(), [id](const TimerRecord& t) { return t.id == id; });
    if (it == timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    timers.erase(it);
    return TRUE;
}

}  // namespace detail

using detail::W;

// Gives read access to the current notification registrations.
const std::vector<Registration>& Registrations() { return W().registrations; }

// Gives read access to the simulated timers.
const std::vector<TimerRecord>& Timers() { return W().timers; }

// Like the message loop: each timer that is due fires once, and periodic
// timers come due again one period later.
void FireDueTimers()
{
    // Under the real clock, Windows itself fires the timers.
    if (W().clock != Clock::Virtual)
        return;
    // Collects the due timers as copies first, so callbacks that add or kill timers do not disturb
    // this pass.
    std::vector<TimerRecord> due;
    for (const TimerRecord& t : W().timers) {
        if (t.due <= Now())
            due.push_back(t);
    }
    // Earliest due time first.
    std::sort(due.begin(), due.end(), [](const TimerRecord& a, const TimerRecord& b) { return a.due < b.due; });
    for (const TimerRecord& fired : due) {
        // An earlier callback may have killed or reset it.
        auto& timers = W().timers;
        auto it = std::find_if(timers.begin(), timers.end(), [&](const TimerRecord& t) { return t.id == fired.id; });
        // Skips a timer that an earlier callback killed or set to a later time.
        if (it == timers.end() || it->due > Now())
            continue;
        // Reschedules from Now(), not from the old due time. With elapse 100, due 1.0 and Now()
        // 1.35, the timer fires once and next comes due at 1.45.
        it->due = Now() + it->elapse / 1000.0;
        const TIMERPROC proc = it->proc;
        // The callback gets the virtual time in milliseconds as its last argument.
        if (proc)
            proc(NULL, WM_TIMER, fired.id, static_cast<DWORD>(Now() * 1000));
    }
}

// Counts the sets not yet destroyed.
int OpenDeviceInfoLists() { return static_cast<int>(W().devInfoSets.size()); }

}  // namespace sim
