/*
 * Turns register reads and writes into vendor requests on g_hDriver, choosing the request codes by
 * the attached chip type. EEPROM word transfers are passed to the shared transfer routine.
 */
#include "device/config/VendorRequest.h"

#include "device/config/DeviceState.h"
#include "device/DriverCommands.h"
#include "device/DriverInterface.h"
#include "device/DriverLoader.h"
#include "device/EepromTransfer.h"

#include <cstring>

namespace {

// Register request codes: the QXA510 family takes 8 and 0, every other chip 1 and 2.
enum : BYTE {
    REGISTER_WRITE_QXA510 = 8,
    REGISTER_READ_QXA510 = 0,
    REGISTER_WRITE = 1,
    REGISTER_READ = 2,
};

}  // namespace

BOOL VendorRequest(BOOL write, WORD value, void* data, UINT length)
{
    // Fails before any request unless the driver is open, a device is attached and the payload
    // fits the stack buffer.
    if (!IsDriverHandleOpen(g_hDriver) || !g_bAttached || length > VENDOR_MAX_DATA)
        return FALSE;
    // A length without a buffer would have the copy below fault; nothing can be sent for it.
    if (length > 0 && !data)
        return FALSE;
    // For example, a read on CHIP_QXA510 sends code 0, while any other chip sends code 2.
    const BOOL bQxa510 = g_nChipType == CHIP_QXA510;
    BYTE buffer[VENDOR_MAX_DATA] = {};
    // The value fits a WORD because length was checked against VENDOR_MAX_DATA above.
    const WORD wLength = static_cast<WORD>(length);
    if (write) {
        // The driver gets a zero-padded private copy, never the caller's buffer.
        memcpy(buffer, data, length);
        return SendVendorBlock(g_hDriver, bQxa510 ? REGISTER_WRITE_QXA510 : REGISTER_WRITE, VENDOR_DIR_HOST_TO_DEVICE,
                               value, wLength, buffer);
    }
    if (!SendVendorBlock(g_hDriver, bQxa510 ? REGISTER_READ_QXA510 : REGISTER_READ, VENDOR_DIR_DEVICE_TO_HOST, value,
                         wLength, buffer))
        return FALSE;
    // The caller's buffer is written only after a successful transfer and is left untouched on
    // failure.
    memcpy(data, buffer, length);
    return TRUE;
}

BOOL AccessChipEeprom(BOOL write, int wordAddress, BYTE* data, int wordCount)
{
    // Any other chip type returns FALSE with no transfer.
    if (g_nChipType != CHIP_QXA510 && g_nChipType != CHIP_QXA561)
        return FALSE;
    return AccessEeprom(write, wordAddress, data, wordCount);
}

BOOL AccessEeprom(BOOL write, int wordAddress, BYTE* data, int wordCount)
{
    // Does no chip-type or attach check of its own; AccessChipEeprom adds the chip-type one.
    return TransferEepromWords(g_hDriver, write, wordAddress, data, wordCount);
}
