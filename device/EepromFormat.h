// The configuration EEPROM image: 51 little-endian 16-bit words, 102 bytes.
// Word k is bytes 2k (low) and 2k + 1 (high), in memory, on the chip and in a
// ".bin" file alike. Both tools use this layout; the configuration tool keeps
// its copy in CEepromImage, the burn tool handles it as plain bytes.
#pragma once

#include <windows.h>

// ---------------------------------------------------------------- word map

enum EepromWordIndex : int {
    EEPROM_HEADER = 0,          // signature and string-present bits
    EEPROM_VID = 1,             // USB vendor ID
    EEPROM_PID = 2,             // USB product ID
    EEPROM_SERIAL = 3,          // words 3-9: serial number descriptor field
    EEPROM_PRODUCT = 10,        // words 10-25: product name descriptor field
    EEPROM_MANUFACTURER = 26,   // words 26-41: manufacturer name descriptor field
    EEPROM_VOLUME_CTRL = 42,    // range switches, playback and microphone initial codes
    EEPROM_OPTIONS = 43,        // feature switches, boost mode, MicAA initial code
    EEPROM_PLAYBACK_MIN = 44,   // words 44-49: range values (dB x 256)
    EEPROM_PLAYBACK_MAX = 45,
    EEPROM_MIC_MIN = 46,
    EEPROM_MIC_MAX = 47,
    EEPROM_MICAA_MIN = 48,
    EEPROM_MICAA_MAX = 49,
    EEPROM_AUDIO_OPTIONS = 50,  // ADC and I2S switches
};

enum : int {
    EEPROM_WORD_COUNT = 51,
    EEPROM_IMAGE_SIZE = EEPROM_WORD_COUNT * 2,
};

// ---------------------------------------------------------------- header (word 0)

enum : WORD {
    HDR_HAS_PRODUCT = 0x0001,
    HDR_HAS_SERIAL = 0x0002,
    HDR_HAS_MANUFACTURER = 0x0004,
    HDR_SAVED = 0x0008,                 // set by every save of the configuration tool
    EEPROM_SIGNATURE_MASK = 0xFFF0,
    EEPROM_SIGNATURE = 0x6700,
    // ORed into the header before the configuration tool writes its image: the
    // signature plus HDR_SAVED. A header that passed the signature test stays valid.
    EEPROM_HEADER_SAVE_BITS = 0x6708,
};

inline bool IsValidEepromHeader(WORD header)
{
    return (header & EEPROM_SIGNATURE_MASK) == EEPROM_SIGNATURE;
}

// ---------------------------------------------------------------- descriptor fields

// A field holds a USB string descriptor in short form: byte 0 = 2n + 2, then the
// n characters (8-bit), then zeros. Offsets are byte offsets into the image.
enum : int {
    EEPROM_SERIAL_OFFSET = EEPROM_SERIAL * 2,              // bytes 6-19
    EEPROM_SERIAL_SIZE = 14,
    EEPROM_SERIAL_MAX_CHARS = EEPROM_SERIAL_SIZE - 1,      // 13
    EEPROM_PRODUCT_OFFSET = EEPROM_PRODUCT * 2,            // bytes 20-51
    EEPROM_PRODUCT_SIZE = 32,
    EEPROM_MANUFACTURER_OFFSET = EEPROM_MANUFACTURER * 2,  // bytes 52-83
    EEPROM_MANUFACTURER_SIZE = 32,
    EEPROM_STRING_MAX_CHARS = 31,                          // product and manufacturer
    DESCRIPTOR_BLOCK_SIZE = 32,                            // what StringToDescriptor fills
};

// ---------------------------------------------------------------- EEPROM_VOLUME_CTRL (word 42)

enum : WORD {
    VOLCTRL_MICAA_RANGE = 0x0001,       // MicAA range and initial value in force
    VOLCTRL_MIC_RANGE = 0x0002,         // microphone range and initial value in force
    VOLCTRL_PLAYBACK_RANGE = 0x0004,    // playback range and initial value in force
    VOLCTRL_MIC_INITIAL_MASK = 0x01F8,  // bits 3-8: 23 - dB
    VOLCTRL_PLAYBACK_INITIAL_MASK = 0xFE00,  // bits 9-15: -dB
};
enum : int {
    VOLCTRL_MIC_INITIAL_SHIFT = 3,
    VOLCTRL_PLAYBACK_INITIAL_SHIFT = 9,
};

// ---------------------------------------------------------------- EEPROM_OPTIONS (word 43)

