// Start-up of QxConfig-sim.exe: before the application's InitInstance runs,
// bind the simulated platform (on the real clock) and plug in one device of
// an accepted model whose EEPROM holds a plausible configuration, so the
// tool can be tried without hardware. Connect with VID 1E5A and PID 0A10.
#include "device/Descriptor.h"
#include "device/EepromFormat.h"
#include "sim/Sim.h"

#include <cstring>
#include <vector>

namespace {

constexpr WORD kSimVid = 0x1E5A;
constexpr WORD kSimPid = 0x0A10;

void PutWord(std::vector<BYTE>& image, int index, WORD value)
{
    image[static_cast<size_t>(index) * 2] = LOBYTE(value);
    image[static_cast<size_t>(index) * 2 + 1] = HIBYTE(value);
}

void PutString(std::vector<BYTE>& image, int offset, int size, const char* text)
{
    BYTE field[DESCRIPTOR_BLOCK_SIZE] = {};
    StringToDescriptor(text, field, size);
    std::memcpy(&image[static_cast<size_t>(offset)], field, static_cast<size_t>(size));
}

std::vector<BYTE> SampleImage()
{
    std::vector<BYTE> image(EEPROM_IMAGE_SIZE, 0);
    PutWord(image, EEPROM_HEADER,
            EEPROM_HEADER_SAVE_BITS | HDR_HAS_PRODUCT | HDR_HAS_SERIAL | HDR_HAS_MANUFACTURER);
    PutWord(image, EEPROM_VID, kSimVid);
    PutWord(image, EEPROM_PID, kSimPid);
    PutString(image, EEPROM_SERIAL_OFFSET, EEPROM_SERIAL_SIZE, "QX0000001");
    PutString(image, EEPROM_PRODUCT_OFFSET, EEPROM_PRODUCT_SIZE, "USB Audio Device");
    PutString(image, EEPROM_MANUFACTURER_OFFSET, EEPROM_MANUFACTURER_SIZE, "Talvex Electronics Inc.");
    PutWord(image, EEPROM_VOLUME_CTRL, EEPROM_DEFAULT_VOLUME_CTRL);
    PutWord(image, EEPROM_OPTIONS, EEPROM_DEFAULT_OPTIONS);
    return image;
}

struct CSimBoot {
    CSimBoot()
    {
        sim::Install(sim::Clock::Real);
        const int id = sim::AddDevice(sim::AcceptedDevice(kSimVid, kSimPid));
        sim::SetEepromImage(id, SampleImage());
    }
};

const CSimBoot g_simBoot;

} // namespace
