// Walking the present interfaces of a device-interface class through SetupAPI,
// shared by both tools' device searches and by CHidControl.
#pragma once

#include <windows.h>
#include <cfgmgr32.h>

#include <functional>

// What happens when an interface's detail cannot be read.
enum class UnreadableDetail {
    EndsEnumeration,  // the device searches: matches found before it stand
    Skipped,          // the HID search: go on with the next interface
};

// Called with each interface path in enumeration order and the device node
// the interface lives on (0 when SetupAPI did not tell it); FALSE stops the walk.
using InterfacePathCallback = std::function<BOOL(LPCWSTR path, DEVINST node)>;

// Walks the present interfaces of the class. An interface whose detail record
// cannot be allocated is always skipped; one whose size query tells no usable
// size counts as unreadable. FALSE when the interface list cannot be obtained
// (nothing was called then), TRUE otherwise.
BOOL EnumInterfacePaths(const GUID& classGuid, UnreadableDetail unreadable, const InterfacePathCallback& onPath);
