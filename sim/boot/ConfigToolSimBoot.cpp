// Start-up of QxConfig-sim.exe: before the application's InitInstance runs,
// bind the simulated platform (on the real clock) and plug in one device of
// an accepted model whose EEPROM holds a plausible configuration, so the
// tool can be tried without hardware. Connect with VID 1E5A and PID 0A10.
#include "sim/Sim.h"
#include "sim/boot/SampleImage.h"

namespace {

constexpr WORD kSimVid = 0x1E5A;
constexpr WORD kSimPid = 0x0A10;

// The simulator keeps its world in function-local statics, so it is ready
// whatever order the static initialisers run in.
struct CSimBoot {
    CSimBoot()
    {
        sim::Install(sim::Clock::Real);
        const int id = sim::AddDevice(sim::AcceptedDevice(kSimVid, kSimPid));
        sim::SetEepromImage(id, sim::SampleImage(kSimVid, kSimPid));
    }
};

const CSimBoot g_simBoot;

} // namespace
