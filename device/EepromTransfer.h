// The EEPROM word protocol on a driver handle, shared by both tools.
//
// The EEPROM is reached only through register 9: every word moves as a
// 3-byte command (low byte, high byte, operation and address), with a fixed
// pause after every request because that pause is all the pacing the
// EEPROM gets.
#pragma once

#include <windows.h>

enum : WORD {
    EEPROM_WORD_REGISTER = 9,
    EEPROM_COMMAND_SIZE = 3,
};

enum : BYTE {
    EEPROM_COMMAND_WRITE = 0xC0,  // bits 7-6 = 11
    EEPROM_COMMAND_READ = 0x80,   // bits 7-6 = 10
    EEPROM_ADDRESS_MASK = 0x3F,   // only addresses 0 to 63 reach the chip
    // Request codes of the word protocol, whatever the chip type.
    EEPROM_REQUEST_COMMAND = 8,
    EEPROM_REQUEST_READ = 0,
};

// The pause after each request: the single-precision 0.005 widened to double.
constexpr double EEPROM_PAUSE_SECONDS = static_cast<double>(0.005f);

// Spins on the performance counter until more than `seconds` have passed;
// no Sleep, no message handling.
void DelaySeconds(double seconds);

// Moves wordCount words from wordAddress between the EEPROM and data (two
// bytes a word, low byte first). Every word gets its requests even after a
// failure; the result is the flag of the last word. A word whose read failed
// keeps the caller's bytes. FALSE without a request when hDriver is not open,
// data is null or wordCount is not positive.
BOOL TransferEepromWords(HANDLE hDriver, BOOL write, int wordAddress, BYTE* data, int wordCount);
