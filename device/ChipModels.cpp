#include "device/ChipModels.h"

// Checked in this order; a prefix of four characters names a whole family.
const ChipModelName g_ChipModelNames[CHIP_MODEL_NAME_COUNT] = {
    {L"QXA510", 6, CHIP_QXA510}, {L"RW400B", 6, CHIP_QXA510}, {L"QXA512", 6, CHIP_QXA512},
    {L"QXA542", 6, CHIP_QXA542}, {L"8826", 4, CHIP_QXA542},   {L"QXA545", 6, CHIP_QXA545},
    {L"QXA550", 6, CHIP_QXA550}, {L"QXA555", 6, CHIP_QXA550}, {L"QXA561", 6, CHIP_QXA561},
};
