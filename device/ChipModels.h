// The model strings the chip identification knows and the chip type each
// names, in the order they are compared. In a file of its own, so code that
// lists the models links it without the configuration tool's device state.
#pragma once

#include <windows.h>

#include <cstddef>

#include "device/ChipType.h"

struct ChipModelName {
    const WCHAR* prefix;  // compared over its first `chars` characters
    size_t chars;
    ChipType type;
};

enum : int { CHIP_MODEL_NAME_COUNT = 9 };

extern const ChipModelName g_ChipModelNames[CHIP_MODEL_NAME_COUNT];
