// HID interfaces of the simulated devices and the HID class library calls
// the device access makes on them.
//
// A HID handle remembers its device, interface and plug; every call on it
// fails once the device is unplugged, also after it is plugged in again, as
// it does on Windows. Preparsed data is a
// tracked object of its own, so a test can see that every block was freed.
#include "sim/SimWorld.h"

#include <algorithm>
#include <cstring>

namespace sim {
namespace detail {

namespace {

// {4D1E55B2-F16F-11CF-88CB-001111000030}: the HID device-interface class.
constexpr GUID kHidClass = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};

// The interface behind a HID handle of a device still in the plug the handle was opened on; nullptr otherwise.
HidSpec* InterfaceOf(HANDLE h, HandleKind kind, DeviceEntry** device = nullptr)
{
    HandleInfo* info = FindHandle(h);
    if (!info || info->kind != kind) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    DeviceEntry* entry = LiveDevice(info->device, info->generation);
    if (!entry || info->hid < 0 || info->hid >= static_cast<int>(entry->spec.hids.size())) {
        SetLastError(ERROR_DEVICE_NOT_CONNECTED);
        return nullptr;
    }
    if (device)
        *device = entry;
    return &entry->spec.hids[info->hid];
}

// Counts a read of one string and tells whether it is one of those set to fail.
bool ReadFails(DeviceEntry& device, const HidSpec& hid, ULONG index)
{
    auto planned = hid.failReads.find(index);
    if (planned == hid.failReads.end() || planned->second == 0)
        return false;
    if (planned->second < 0)
        return true;
    int& failed = device.readsFailed[index];
    if (failed >= planned->second)
        return false;
    ++failed;
    return true;
}

}  // namespace

HANDLE OpenHidDevice(const InterfaceRef& hid, DWORD creation)
{
    const DeviceEntry* device = FindDevice(hid.device);
    if (creation != OPEN_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    if (!device->spec.hids[hid.index].openable) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return NewHandle(HandleKind::Hid, hid.device, hid.index, device->generation);
}

BOOL WINAPI CancelIo(HANDLE h)
{
    HandleInfo* info = FindHandle(h);
    if (!info || (info->kind != HandleKind::Hid && info->kind != HandleKind::Driver)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Nothing is ever pending on a simulated handle.
    return TRUE;
}

void WINAPI HidD_GetHidGuid(LPGUID guid)
{
    if (guid)
        *guid = kHidClass;
}

BOOLEAN WINAPI HidD_GetAttributes(HANDLE h, PHIDD_ATTRIBUTES attributes)
{
    HidSpec* hid = InterfaceOf(h, HandleKind::Hid);
    if (!hid || !attributes)
        return FALSE;
    if (ShouldFail("HidD_GetAttributes") || !hid->attributesReadable) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    attributes->Size = sizeof(HIDD_ATTRIBUTES);
    attributes->VendorID = hid->vid;
    attributes->ProductID = hid->pid;
    attributes->VersionNumber = 0x0100;
    return TRUE;
}

BOOLEAN WINAPI HidD_GetPreparsedData(HANDLE h, PHIDP_PREPARSED_DATA* data)
{
    HandleInfo* info = FindHandle(h);
    if (!InterfaceOf(h, HandleKind::Hid) || !data)
        return FALSE;
    if (ShouldFail("HidD_GetPreparsedData")) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    *data = reinterpret_cast<PHIDP_PREPARSED_DATA>(NewHandle(HandleKind::Preparsed, info->device, info->hid));
    return TRUE;
}

BOOLEAN WINAPI HidD_FreePreparsedData(PHIDP_PREPARSED_DATA data)
{
    HandleInfo* info = FindHandle(reinterpret_cast<HANDLE>(data));
    if (!info || info->kind != HandleKind::Preparsed) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ForgetHandle(reinterpret_cast<HANDLE>(data));
    return TRUE;
}

NTSTATUS WINAPI HidP_GetCaps(PHIDP_PREPARSED_DATA data, PHIDP_CAPS caps)
{
    // The capabilities live in the block, so they stay readable after an unplug.
    HandleInfo* info = FindHandle(reinterpret_cast<HANDLE>(data));
    if (!info || info->kind != HandleKind::Preparsed || !caps)
        return HIDP_STATUS_INVALID_PREPARSED_DATA;
    if (ShouldFail("HidP_GetCaps"))
        return HIDP_STATUS_INVALID_PREPARSED_DATA;
    DeviceEntry* device = FindDevice(info->device);
    if (!device || info->hid < 0 || info->hid >= static_cast<int>(device->spec.hids.size()))
        return HIDP_STATUS_INVALID_PREPARSED_DATA;
    const HidSpec& hid = device->spec.hids[info->hid];
    memset(caps, 0, sizeof(*caps));
    caps->UsagePage = 0x0C;  // consumer controls, as an audio device's HID interface has
    caps->Usage = 0x01;
    caps->InputReportByteLength = hid.inputReportLength;
    caps->OutputReportByteLength = hid.outputReportLength;
    return HIDP_STATUS_SUCCESS;
}

BOOLEAN WINAPI HidD_GetIndexedString(HANDLE h, ULONG index, PVOID buffer, ULONG length)
{
    DeviceEntry* device = nullptr;
    HidSpec* hid = InterfaceOf(h, HandleKind::Hid, &device);
    if (!hid)
        return FALSE;
    if (!buffer || ShouldFail("HidD_GetIndexedString") || ReadFails(*device, *hid, index)) {
        SetLastError(ERROR_GEN_FAILURE);
        return FALSE;
    }
    auto text = hid->strings.find(index);
    if (text == hid->strings.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The string with its terminator, cut to the buffer; a full buffer has no terminator.
    const size_t chars = std::min<size_t>(length / sizeof(WCHAR), text->second.size() + 1);
    memcpy(buffer, text->second.c_str(), chars * sizeof(WCHAR));
    return TRUE;
}

}  // namespace detail

int LivePreparsedData()
{
    const auto& handles = detail::W().handles;
    return static_cast<int>(std::count_if(handles.begin(), handles.end(), [](const auto& entry) {
        return entry.second.kind == detail::HandleKind::Preparsed;
    }));
}

}  // namespace sim
