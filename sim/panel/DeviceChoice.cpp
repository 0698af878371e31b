#include "sim/panel/DeviceChoice.h"

#include "device/ChipModels.h"
#include "device/EepromFormat.h"

#include <cstring>
#include <cwchar>

namespace sim {
namespace panel {
namespace {

// Register 0x1A bits 0 and 4 and register 0x20 bit 0 tell the topology;
// 0x1A bit 1 with 0x20 bit 1 set makes the chip I2S-capable with a stereo ADC.
struct TopologyRegisters {
    BYTE reg1A;
    BYTE reg20;
};
constexpr TopologyRegisters kTopologies[kTopologyCount] = {
    {0x13, 0x03},  // TOPOLOGY_SPEAKER
    {0x13, 0x02},  // TOPOLOGY_MONO_MIC_SELECTOR
    {0x03, 0x02},  // TOPOLOGY_MONO_MIC
    {0x12, 0x02},  // TOPOLOGY_STEREO_MIC_SELECTOR
    {0x02, 0x02},  // TOPOLOGY_STEREO_MIC
    {0x12, 0x03},  // TOPOLOGY_HEADSET_MIXER
    {0x02, 0x03},  // TOPOLOGY_HEADSET
};

}  // namespace

// Only the ASCII digits and letters: the wide-character classes also take
// other scripts' digits (full-width ones among them), which are no hex digits
// of a VID or PID.
bool ParseHexWord(const std::wstring& text, WORD& value)
{
    if (text.empty() || text.size() > 4)
        return false;
    WORD result = 0;
    for (wchar_t c : text) {
        int digit;
        if (c >= L'0' && c <= L'9')
            digit = c - L'0';
        else if (c >= L'A' && c <= L'F')
            digit = c - L'A' + 10;
        else if (c >= L'a' && c <= L'f')
            digit = c - L'a' + 10;
        else
            return false;
        result = static_cast<WORD>(result * 16 + digit);
    }
    value = result;
    return true;
}

std::vector<std::wstring> ModelNames()
{
    std::vector<std::wstring> names;
    for (const ChipModelName& model : g_ChipModelNames)
        names.push_back(model.prefix);
    names.push_back(L"QXA999");
    return names;
}

std::wstring TopologyName(int topology)
{
    if (topology < 0 || topology >= kTopologyCount)
        return std::wstring();
    // The names are plain ASCII.
    const char* name = g_TopologyNames[topology];
    return std::wstring(name, name + strlen(name));
}

int TopologyByName(const std::wstring& name)
{
    for (int mode = 0; mode < kTopologyCount; ++mode) {
        if (_wcsicmp(name.c_str(), TopologyName(mode).c_str()) == 0)
            return mode;
    }
    return -1;
}

void SetTopology(ChipModel& chip, int topology)
{
    if (topology < 0 || topology >= kTopologyCount)
        return;
    chip.reg1A = kTopologies[topology].reg1A;
    chip.reg20 = kTopologies[topology].reg20;
}

bool ReadImageFile(const std::wstring& path, std::vector<BYTE>& image, std::wstring& problem)
{
    HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) {
        problem = L"The EEPROM file cannot be read: " + path;
        return false;
    }
    // One byte more than an image, to tell a longer file.
    std::vector<BYTE> bytes(EEPROM_IMAGE_SIZE + 1);
    DWORD read = 0;
    const BOOL ok = ::ReadFile(hFile, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    ::CloseHandle(hFile);
    if (!ok) {
        problem = L"The EEPROM file cannot be read: " + path;
        return false;
    }
    if (read != EEPROM_IMAGE_SIZE) {
        problem = L"The EEPROM file must hold exactly 102 bytes: " + path;
        return false;
    }
    bytes.resize(EEPROM_IMAGE_SIZE);
    image = bytes;
    return true;
}

int AddChosenDevice(const DeviceChoice& choice, SampleImageFn sampleImage, int port, bool present,
                    std::wstring& problem)
{
    std::vector<BYTE> image;
    switch (choice.eeprom) {
    case EepromContents::Sample:
        image = sampleImage(choice.vid, choice.pid);
        break;
    case EepromContents::Empty:
        break;  // erased, as AcceptedDevice makes it
    case EepromContents::File:
        if (!ReadImageFile(choice.file, image, problem))
            return -1;
        break;
    }
    DeviceSpec device = AcceptedDevice(choice.vid, choice.pid, choice.model.c_str(), port);
    SetTopology(device.chip, choice.topology);
    // In the EEPROM before the device is added, which reads the serial
    // number it gives, as Windows does when the device is enumerated.
    for (size_t i = 0; i + 1 < image.size() && i / 2 < 64; i += 2)
        device.chip.eeprom[i / 2] = MAKEWORD(image[i], image[i + 1]);
    // The device is complete before any other thread can see it.
    WorldLock lock;
    const int id = AddDevice(device);
    if (!present)
        SetPresent(id, false);
    return id;
}

}  // namespace panel
}  // namespace sim
