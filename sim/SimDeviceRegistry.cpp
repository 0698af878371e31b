// The devices of the simulated world: adding them, finding them by id or by
// interface path, and their EEPROM as image bytes.
#include "sim/SimWorld.h"

#include "device/DeviceGuids.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace sim {
namespace detail {

DeviceEntry* FindDevice(int id)
{
    auto it = W().devices.find(id);
    return it == W().devices.end() ? nullptr : it->second.get();
}

// Returns null unless the device is plugged in and its generation still equals the one the caller
// recorded, so a reference taken under one generation stops matching once the entry's generation
// differs.
DeviceEntry* LiveDevice(int id, int generation)
{
    DeviceEntry* d = FindDevice(id);
    return d && d->present && d->generation == generation ? d : nullptr;
}

bool SameGuid(const GUID& a, const GUID& b) { return memcmp(&a, &b, sizeof(GUID)) == 0; }

// Usb and Audio map to fixed interface classes. Hid, and any value outside the three cases, falls
// through to the GUID that detail::HidD_GetHidGuid reports.
GUID FunctionClass(DeviceFunction function)
{
    switch (function) {
    case DeviceFunction::Usb:
        return GUID_DEVINTERFACE_USB_DEVICE;
    case DeviceFunction::Audio:
        return KSCATEGORY_AUDIO;
    case DeviceFunction::Hid:
        break;
    }
    GUID hid;
    detail::HidD_GetHidGuid(&hid);
    return hid;
}

// Tries the functions in kAllFunctions order. function is written only on a match and is left
// untouched when this returns false.
bool FunctionOfClass(const GUID& classGuid, DeviceFunction& function)
{
    for (DeviceFunction f : kAllFunctions) {
        if (SameGuid(classGuid, FunctionClass(f))) {
            function = f;
            return true;
        }
    }
    return false;
}

// The position of a path in the returned list is the index an InterfaceRef carries. An empty
// usbPath contributes no path at all.
std::vector<std::wstring> InterfacePaths(const DeviceSpec& spec, DeviceFunction function)
{
    std::vector<std::wstring> paths;
    switch (function) {
    case DeviceFunction::Usb:
        if (!spec.usbPath.empty())
            paths.push_back(spec.usbPath);
        break;
    case DeviceFunction::Audio:
        paths = spec.audioPaths;
        break;
    case DeviceFunction::Hid:
        for (const HidSpec& hid : spec.hids)
            paths.push_back(hid.path);
        break;
    }
    return paths;
}

// Returns Present at the first match on a device that is plugged in with that function present. A
// match only on absent devices or functions gives Absent, and no match gives Unknown. found is
// written only when Present is returned.
PathLookup FindInterface(const std::wstring& path, InterfaceRef& found)
{
    PathLookup result = PathLookup::Unknown;
    for (const auto& entry : W().devices) {
        const DeviceEntry& d = *entry.second;
        for (DeviceFunction f : kAllFunctions) {
            const std::vector<std::wstring> paths = InterfacePaths(d.spec, f);
            for (size_t i = 0; i < paths.size(); ++i) {
                if (!SamePath(paths[i], path))
                    continue;
                if (!d.present || !d.functionPresent[static_cast<int>(f)]) {
                    result = PathLookup::Absent;
                    continue;
                }
                found.device = entry.first;
                found.function = f;
                found.index = static_cast<int>(i);
                return PathLookup::Present;
            }
        }
    }
    return result;
}

namespace {

// A test that names a device it never added is broken; stop it loudly.
DeviceEntry& DeviceOrDie(int id)
{
    DeviceEntry* d = FindDevice(id);
    if (!d) {
        fprintf(stderr, "sim: no device with id %d\n", id);
        abort();
    }
    return *d;
}

// The request codes a chip answers, as the chip family decides them.
std::vector<BYTE> RequestsAnsweredBy(const std::wstring& model)
{
    // Any model not named here answers {1, 2}.
    if (model == L"QXA510" || model == L"RW400B")
        return {0, 8};
    // The QXA561 takes the generic register codes but the EEPROM word protocol and probes of the QXA510.
    if (model == L"QXA561")
        return {0, 1, 2, 8};
    return {1, 2};
}

}  // namespace
}  // namespace detail

