// Start-up of QxConfig-sim.exe: before the application's InitInstance runs,
// bind the simulated platform (on the real clock) and plug in one device of
// an accepted model whose EEPROM holds a plausible configuration, so the
// tool can be tried without hardware; the "Simulated devices" window beside
// the tool plugs in more, unplugs and varies them. Connect with VID 1E5A and
// PID 0A10 (or what the start-up options chose).
#include "sim/boot/SampleImage.h"
#include "sim/boot/SimStart.h"

namespace {

std::vector<BYTE> ConfiguredImage(WORD vid, WORD pid) { return sim::SampleImage(vid, pid); }

// The simulator keeps its world in function-local statics, so it is ready
// whatever order the static initialisers run in; the window's threads end
// before those statics go.
struct CSimBoot {
    CSimBoot() { sim::boot::StartSimulation({ConfiguredImage, ConfiguredImage}); }
    ~CSimBoot() { sim::boot::EndSimulation(); }
};

const CSimBoot g_simBoot;

} // namespace
