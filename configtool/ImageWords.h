// One word of the configuration tool's image at a time: the pages read and
// change single words far more often than runs of them.
#pragma once

#include <windows.h>

#include "device/config/EepromImage.h"

// index is one of the word indexes of EepromFormat.h.
inline WORD GetImageWord(int index)
{
    WORD value = 0;
    g_EepromImage.GetWords(static_cast<BYTE>(index), 1, &value);
    return value;
}

inline void SetImageWord(int index, WORD value)
{
    g_EepromImage.SetWords(static_cast<BYTE>(index), 1, &value);
}
