/*
 * Builds the tab-separated list line for one device from the simulator's world. It gives the
 * VID/PID as four hex digits each, the model string of the first HID function, and the serial
 * number decoded from the EEPROM image. It then adds the plug state with its fault switches, and
 * the port.
 */
#include "sim/panel/DeviceRow.h"

#include <windows.h>

#include <cwchar>
#include <vector>

#include "device/Descriptor.h"
#include "device/EepromFormat.h"
#include "sim/Sim.h"

namespace sim {
namespace panel {
namespace {

std::wstring Widen(const char* text)
{
    // The first call asks for the length, terminator included; if it fails, the buffer still gets
    // one character so that &wide[0] stays valid.
    const int chars = ::MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    std::wstring wide(chars > 0 ? chars : 1, L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, text, -1, &wide[0], chars);
    // Cuts the string at the first terminator, so it ends where the text does.
    wide.resize(wcslen(wide.c_str()));
    return wide;
}

// The serial number as the EEPROM holds it, or why there is none.
std::wstring SerialInEeprom(const std::vector<BYTE>& image)
{
    // The header is the first two bytes, low byte first; without a valid header the rest is not
    // read.
    if (!IsValidEepromHeader(MAKEWORD(image[0], image[1])))
        return L"empty EEPROM";
    const BYTE* field = &image[EEPROM_SERIAL_OFFSET];
    // A zero first byte of the serial field counts as no serial string.
    if (field[0] == 0)
        return L"no serial number";
    CString serial;
    DescriptorToString(serial, field, EEPROM_SERIAL_SIZE);
    return Widen(serial);
}

}  // namespace

std::wstring DeviceRow(int deviceId)
{
    // Held for the whole line, so every field comes from one state of the world.
    WorldLock lock;
    const DeviceSpec& device = Device(deviceId);
    wchar_t ids[16];
    swprintf(ids, 16, L"%04X/%04X", device.vid, device.pid);
    std::wstring model;
    if (!device.hids.empty()) {
        // String id 80 of the first HID function; with no HID function or no such string the model
        // stays empty.
        auto text = device.hids[0].strings.find(80);
        if (text != device.hids[0].strings.end())
            model = text->second;
    }
    std::wstring state = IsPresent(deviceId) ? L"plugged in" : L"unplugged";
    if (device.chip.failEepromWrites)
        state += L", writes fail";
    if (device.chip.failEepromReads)
        state += L", reads fail";
    return std::wstring(ids) + L"\t" + model + L"\t" + SerialInEeprom(EepromImage(deviceId)) + L"\t" + state +
           L"\tport " + std::to_wstring(device.port);
}

}  // namespace panel
}  // namespace sim
