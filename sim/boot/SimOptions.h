// The -sim programs' start-up options, for trying the tools and for scripted
// runs:
//   --model=NAME  --vid=HEX  --pid=HEX  --topology=NAME  --eeprom=sample|empty|PATH
// describe the first device (and become what the "Simulated devices" window
// offers for a new one);
//   --no-device  starts with no device plugged in;
//   --arrival-gap=MS  --removal-gap=MS  set the pauses between a device's
//                functions as it is plugged in and unplugged;
//   --notify-order=after|before|interface-only  when an arriving function's
//                DBT_DEVNODES_CHANGED is sent: once it is listed, before, or never;
//   --no-driver  makes the driver impossible to load, so no device can be reached.
#pragma once

#include <string>
#include <vector>

#include "sim/panel/DeviceChoice.h"

namespace sim {
namespace boot {

struct SimOptions {
    panel::DeviceChoice firstDevice;
    bool eepromGiven = false;  // --eeprom was given; otherwise the tool decides the first EEPROM
    bool noDevice = false;
    bool noDriver = false;
    PlugTimings timings;
};

// Reads the arguments (the program's name not among them). False, with the
// reason in problem, for an unknown option or a value that cannot be used.
bool ParseSimOptions(const std::vector<std::wstring>& args, SimOptions& options, std::wstring& problem);

// What the message for a bad option says after the reason: every option.
std::wstring SimOptionsHelp();

}  // namespace boot
}  // namespace sim
