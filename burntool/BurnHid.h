// The burn tool's HID interface: its own CHidControl and the functions that
// read the chip-model name of the device being checked.
#pragma once

#include "burntool/BurnToolOnly.h"

#include <windows.h>

#include "device/HidControl.h"

// The burn tool names its device event with the time as a signed 32-bit value.
constexpr HidEventTime BURN_HID_EVENT_TIME = HidEventTime::Seconds32;

// Results of GetChipName and CloseHid.
enum {
    BURN_HID_DONE = 1,
    BURN_HID_NOT_OPEN = 7,
    BURN_HID_NO_LENGTH = 8,
};

enum {
    BURN_MODEL_READ_ATTEMPTS = 10,
    BURN_MODEL_READ_PAUSE_MS = 100,
};

extern CHidControl g_HidControl;

// Opens the HID interface with that VID and PID of the device the last
// search found (g_szDeviceInstance): TRUE (1) when it opened.
// Identifies nothing and leaves g_bAttached alone.
BOOL OpenHid(WORD wVid, WORD wPid, HWND hWnd);

// Reads HID string `index` into buffer (length bytes), up to ten attempts 100 ms
// apart. BURN_HID_DONE also when every attempt failed: the buffer is then as
// it was and the caller sees no name. BURN_HID_NOT_OPEN, BURN_HID_NO_LENGTH
// without any read.
int GetChipName(ULONG index, void* buffer, UINT length);

// BURN_HID_DONE after closing; BURN_HID_NOT_OPEN when no interface is open.
int CloseHid();
