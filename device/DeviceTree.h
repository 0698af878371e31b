// Which USB device an interface belongs to, read from the configuration
// manager's device tree. A composite USB device (USB\VID_xxxx&PID_xxxx\...)
// has one child node per function (...&MI_xx\...), and the HID class driver
// hangs a HID collection node (HID\...) under its function. An interface
// lives on one of these nodes, so walking up from it reaches the USB device:
// the USB-class interface sits on the device itself, the audio interfaces on
// a function, the HID interfaces on a collection.
//
// The instance ID of the USB device comes from its USB serial number when it
// has one, and from its hub and port when not, or when a device present
// already goes by that serial number (no two present devices share an ID);
// two devices of one VID and PID are told apart by it exactly as well as
// Windows tells them apart.
//
// CM_Get_Parent and CM_Get_Device_IDW walk the tree: they are there on every
// Windows the tools run on (SetupAPI exports them, so the programs import
// nothing new), need no device-information set of their own, and take the
// device node SetupAPI hands out with each interface as it is.
#pragma once

#include <windows.h>
#include <cfgmgr32.h>

enum {
    DEVICE_INSTANCE_CHARS = MAX_DEVICE_ID_LEN + 1,  // an instance ID with its terminator
};

// How far above an interface's node its USB device lies.
enum InterfaceDepth {
    DEPTH_USB_DEVICE = 0,      // GUID_DEVINTERFACE_USB_DEVICE
    DEPTH_USB_FUNCTION = 1,    // KSCATEGORY_AUDIO: the audio function
    DEPTH_HID_COLLECTION = 2,  // the HID class: collection, its function, the device
};

// The instance ID of the node levelsUp above node (CM_Get_Parent, then
// CM_Get_Device_IDW). FALSE, with id empty, when a step fails or node is 0.
BOOL UsbDeviceInstanceOf(DEVINST node, int levelsUp, WCHAR (&id)[DEVICE_INSTANCE_CHARS]);

// TRUE when both name the same device node: not empty, equal without case.
BOOL IsSameDeviceInstance(LPCWSTR first, LPCWSTR second);

// TRUE when the node of a HID interface lies under the USB device with that
// instance ID: one of that device's HID interfaces, not another device's.
BOOL IsHidNodeOf(DEVINST hidNode, LPCWSTR deviceInstance);

// TRUE when a present HID interface belongs to the USB device with that instance ID.
BOOL IsHidInterfaceListedFor(LPCWSTR deviceInstance);
