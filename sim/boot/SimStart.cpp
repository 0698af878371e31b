/*
 * Runs the -sim programs' start-up: reads the command line, ends the program with a message box on
 * a bad option, installs the simulator on the real clock, plugs in the first device unless told
 * not to, and starts the panel window, which EndSimulation stops.
 */
#include "sim/boot/SimStart.h"

#include <shellapi.h>

#include "sim/boot/ProgramPath.h"
#include "sim/panel/DevicePanel.h"

namespace sim {
namespace boot {
namespace {

std::vector<std::wstring> CommandLineOptions()
{
    std::vector<std::wstring> args;
    int count = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!argv)
        return args;
    // Starts at 1 to skip the program name, which ParseSimOptions does not expect.
    for (int i = 1; i < count; ++i)
        args.push_back(argv[i]);
    ::LocalFree(argv);
    return args;
}

// The program's file name without its extension, as the tools' own message boxes are titled.
std::wstring ProgramName()
{
    const std::wstring path = ProgramPathWithoutExtension();
    // With no slash, npos plus one wraps to 0 and the whole path is kept; an empty path gives an
    // empty name.
    return path.substr(path.find_last_of(L"\\/") + 1);
}

}  // namespace

SimOptions StartSimulation(const ToolProfile& tool)
{
    SimOptions options;
    std::wstring problem;
    if (!ParseSimOptions(CommandLineOptions(), options, problem)) {
        const std::wstring text = problem + L"\n\n" + SimOptionsHelp();
        ::MessageBoxW(nullptr, text.c_str(), ProgramName().c_str(), MB_OK | MB_ICONERROR);
        ::ExitProcess(1);
    }

    Install(Clock::Real);
    Driver().unavailable = options.noDriver;

    panel::PanelSetup setup;
    setup.defaults = options.firstDevice;
    setup.sampleImage = tool.sampleImage;
    setup.timings = options.timings;
    if (!options.noDevice) {
        panel::DeviceChoice first = options.firstDevice;
        panel::SampleImageFn image = tool.sampleImage;
        // Without --eeprom the first device takes the tool's firstDeviceImage as its sample.
        if (!options.eepromGiven) {
            first.eeprom = panel::EepromContents::Sample;
            image = tool.firstDeviceImage;
        }
        setup.firstDevice = panel::AddChosenDevice(first, image, 1, true, problem);
    }
    panel::StartPanel(setup);
    return options;
}

void EndSimulation() { panel::StopPanel(); }

}  // namespace boot
}  // namespace sim
