/*
 * Walks up the configuration manager's tree from an interface's node to the USB device above it
 * and compares instance IDs, so a HID interface can be matched to one particular USB device.
 */
#include "device/DeviceTree.h"

#include "device/InterfaceEnum.h"
#include "device/sys.h"

BOOL UsbDeviceInstanceOf(DEVINST node, int levelsUp, WCHAR (&id)[DEVICE_INSTANCE_CHARS])
{
    id[0] = 0;
    if (node == 0)
        return FALSE;
    for (int level = 0; level < levelsUp; ++level) {
        DEVINST parent = 0;
        // A failed lookup or a zero parent ends the walk, and id stays empty.
        if (sys::CM_Get_Parent(&parent, node, 0) != CR_SUCCESS || parent == 0)
            return FALSE;
        node = parent;
    }
    if (sys::CM_Get_Device_IDW(node, id, DEVICE_INSTANCE_CHARS, 0) != CR_SUCCESS) {
        id[0] = 0;
        return FALSE;
    }
    // A name that fills the buffer comes without a terminator.
    id[DEVICE_INSTANCE_CHARS - 1] = 0;
    return id[0] != 0;
}

BOOL IsSameDeviceInstance(LPCWSTR first, LPCWSTR second)
{
    // Two empty names never match, so a device whose ID could not be read matches nothing.
    return first && second && first[0] != 0 && _wcsicmp(first, second) == 0;
}

BOOL IsHidNodeOf(DEVINST hidNode, LPCWSTR deviceInstance)
{
    WCHAR szDevice[DEVICE_INSTANCE_CHARS];
    return UsbDeviceInstanceOf(hidNode, DEPTH_HID_COLLECTION, szDevice) &&
           IsSameDeviceInstance(szDevice, deviceInstance);
}

BOOL IsHidInterfaceListedFor(LPCWSTR deviceInstance)
{
    GUID hidClass;
    sys::HidD_GetHidGuid(&hidClass);
    BOOL bListed = FALSE;
    EnumInterfacePaths(hidClass, UnreadableDetail::Skipped, [&](LPCWSTR, DEVINST node) {
        bListed = IsHidNodeOf(node, deviceInstance);
        // Enumeration continues only while no match is found, so bListed keeps the first TRUE.
        return !bListed;
    });
    return bListed;
}
