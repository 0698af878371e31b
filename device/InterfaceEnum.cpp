#include "device/InterfaceEnum.h"

#include "device/sys.h"

#include <cstddef>
#include <memory>
#include <new>

namespace {

enum class DetailRead { Read, Unallocatable, Unreadable };

// Reads one interface's detail with the usual two calls: the size first, then the record.
DetailRead ReadDetail(HDEVINFO hDevInfo, SP_DEVICE_INTERFACE_DATA& iface, std::unique_ptr<BYTE[]>& record,
                      SP_DEVINFO_DATA& device)
{
    DWORD cbNeeded = 0;
    if (sys::SetupDiGetDeviceInterfaceDetailW(hDevInfo, &iface, NULL, 0, &cbNeeded, NULL))
        return DetailRead::Unreadable;  // a size query that succeeds has told nothing
    // A size that cannot even hold the record's fixed part and a terminator
    // leaves the detail unreadable: reading into it would run past the record.
    if (cbNeeded < offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath) + sizeof(WCHAR))
        return DetailRead::Unreadable;
    record.reset(new (std::nothrow) BYTE[cbNeeded]);
    if (!record)
        return DetailRead::Unallocatable;
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(record.get());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
    device.cbSize = sizeof(device);
    if (!sys::SetupDiGetDeviceInterfaceDetailW(hDevInfo, &iface, detail, cbNeeded, NULL, &device))
        return DetailRead::Unreadable;
    return DetailRead::Read;
}

}  // namespace

BOOL EnumInterfacePaths(const GUID& classGuid, UnreadableDetail unreadable, const InterfacePathCallback& onPath)
{
    HDEVINFO hDevInfo = sys::SetupDiGetClassDevsW(&classGuid, NULL, NULL, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    if (hDevInfo == INVALID_HANDLE_VALUE)
        return FALSE;
    SP_DEVICE_INTERFACE_DATA iface = {};
    iface.cbSize = sizeof(iface);
    for (DWORD index = 0; sys::SetupDiEnumDeviceInterfaces(hDevInfo, NULL, &classGuid, index, &iface); ++index) {
        std::unique_ptr<BYTE[]> record;
        SP_DEVINFO_DATA device = {};
        const DetailRead read = ReadDetail(hDevInfo, iface, record, device);
        if (read == DetailRead::Unallocatable)
            continue;
        if (read == DetailRead::Unreadable) {
            if (unreadable == UnreadableDetail::EndsEnumeration)
                break;
            continue;
        }
        if (!onPath(reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(record.get())->DevicePath, device.DevInst))
            break;
    }
    sys::SetupDiDestroyDeviceInfoList(hDevInfo);
    return TRUE;
}