// Word 43 is shared: bits 0-1 belong to the USB page, bits 2-5 and 7 to the Misc
// page, bit 9 and bits 11-15 to the Volume page. Bits 6, 8 and 10 have no meaning
// in the tools, and every store keeps them: a chip revision or another tool may
// use them, and clearing bits we do not understand would change its behaviour.
enum : WORD {
    OPT_REMOTE_WAKEUP = 0x0001,
    OPT_HID = 0x0002,
    OPT_DAC_HEADSET = 0x0004,           // DAC output terminal: 0 "Speaker", 1 "Headset"
    OPT_MIC_BOOST = 0x0008,
    OPT_ADC_SYNC = 0x0010,              // 0 "asynchronize", 1 "synchronize"
    OPT_MIC_HIGH_PASS = 0x0020,
    OPT_TOTAL_POWER = 0x0080,
    OPT_BOOST_MODE1 = 0x0200,           // 0 "Mode 0", 1 "Mode 1"
    OPT_MICAA_INITIAL_MASK = 0xF800,    // bits 11-15: 8 - dB
    OPT_RESERVED_BITS = 0x0540,         // bits 6, 8 and 10: kept as found
    OPT_USB_PAGE_BITS = OPT_REMOTE_WAKEUP | OPT_HID,
    OPT_MISC_PAGE_BITS = OPT_DAC_HEADSET | OPT_MIC_BOOST | OPT_ADC_SYNC | OPT_MIC_HIGH_PASS | OPT_TOTAL_POWER,
    OPT_VOLUME_PAGE_BITS = OPT_BOOST_MODE1 | OPT_MICAA_INITIAL_MASK,
};
enum : int {
    OPT_MICAA_INITIAL_SHIFT = 11,
};

// ---------------------------------------------------------------- EEPROM_AUDIO_OPTIONS (word 50)

// Bits 4-15 have no meaning in the tools; every store keeps them.
enum : WORD {
    AUDIO_STEREO_ADC = 0x0001,          // 0 "Mono ADC", 1 "Stereo ADC"
    AUDIO_I2S_OUT_OFF = 0x0002,         // the inverse of "Enable I2S Out"
    AUDIO_I2S_NO_BOND = 0x0004,         // "Enable I2S Out (I2S PADs no bonded)"
    AUDIO_GAME_VOLUME = 0x0008,
    AUDIO_MISC_PAGE_BITS = 0x000F,
};

// ---------------------------------------------------------------- default image

// What the image model holds when the EEPROM has no valid header; every other word is 0.
enum : WORD {
    EEPROM_DEFAULT_HEADER = 0x0005,       // product and manufacturer strings present
    EEPROM_DEFAULT_VOLUME_CTRL = 0x1478,  // no range in force, playback -10 dB, microphone 8 dB
    EEPROM_DEFAULT_OPTIONS = 0x7A2A,      // HID, MIC boost, high-pass filter, "Mode 1", MicAA -7 dB
};

// ---------------------------------------------------------------- bit fields and encodings

inline int GetBitField(WORD word, WORD mask, int shift)
{
    return (word & mask) >> shift;
}

// Replaces the bits of mask with value (shifted into place); other bits are kept.
inline WORD SetBitField(WORD word, WORD mask, int shift, int value)
{
    return static_cast<WORD>((word & ~mask) | ((static_cast<unsigned>(value) << shift) & mask));
}

// Range words (44-49): dB x 256 as a 16-bit two's-complement word.
inline WORD RangeWordFromDb(int dB)
{
    return static_cast<WORD>(static_cast<unsigned>(dB) * 256u);
}
// Read back as the signed word divided by 256, rounding toward zero.
inline int DbFromRangeWord(WORD word)
{
    return static_cast<SHORT>(word) / 256;
}

// Playback initial-value code (word 42 bits 9-15): -dB, for 0 to -127 dB.
inline int PlaybackCodeFromDb(int dB)
{
    return -dB;
}
inline int DbFromPlaybackCode(int code)
{
    return -code;
}

// Microphone initial-value code (word 42 bits 3-8): 23 - dB, for 23 to -40 dB.
// Computed as an absolute value, which is the same for every level offered (at most 23 dB).
inline int MicCodeFromDb(int dB)
{
    return 23 - dB < 0 ? dB - 23 : 23 - dB;
}
inline int DbFromMicCode(int code)
{
    return 23 - code;
}

// MicAA initial-value code (word 43 bits 11-15): 8 - dB, for 8 to -23 dB.
// Computed as an absolute value, which is the same for every level offered (at most 8 dB).
inline int MicAaCodeFromDb(int dB)
{
    return 8 - dB < 0 ? dB - 8 : 8 - dB;
}
inline int DbFromMicAaCode(int code)
{
    return 8 - code;
}
