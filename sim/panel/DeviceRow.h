// One line of the "Simulated devices" window's list: what a person needs to
// tell the devices apart and to see what the tool did to them.
#pragma once

#include <string>

namespace sim {
namespace panel {

// VID/PID, model, the serial number its EEPROM holds (or why there is none)
// and whether it is plugged in, with its EEPROM faults; tab-separated.
std::wstring DeviceRow(int deviceId);

}  // namespace panel
}  // namespace sim
