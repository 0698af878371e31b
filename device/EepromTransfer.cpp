/*
 * Moves EEPROM words over the driver handle one at a time. TransferEepromWords walks the words and
 * hands each to WriteWord or ReadWord, which build the 3-byte command for register 9. A write is
 * one host-to-device request. A read is a command request that latches the address, then a
 * device-to-host request that fills the same buffer. DelaySeconds follows every request.
 */
#include "device/EepromTransfer.h"

#include "device/DriverCommands.h"
#include "device/DriverInterface.h"
#include "device/DriverLoader.h"
#include "device/sys.h"

namespace {

BOOL WriteWord(HANDLE hDriver, int address, BYTE* word)
{
    // (address | 0xC0) cut to eight bits: only the low six address bits survive.
    BYTE command[EEPROM_COMMAND_SIZE] = {word[0], word[1], static_cast<BYTE>(EEPROM_COMMAND_WRITE | address)};
    const BOOL bOk = SendVendorBlock(hDriver, EEPROM_REQUEST_COMMAND, VENDOR_DIR_HOST_TO_DEVICE, EEPROM_WORD_REGISTER,
                                     EEPROM_COMMAND_SIZE, command);
    DelaySeconds(EEPROM_PAUSE_SECONDS);
    return bOk;
}

// The read command latches the address; its own flag tells nothing the answer does not.
BOOL ReadWord(HANDLE hDriver, int address, BYTE* word)
{
    BYTE command[EEPROM_COMMAND_SIZE] = {0, 0, static_cast<BYTE>(EEPROM_COMMAND_READ | (address & EEPROM_ADDRESS_MASK))};
    SendVendorBlock(hDriver, EEPROM_REQUEST_COMMAND, VENDOR_DIR_HOST_TO_DEVICE, EEPROM_WORD_REGISTER,
                    EEPROM_COMMAND_SIZE, command);
    DelaySeconds(EEPROM_PAUSE_SECONDS);
    // The answer comes back in command itself, with bytes 0 and 1 holding the word, low byte
    // first.
    const BOOL bOk = SendVendorBlock(hDriver, EEPROM_REQUEST_READ, VENDOR_DIR_DEVICE_TO_HOST, EEPROM_WORD_REGISTER,
                                     EEPROM_COMMAND_SIZE, command);
    if (bOk) {
        word[0] = command[0];
        word[1] = command[1];
    }
    DelaySeconds(EEPROM_PAUSE_SECONDS);
    return bOk;
}

}  // namespace

void DelaySeconds(double seconds)
{
    LARGE_INTEGER frequency, start, now;
    sys::QueryPerformanceFrequency(&frequency);
    sys::QueryPerformanceCounter(&start);
    // Busy-waits on the counter: at a 10 MHz counter frequency, the 0.005 pause ends once more
    // than about 50,000 ticks have passed.
    do {
        sys::QueryPerformanceCounter(&now);
    } while (static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart) <= seconds);
}

BOOL TransferEepromWords(HANDLE hDriver, BOOL write, int wordAddress, BYTE* data, int wordCount)
{
    if (!IsDriverHandleOpen(hDriver) || !data || wordCount <= 0)
        return FALSE;
    BOOL bLast = FALSE;
    for (int i = 0; i < wordCount; ++i) {
        // Word i sits at data[2i] and data[2i+1], so data must hold 2 x wordCount bytes; wordCount
        // 51 from address 0 covers the whole 102-byte image.
        BYTE* word = data + 2 * i;
        bLast = write ? WriteWord(hDriver, wordAddress + i, word) : ReadWord(hDriver, wordAddress + i, word);
    }
    return bLast;
}
