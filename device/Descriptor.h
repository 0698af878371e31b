// The descriptor-field codec shared by both tools: 8-bit text to and from the
// string fields of the EEPROM image (layout in EepromFormat.h).
#pragma once

#include <windows.h>

#include "device/EepromFormat.h"
#include "mfclite/CString.h"

enum : int {
    // Longest text the encoders accept at all; longer text is refused outright.
    DESCRIPTOR_MAX_TEXT_CONFIG = 260,  // the configuration tool's edit texts
    DESCRIPTOR_MAX_TEXT_BURN = 102,    // the burn tool's serial-number text
};

// Encodes text into a DESCRIPTOR_BLOCK_SIZE-byte block: byte 0 = 2n + 2, the n
// characters from byte 1, zeros after them. fieldSize is the size of the field
// the caller stores the block's first bytes into (EEPROM_SERIAL_SIZE or 32):
// text longer than the field holds is cut to fieldSize - 1 characters and byte 0
// counts only those, so a stored field never claims bytes it does not own.
// FALSE and nothing written when text is null or empty, longer than maxText
// characters, out is null or fieldSize is not 2 to DESCRIPTOR_BLOCK_SIZE.
BOOL StringToDescriptor(const char* text, BYTE* out, int fieldSize = DESCRIPTOR_BLOCK_SIZE,
                        int maxText = DESCRIPTOR_MAX_TEXT_CONFIG);

// Decodes a field of fieldSize bytes: the byte at offset 1 and (byte 0 - 4) / 2
// further bytes (as an 8-bit count, so a byte 0 below 4 takes the rest of the
// field), never past the field's end, up to the first zero byte.
// FALSE and text untouched when field is null.
BOOL DescriptorToString(CString& text, const BYTE* field, int fieldSize);
