// Telling the owner of a connection about arrival and removal, and registering
// for device-interface notifications; shared by both tools' connect operations.
#pragma once

#include <windows.h>
#include <dbt.h>

// Notification messages both tools hand to the connect operation.
#define WM_DEVICE_ARRIVAL (WM_USER + 100)
#define WM_DEVICE_REMOVAL (WM_USER + 101)

// Owner callback, used instead of posting when the owner gave no usable window.
typedef void (*DeviceNotifyProc)(UINT message, WPARAM wParam, LPARAM lParam);

// Posts message (wParam and lParam 0) to the window while it exists; otherwise
// calls the callback when there is one. Message 0 tells nobody anything.
void NotifyOwnerOf(HWND hWnd, DeviceNotifyProc pfnNotify, UINT message);

// Registers the window for arrival and removal of interfaces of that class;
// NULL when the registration failed.
HDEVNOTIFY RegisterInterfaceNotification(HWND hWnd, const GUID& classGuid);

// Ends a registration if there is one and clears the handle.
void UnregisterInterfaceNotification(HDEVNOTIFY& hDevNotify);

// The interface change a WM_DEVICECHANGE's lParam tells of when it is one of
// that class; NULL for anything else.
const DEV_BROADCAST_DEVICEINTERFACE_W* InterfaceChangeOf(LPARAM lParam, const GUID& classGuid);

// The path of the interface of that class whose removal a WM_DEVICECHANGE
// tells of; NULL for anything else, and for a name not ended within its record.
LPCWSTR RemovedInterfaceName(WPARAM wParam, LPARAM lParam, const GUID& classGuid);
