// Register requests and EEPROM word transfer of the configuration tool,
// on g_hDriver and the chip type of the attached device.
#pragma once

#include "device/config/ConfigToolOnly.h"

#include <windows.h>

// One register request of at most 16 bytes; the driver only ever sees a private copy.
BOOL VendorRequest(BOOL write, WORD value, void* data, UINT length);

// AccessEeprom for the chip types whose EEPROM the tool may reach; FALSE without a request otherwise.
BOOL AccessChipEeprom(BOOL write, int wordAddress, BYTE* data, int wordCount);

// wordCount words from wordAddress, two bytes each, low byte first; the flag of the last word.
BOOL AccessEeprom(BOOL write, int wordAddress, BYTE* data, int wordCount);
