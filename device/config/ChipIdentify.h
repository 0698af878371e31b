// The configuration tool's HID interface and chip identification over the
// process-wide device state.
#pragma once

#include "device/config/ConfigToolOnly.h"

#include <windows.h>

#include "device/ChipType.h"
#include "device/HidControl.h"

enum {
    CHIP_NAME_BYTES = 20,   // the model string read: ten UTF-16 characters, not always terminated
    HID_STRING_MODEL = 50,  // indexed strings that carry the model, tried in this order
    HID_STRING_MODEL_ALT = 80,
};

// Results of GetChipName and CloseHid. The burn tool's functions of the same
// names answer "not open" with 7 (burntool/BurnHid.h): each tool's callers
// expect their own value, and the two never meet in one program.
enum {
    HID_READ_FAILED = 0,
    HID_DONE = 1,
    HID_NOT_OPEN = 9,
};

extern CHidControl g_HidControl;

// Opens the HID interface with that VID and PID of the device the last
// connect found (g_szDeviceInstance); on success identifies the chip and
// counts the device as attached.
BOOL OpenHid(WORD wVid, WORD wPid, HWND hWnd);

// Copies the model string (20 bytes, at most length) into buffer: HID_DONE;
// HID_READ_FAILED when every read failed (buffer untouched); HID_NOT_OPEN.
int GetChipName(void* buffer, UINT length);

// HID_DONE after closing; HID_NOT_OPEN when the last OpenHid failed.
int CloseHid();

// Sets g_nChipType from the VID/PID table or else from the model string.
// TRUE only when a model string was read and compared.
BOOL DetectChipType(WORD wVid, WORD wPid);

// What a model check found.
enum class ModelVerdict {
    NoHidFunction,  // the device's HID function is not there (yet): no model was read
    Accepted,
    Refused,        // read and refused; a model string that cannot be read is empty and refused
};

// The configuration tool's model check of the device the last connect found:
// OpenHid, GetChipName into a zeroed buffer, CloseHid, and the accepted-model
// comparison of the name read (an unreadable name is empty and refused).
ModelVerdict CheckAttachedModel(WORD wVid, WORD wPid, HWND hWnd);
// TRUE when CheckAttachedModel accepts the model.
BOOL ReadAcceptedModel(WORD wVid, WORD wPid, HWND hWnd);

// The same check of the USB device with that instance ID before anything is
// attached to it: its own HID function is opened, its model string read once
// and compared, and the HID function closed again. The device state is left
// as it is (no chip type, no attached or open flag is written).
ModelVerdict CheckModelBeforeAttach(WORD wVid, WORD wPid, LPCWSTR deviceInstance);

// The chip type a model string names (its first six characters decide).
ChipType ChipTypeFromModel(const WCHAR* model);
