// The "Simulated devices" window of the -sim programs: a small top-level
// window beside the tool that lists the simulated devices and plugs them in,
// unplugs them and makes their EEPROM fail, for a person trying the tool and
// for the acceptance tests that drive the programs from outside.
//
// It lives on a thread of its own, so it stays usable while the tool's
// thread sits in a message box or is busy, and it reaches the tool only as
// Windows would: through the simulator's world (under its lock) and the
// device-change messages, which a thread of their own sends (see
// CDeviceChangeNotifier). It opens only once the tool's own main window is
// up and closes when that window goes.
//
// Implemented in PanelThread.cpp (the thread); the window itself is
// CPanelWindow (PanelWindow.h).
#pragma once

#include "sim/panel/DeviceChoice.h"

namespace sim {
namespace panel {

struct PanelSetup {
    DeviceChoice defaults;          // what "Plug in new device" offers first
    SampleImageFn sampleImage = nullptr;
    int firstDevice = -1;           // selected at start; -1: none
    PlugTimings timings;            // how a device's functions follow each other
};

// Starts the window's thread, which waits for the tool's main window.
void StartPanel(const PanelSetup& setup);
// Closes the window and ends its threads; waits a few seconds at most.
void StopPanel();
// How many times since StartPanel the thread has looked for the tool's main
// window, found none and gone on waiting (each look decided before it counts).
int LooksWithoutToolWindow();

}  // namespace panel
}  // namespace sim
