// What a new simulated device is made of: the choices of the window's "Plug
// in new device" part, which the -sim programs' start-up options also make
// for the first device.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "device/TopologyMode.h"
#include "sim/Sim.h"

namespace sim {
namespace panel {

// Every model name the tools' chip identification knows, in its order, then
// one it does not know at all. Only the first two are accepted by the tools.
std::vector<std::wstring> ModelNames();

enum class EepromContents { Sample, Empty, File };

struct DeviceChoice {
    std::wstring model = L"QXA510";
    WORD vid = 0x1E5A;
    WORD pid = 0x0A10;
    int topology = TOPOLOGY_SPEAKER;  // TOPOLOGY_SPEAKER .. TOPOLOGY_HEADSET
    EepromContents eeprom = EepromContents::Sample;
    std::wstring file;                // EepromContents::File: a 102-byte .bin file
};

// What "the sample image" is for the tool at hand.
using SampleImageFn = std::vector<BYTE> (*)(WORD vid, WORD pid);

// A VID or PID written as one to four hex digits (any case).
bool ParseHexWord(const std::wstring& text, WORD& value);

// The topologies a chip reports, in the order of their numbers
// (TOPOLOGY_SPEAKER .. TOPOLOGY_HEADSET), and their names as the configuration
// tool shows them.
constexpr int kTopologyCount = TOPOLOGY_NAME_COUNT;
std::wstring TopologyName(int topology);
// The topology whose name is the text (any case); -1 for none.
int TopologyByName(const std::wstring& name);

// Sets the chip's registers 0x1A and 0x20 so the chip reports the topology;
// the chip keeps both capabilities (I2S output and a stereo ADC).
void SetTopology(ChipModel& chip, int topology);

// The 102 bytes of a .bin image file. False, with the reason in problem,
// when the file cannot be read or does not hold exactly 102 bytes.
bool ReadImageFile(const std::wstring& path, std::vector<BYTE>& image, std::wstring& problem);

// Adds the device the choice describes on the given USB port (see
// sim::AcceptedDevice), present at once with all its functions, or else
// unplugged, ready to be plugged in; no window is told. Its id, or -1 with
// the reason in problem when its EEPROM file cannot be used.
int AddChosenDevice(const DeviceChoice& choice, SampleImageFn sampleImage, int port, bool present,
                    std::wstring& problem);

}  // namespace panel
}  // namespace sim
