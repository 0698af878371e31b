// The burn tool's device access over its own state (BurnDeviceState.h): the
// driver channel, discovery over the audio interface class with a probe of
// every candidate, attach and detach, and the EEPROM word transfer. Driver,
// control codes, request block and word protocol are the configuration
// tool's; only the search and a few details differ.
#pragma once

#include "burntool/BurnToolOnly.h"

#include <windows.h>

#include "burntool/BurnDeviceState.h"
#include "device/DeviceLeft.h"      // HasDeviceLeft: whether a change tells that a device has left
#include "device/DriverService.h"   // IsWow64System, RemoveDriverService
#include "device/EepromTransfer.h"  // DelaySeconds: the busy wait that paces every EEPROM request

// Opens the driver device into g_hDriver, installing and starting the driver
// service beside the program first when needed. TRUE when g_hDriver is open.
BOOL OpenDriver();

// Leaves everything as it is while the driver reports itself in use;
// otherwise closes g_hDriver and removes the service.
void CloseDriver();

// Attaches, probes and detaches every present interface of the class whose
// path carries the VID and PID (0 matches any; a missing tag counts as
// 0xFFFF). g_szDevicePath ends up with the attach form of the last interface
// that answered (of the held device only, while one is held), g_nDevicesFound
// with the number of devices they belong to, and the driver is left detached.
// The number of interfaces that answered, 0 without a driver handle or an
// interface list.
BYTE FindAudioDevice(const GUID& classGuid, WORD wVid, WORD wPid);

// Ends an earlier attachment, registers the window for audio-interface
// changes, searches and attaches the driver to the interface found: while a
// device is held, only to that device, whatever else is present. 1 when
// attached, 0 otherwise (also while the driver is not open, with nothing
// changed). Posts the arrival or removal message when that changed.
int ConnectDevice(WORD wVid, WORD wPid, HWND hWnd, DeviceNotifyProc pfnNotify, UINT uArrivalMsg, UINT uRemovalMsg);

// Ends the attachment and the watching, and holds no device any more: the
// detach's success flag, FALSE without a driver handle.
BOOL DetachDevice();

// From now on the connect operation keeps to the device attached now (none
// while nothing is attached), even when others of its VID and PID come.
void HoldAttachedDevice();

// Every WM_DEVICECHANGE, handled at once or held: the held device that has
// left (HasDeviceLeft) is gone for good (g_bHeldDeviceGone), whatever is
// found under its identity later.
void NoteDeviceChange(WPARAM wParam, LPARAM lParam);

// wordCount words from wordAddress, two bytes each, low byte first: the flag
// of the last word. FALSE without a request while not attached, without a
// driver handle, with no data or no words.
BOOL AccessEeprom(BOOL write, int wordAddress, BYTE* data, int wordCount);
