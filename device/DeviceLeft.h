// When a device has left: one rule for both tools' watching, whatever told
// of it (the removal of one of its interfaces, or only a change of the device
// tree, which is all that reaches a window that was busy or not registered).
#pragma once

#include <windows.h>

#include "device/DeviceGuids.h"

// TRUE when a WM_DEVICECHANGE tells that the device whose identity
// (DeviceIdentityOf) is pszDevice has left: it names the removal of one of
// that device's interfaces of classGuid, the class the tool searches (the
// burn tool's audio interfaces by default), or none of them is listed any
// more (a removal told only as a change of the device tree). Asks the device
// tree, never the driver, so it may run while a burn uses the driver. A list
// that cannot be had shows no device: a search would find none either.
// FALSE for no device (an empty identity).
BOOL HasDeviceLeft(WPARAM wParam, LPARAM lParam, LPCWSTR pszDevice, const GUID& classGuid = KSCATEGORY_AUDIO);
