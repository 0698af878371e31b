// The configuration tool's connection layer: finding the device with a VID and
// PID among the USB-class interfaces, identifying its chip, attaching the
// driver, and watching arrival and removal, over the process-wide device state.
#pragma once

#include "device/config/ConfigToolOnly.h"

#include <windows.h>

#include "device/config/DeviceState.h"

// Results of ConnectDevice.
enum {
    CONNECT_NOT_FOUND = 0,        // driver not open, no matching interface, or no interface list
    CONNECT_OK = 1,               // attached and the connect probe answered
    CONNECT_ATTACH_REFUSED = 11,  // the driver refused the attach and is left detached
    CONNECT_PROBE_FAILED = 12,    // attached, but the connect probe failed; the driver stays attached
};

enum {
    RECONNECT_TIMER_ID = 786,     // asked for; without a window the system picks the id it returns
    RECONNECT_DELAY_MS = 2000,
};

// TRUE when the attached device answers the liveness request.
BOOL ProbeDevice();

// Tells the owner of the last ConnectDevice (posted to its window, or its callback).
void NotifyOwner(UINT message);

// The owner's connect: attaches the last present interface of that VID and
// PID; the device attached becomes the only one a later reconnect takes.
int ConnectDevice(WORD wVid, WORD wPid, HWND hWnd, DeviceNotifyProc pfnNotify, UINT uArrivalMsg, UINT uRemovalMsg);

// As ConnectDevice, but takes only the device attached last, should it be
// present (another one with the same VID and PID is passed over; the result
// is then 0); before any was attached, any match; none once Windows told of
// the removal of that device's interface. The monitoring's reconnect uses it
// (and checks the model of what it attached, letting go of a device of a
// model no tool takes, and passes over the devices it refused so), and so
// does an owner that connects again to the device it had.
int ConnectSameDevice(WORD wVid, WORD wPid, HWND hWnd, DeviceNotifyProc pfnNotify, UINT uArrivalMsg,
                      UINT uRemovalMsg);

// Ends the attachment and the watching (every registration); the detach's
// success flag, FALSE without a driver handle.
BOOL DetachDevice();

// Every WM_DEVICECHANGE of the owner window comes here. The removal of the
// interface connected to ends the attachment at once (removal message); any
// other change of a USB-class interface lets the probe decide. A change of
// the device tree or of an HID-class interface while nothing is attached
// looks again for the device, reading each one's model from its HID function
// before attaching it; a device whose model the watching read and refused is
// passed over until it has left (HasDeviceLeft: the removal of its USB-class
// interface is told, or a change comes while none of them is listed). While
// nothing is attached and a device it may take lacks its HID function, the
// owner's window is registered for HID-class interfaces as well
// (g_hHidFunctionNotify), so that function is looked at whenever it comes.
void HandleDeviceChange(WPARAM wParam, LPARAM lParam);

void CALLBACK ReconnectTimerProc(HWND hWnd, UINT uMsg, UINT_PTR idEvent, DWORD dwTime);
