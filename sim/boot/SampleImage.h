// A plausible configuration image for simulated devices: a saved header with
// all three strings, the device's own VID and PID, and the default volume and
// option words. Used by QxConfig-sim and by the configuration tool's tests.
#pragma once

#include <windows.h>

#include <cstring>
#include <vector>

#include "device/Descriptor.h"
#include "device/EepromFormat.h"

namespace sim {

inline void PutImageWord(std::vector<BYTE>& image, int index, WORD value)
{
    image[static_cast<size_t>(index) * 2] = LOBYTE(value);
    image[static_cast<size_t>(index) * 2 + 1] = HIBYTE(value);
}

inline void PutImageString(std::vector<BYTE>& image, int offset, int size, const char* text)
{
    BYTE field[DESCRIPTOR_BLOCK_SIZE] = {};
    StringToDescriptor(text, field, size);
    std::memcpy(&image[static_cast<size_t>(offset)], field, static_cast<size_t>(size));
}

inline std::vector<BYTE> SampleImage(WORD vid, WORD pid, const char* serial = "QX0000001")
{
    std::vector<BYTE> image(EEPROM_IMAGE_SIZE, 0);
    PutImageWord(image, EEPROM_HEADER,
                 EEPROM_HEADER_SAVE_BITS | HDR_HAS_PRODUCT | HDR_HAS_SERIAL | HDR_HAS_MANUFACTURER);
    PutImageWord(image, EEPROM_VID, vid);
    PutImageWord(image, EEPROM_PID, pid);
    PutImageString(image, EEPROM_SERIAL_OFFSET, EEPROM_SERIAL_SIZE, serial);
    PutImageString(image, EEPROM_PRODUCT_OFFSET, EEPROM_PRODUCT_SIZE, "USB Audio Device");
    PutImageString(image, EEPROM_MANUFACTURER_OFFSET, EEPROM_MANUFACTURER_SIZE, "Talvex Electronics Inc.");
    PutImageWord(image, EEPROM_VOLUME_CTRL, EEPROM_DEFAULT_VOLUME_CTRL);
    PutImageWord(image, EEPROM_OPTIONS, EEPROM_DEFAULT_OPTIONS);
    return image;
}

// The sample image as a device leaves the factory: no serial number yet.
inline std::vector<BYTE> FactoryImage(WORD vid, WORD pid)
{
    std::vector<BYTE> image = SampleImage(vid, pid);
    std::memset(&image[EEPROM_SERIAL_OFFSET], 0, EEPROM_SERIAL_SIZE);
    PutImageWord(image, EEPROM_HEADER,
                 static_cast<WORD>(MAKEWORD(image[0], image[1]) & ~static_cast<WORD>(HDR_HAS_SERIAL)));
    return image;
}

} // namespace sim
