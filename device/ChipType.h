#pragma once

// The chip behind the attached device; decides request codes and EEPROM access.
enum ChipType : int {
    CHIP_NONE = 0,
    CHIP_QXA510 = 1,
    CHIP_QXA512 = 2,
    CHIP_QXA542 = 3,
    CHIP_QXA545 = 4,
    CHIP_QXA550 = 5,
    CHIP_QXA561 = 6,
};
static_assert(sizeof(ChipType) == 4, "ChipType is a 32-bit enumeration");