DeviceSpec AcceptedDevice(WORD vid, WORD pid, const wchar_t* model, int port)
{
    wchar_t ids[32];
    swprintf(ids, 32, L"vid_%04x&pid_%04x", vid, pid);
    // Erased, so without a serial number: the port names the device.
    const detail::InstanceParts parts = detail::InstancePartsFor(std::wstring(), port);

    DeviceSpec spec;
    spec.vid = vid;
    spec.pid = pid;
    spec.port = port;
    spec.usbPath = std::wstring(L"\\\\?\\usb#") + ids + L"#" + parts.device + L"#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
    spec.audioPaths = {std::wstring(L"\\\\?\\usb#") + ids + L"&mi_00#" + parts.audio +
                       L"#{6994ad04-93ef-11d0-a3cc-00a0c9223196}\\global"};

    HidSpec hid;
    hid.path = std::wstring(L"\\\\?\\hid#") + ids + L"&mi_03#" + parts.hid + L"#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    hid.vid = vid;
    hid.pid = pid;
    hid.strings[50] = model;
    hid.strings[80] = model;
    spec.hids.push_back(hid);

    // Every EEPROM word starts as 0xFFFF.
    for (WORD& w : spec.chip.eeprom)
        w = 0xFFFF;
    spec.chip.answeredRequests = detail::RequestsAnsweredBy(model);
    return spec;
}

// Ids come from a counter that only grows, so an id is never handed out twice.
int AddDevice(const DeviceSpec& spec)
{
    WorldLock lock;
    const int id = detail::W().nextDeviceId++;
    auto entry = std::make_unique<detail::DeviceEntry>();
    entry->spec = spec;
    // The paths were built for the port; the EEPROM may give a serial number.
    entry->instance = detail::InstancePartsFor(std::wstring(), spec.port);
    // Rewrites the port-based parts in the copied paths when the EEPROM carries a serial number
    // that no present device already uses.
    detail::RefreshInstance(*entry);
    detail::W().devices[id] = std::move(entry);
    return id;
}

// The WorldLock reference only shows that the caller holds the lock. An unknown id aborts the
// process.
DeviceSpec& Device(int id, const WorldLock&) { return detail::DeviceOrDie(id).spec; }

std::vector<int> DeviceIds()
{
    WorldLock lock;
    std::vector<int> ids;
    for (const auto& entry : detail::W().devices)
        ids.push_back(entry.first);
    return ids;
}

bool IsPresent(int id)
{
    WorldLock lock;
    const detail::DeviceEntry* d = detail::FindDevice(id);
    return d && d->present;
}

// Returns 51 words as 102 bytes, low byte of each word first.
std::vector<BYTE> EepromImage(int id)
{
    WorldLock lock;
    const WORD* eeprom = detail::DeviceOrDie(id).spec.chip.eeprom;
    std::vector<BYTE> bytes;
    for (int i = 0; i < 51; ++i) {
        bytes.push_back(LOBYTE(eeprom[i]));
        bytes.push_back(HIBYTE(eeprom[i]));
    }
    return bytes;
}

// Reads bytes in low-then-high pairs and stops after 64 words. An odd trailing byte is ignored,
// words past a short image keep their values, and the instance ID is not recomputed here.
void SetEepromImage(int id, const std::vector<BYTE>& bytes)
{
    WorldLock lock;
    WORD* eeprom = detail::DeviceOrDie(id).spec.chip.eeprom;
    for (size_t i = 0; i + 1 < bytes.size() && i / 2 < 64; i += 2)
        eeprom[i / 2] = MAKEWORD(bytes[i], bytes[i + 1]);
}

}  // namespace sim
