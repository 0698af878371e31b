// Plugging devices in and out: the device's connection and plug generation,
// its three functions coming and going, the order and pauses in which
// Windows brings them for a composite device, and the messages that tell of
// them.
#include "sim/SimWorld.h"

#include <dbt.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace sim {
namespace detail {
namespace {

// What one of the device's interfaces broadcasts: its class and the
// DEV_BROADCAST_DEVICEINTERFACE_W record, which lives here until it is sent.
struct InterfaceBroadcast {
    GUID classGuid;
    std::vector<BYTE> record;
};

std::vector<InterfaceBroadcast> InterfaceBroadcasts(int id, DeviceFunction function)
{
    std::vector<InterfaceBroadcast> broadcasts;
    DeviceEntry* device = FindDevice(id);
    if (!device)
        return broadcasts;
    const GUID classGuid = FunctionClass(function);
    for (const std::wstring& path : InterfacePaths(device->spec, function)) {
        std::vector<BYTE> record(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) +
                                 (path.size() + 1) * sizeof(WCHAR));
        auto* message = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(record.data());
        message->dbcc_size = static_cast<DWORD>(record.size());
        message->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        message->dbcc_classguid = classGuid;
        memcpy(message->dbcc_name, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
        broadcasts.push_back(InterfaceBroadcast{classGuid, std::move(record)});
    }
    return broadcasts;
}

std::vector<HWND> RegisteredFor(const GUID& classGuid)
{
    std::vector<HWND> receivers;
    for (const Registration& r : W().registrations) {
        if (SameGuid(r.classGuid, classGuid))
            receivers.push_back(r.window);
    }
    return receivers;
}

// The functions in the order they come (arriving) or go.
std::vector<DeviceFunction> FunctionOrder(bool arriving)
{
    std::vector<DeviceFunction> order(kAllFunctions, kAllFunctions + kFunctionCount);
    if (!arriving)
        std::reverse(order.begin(), order.end());
    return order;
}

}  // namespace
}  // namespace detail

using detail::W;

bool SetPlugged(int id, bool plugged)
{
    WorldLock lock;
    detail::DeviceEntry* device = detail::FindDevice(id);
    if (!device || device->present == plugged)
        return false;
    device->present = plugged;
    if (plugged) {
        ++device->generation;
        // Enumerated afresh: a serial number written meanwhile names it now.
        detail::RefreshInstance(*device);
    }
    return true;
}

bool SetFunctionPresent(int id, DeviceFunction function, bool present)
{
    WorldLock lock;
    detail::DeviceEntry* device = detail::FindDevice(id);
    if (!device || (present && !device->present))
        return false;
    bool& listed = device->functionPresent[static_cast<int>(function)];
    if (listed == present)
        return false;
    listed = present;
    return true;
}

bool IsFunctionPresent(int id, DeviceFunction function)
{
    WorldLock lock;
    const detail::DeviceEntry* device = detail::FindDevice(id);
    return device && device->functionPresent[static_cast<int>(function)];
}

int PlugGeneration(int id)
{
    WorldLock lock;
    const detail::DeviceEntry* device = detail::FindDevice(id);
    return device ? device->generation : 0;
}

std::vector<PlugStep> PlugSequence(bool plugIn, const PlugTimings& timings)
{
    std::vector<PlugStep> steps;
    const DWORD gap = plugIn ? timings.arrivalGapMs : timings.removalGapMs;
    for (DeviceFunction function : detail::FunctionOrder(plugIn))
        steps.push_back(PlugStep{function, plugIn, steps.empty() ? 0 : gap});
    return steps;
}

bool SetPresent(int id, bool present)
{
    WorldLock lock;
    const bool changed = SetPlugged(id, present);
    for (DeviceFunction function : detail::FunctionOrder(present))
        SetFunctionPresent(id, function, present);
    return changed;
}

// One message per interface and registration. The receivers of each
// interface's message are those registered just before it is sent (a
// receiver may register and unregister while it handles the one before);
// they are looked up under the lock and sent to without it, since they call
// the seam and may run on another thread than the sender.
void SendInterfaceChange(int id, WPARAM event, DeviceFunction function)
{
    std::vector<detail::InterfaceBroadcast> broadcasts;
    {
        WorldLock lock;
        broadcasts = detail::InterfaceBroadcasts(id, function);
    }
    for (detail::InterfaceBroadcast& b : broadcasts) {
        std::vector<HWND> receivers;
        {
            WorldLock lock;
            receivers = detail::RegisteredFor(b.classGuid);
        }
        for (HWND window : receivers)
            ::SendMessageW(window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(b.record.data()));
    }
}

void SendInterfaceChange(int id, WPARAM event)
{
    for (DeviceFunction function : detail::FunctionOrder(event != DBT_DEVICEREMOVECOMPLETE))
        SendInterfaceChange(id, event, function);
}

// A function that comes shows as a new device node and then offers its
// interfaces; one that goes withdraws its interfaces first.
void TellFunctionChange(int id, DeviceFunction function, bool arrived, NotifyOrder order)
{
    if (arrived) {
        if (order == NotifyOrder::AfterListed)
            SendDevNodesChanged();
        SendInterfaceChange(id, DBT_DEVICEARRIVAL, function);
    } else {
        SendInterfaceChange(id, DBT_DEVICEREMOVECOMPLETE, function);
        SendDevNodesChanged();
    }
}

bool ArriveFunction(int id, DeviceFunction function, NotifyOrder order)
{
    if (order == NotifyOrder::BeforeListed)
        SendDevNodesChanged();
    if (!SetFunctionPresent(id, function, true))
        return false;
    TellFunctionChange(id, function, true, order);
    return true;
}

// The pause before a step: the virtual clock moves on by it at once; on the
// real clock the thread sleeps. Not the seam's Sleep: the tool did not ask
// for it, and its count of sleeps stays the tool's own.
namespace {

void WaitForStep(DWORD ms)
{
    if (ms == 0)
        return;
    {
        WorldLock lock;
        if (W().clock == Clock::Virtual) {
            W().ticks += static_cast<LONGLONG>(ms) * (detail::kFrequency / 1000);
            return;
        }
    }
    ::Sleep(ms);
}

}  // namespace

bool CarryOutStep(int id, const PlugStep& step, NotifyOrder order)
{
    if (step.arrives && order == NotifyOrder::BeforeListed)
        return IsPresent(id) && !IsFunctionPresent(id, step.function) && ArriveFunction(id, step.function, order);
    if (!SetFunctionPresent(id, step.function, step.arrives))
        return false;
    TellFunctionChange(id, step.function, step.arrives, order);
    return true;
}

namespace {

void Replug(int id, bool plugIn, const PlugTimings& timings)
{
    if (!SetPlugged(id, plugIn))
        return;
    for (const PlugStep& step : PlugSequence(plugIn, timings)) {
        WaitForStep(step.delayMs);
        CarryOutStep(id, step, timings.order);
    }
}

}  // namespace

void Plug(int id, const PlugTimings& timings) { Replug(id, true, timings); }

void Unplug(int id, const PlugTimings& timings) { Replug(id, false, timings); }

}  // namespace sim
