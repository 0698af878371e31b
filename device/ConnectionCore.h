// The steps of connecting and detaching that both tools take alike, each on its
// own globals: ending an earlier attachment, keeping the owner's arguments,
// registering for notifications of the interface class the tool searches,
// telling the owner what changed, and detaching.
#pragma once

#include <windows.h>

#include "device/DeviceNotify.h"

// The tool's own globals these steps work on.
struct ConnectionState {
    HANDLE* phDriver;  // INVALID_HANDLE_VALUE while closed
    BOOL* pbDriverOpen;
    BOOL* pbMonitoring;
    BOOL* pbAttached;
    WORD* pwVid;
    WORD* pwPid;
    HWND* phNotifyWnd;
    DeviceNotifyProc* ppfnNotify;
    UINT* puArrivalMsg;
    UINT* puRemovalMsg;
    HDEVNOTIFY* phDevNotify;
};

// What the owner hands to a connect.
struct ConnectRequest {
    WORD wVid;
    WORD wPid;
    HWND hWnd;  // NULL or gone: nothing is registered and an existing registration stays
    DeviceNotifyProc pfnNotify;
    UINT uArrivalMsg;
    UINT uRemovalMsg;
};

// FALSE, with nothing changed, while the driver is not open. Otherwise ends an
// earlier attachment (watching off, registration ended, driver detached),
// keeps the request, switches watching on, counts the device as not attached
// and registers the owner's window for arrival and removal of interfaces of
// classGuid. *pbWasAttached tells whether the device was attached on entry.
BOOL BeginConnect(const ConnectionState& state, const ConnectRequest& request, const GUID& classGuid,
                  BOOL* pbWasAttached);

// Arrival when the device is attached now and was not on entry, removal the
// other way round; nothing otherwise.
void ReportConnectChange(const ConnectionState& state, BOOL bWasAttached);

// Ends the watching and the registration and detaches the driver: the
// detach's success flag. FALSE, with nothing changed, without a driver handle.
// Posts nothing.
BOOL DetachFromDevice(const ConnectionState& state);
