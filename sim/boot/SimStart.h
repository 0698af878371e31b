// What the -sim programs do before the tool starts and after it ends: read
// the start-up options, bind the simulator in (on the real clock), plug in
// the first device and start the "Simulated devices" window.
#pragma once

#include "sim/boot/SimOptions.h"

namespace sim {
namespace boot {

struct ToolProfile {
    // What "the sample image" is for a new device of this tool.
    panel::SampleImageFn sampleImage;
    // The first device's EEPROM unless --eeprom says otherwise.
    panel::SampleImageFn firstDeviceImage;
};

// An unknown option, or one whose value cannot be used, shows a message box
// that lists the options, and the program ends. Returns the options read.
SimOptions StartSimulation(const ToolProfile& tool);

// Closes the window and ends its threads, before the program's static
// objects (the simulator's world among them) go.
void EndSimulation();

}  // namespace boot
}  // namespace sim
