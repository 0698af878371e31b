/*
 * Reads the -sim programs' command-line options into SimOptions one argument at a time, stopping
 * at the first that is unknown or whose value cannot be used, with the reason left in problem.
 * Arguments apply in order, so a later option of the same name overrides an earlier one, and
 * fields set before a failing argument stay set. SimOptionsHelp builds the text shown after such a
 * reason, listing the models and topologies the panel knows.
 */
#include "sim/boot/SimOptions.h"

namespace sim {
namespace boot {
namespace {

// The value of "--name=value" when the argument has that name.
bool ValueOf(const std::wstring& arg, const wchar_t* name, std::wstring& value)
{
    // The = belongs to the prefix, so --vid alone or --video=1 matches no name and ends as an
    // unknown option; the value after it may be empty.
    const std::wstring prefix = std::wstring(name) + L"=";
    if (arg.compare(0, prefix.size(), prefix) != 0)
        return false;
    value = arg.substr(prefix.size());
    return true;
}

// A pause in milliseconds: one to five ASCII digits, at most a minute.
bool ParseMilliseconds(const std::wstring& text, DWORD& value)
{
    // Five digits cap the result at 99999, so the loop cannot overflow a DWORD before the range
    // check; "150" builds 1, 15, then 150.
    if (text.empty() || text.size() > 5)
        return false;
    DWORD result = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return false;
        result = result * 10 + (c - L'0');
    }
    if (result > 60000)
        return false;
    // value is written only on success, so a rejected gap leaves the earlier setting untouched.
    value = result;
    return true;
}

bool ReadOne(const std::wstring& arg, SimOptions& options, std::wstring& problem)
{
    panel::DeviceChoice& device = options.firstDevice;
    std::wstring value;
    if (arg == L"--no-device") {
        options.noDevice = true;
    } else if (arg == L"--no-driver") {
        options.noDriver = true;
    } else if (ValueOf(arg, L"--model", value)) {
        if (value.empty()) {
            problem = L"The option " + arg + L" needs a model name.";
            return false;
        }
        device.model = value;
    } else if (ValueOf(arg, L"--vid", value) || ValueOf(arg, L"--pid", value)) {
        // Both option names are five characters long, so the first five characters of arg tell
        // which ID receives the value.
        WORD& id = arg.compare(0, 5, L"--vid") == 0 ? device.vid : device.pid;
        if (!panel::ParseHexWord(value, id)) {
            problem = L"The option " + arg + L" needs one to four hex digits.";
            return false;
        }
    } else if (ValueOf(arg, L"--topology", value)) {
        // A negative index means the name is not in the list.
        const int topology = panel::TopologyByName(value);
        if (topology < 0) {
            problem = L"The option " + arg + L" names no topology of the list.";
            return false;
        }
        device.topology = topology;
    } else if (ValueOf(arg, L"--arrival-gap", value) || ValueOf(arg, L"--removal-gap", value)) {
        // "--arrival-" is ten characters; any other argument reaching this branch is
        // --removal-gap.
        DWORD& gap = arg.compare(0, 10, L"--arrival-") == 0 ? options.timings.arrivalGapMs : options.timings.removalGapMs;
        if (!ParseMilliseconds(value, gap)) {
            problem = L"The option " + arg + L" needs a number of milliseconds from 0 to 60000.";
            return false;
        }
    } else if (ValueOf(arg, L"--notify-order", value)) {
        if (value == L"after") {
            options.timings.order = NotifyOrder::AfterListed;
        } else if (value == L"before") {
            options.timings.order = NotifyOrder::BeforeListed;
        } else if (value == L"interface-only") {
            options.timings.order = NotifyOrder::InterfaceOnly;
        } else {
            problem = L"The option " + arg + L" needs after, before or interface-only.";
            return false;
        }
    } else if (ValueOf(arg, L"--eeprom", value)) {
        // A later --eeprom replaces an earlier one whole, the file it named included.
        options.eepromGiven = true;
        device.file.clear();
        if (value == L"sample") {
            device.eeprom = panel::EepromContents::Sample;
        } else if (value == L"empty") {
            device.eeprom = panel::EepromContents::Empty;
        } else {
            if (value.empty()) {
                problem = L"The option " + arg + L" needs sample, empty or the path of a .bin file.";
                return false;
            }
            std::vector<BYTE> image;
            // The file is read here only to check it: the bytes are dropped and just its path is
            // kept, and on failure the reason is whatever ReadImageFile left in problem.
            if (!panel::ReadImageFile(value, image, problem)) return false;
            device.eeprom = panel::EepromContents::File;
            device.file = value;
        }
    } else {
        problem = L"Unknown option: " + arg;
        return false;
    }
    return true;
}

}  // namespace

// Stops at the first bad argument; options read before it remain in options.
bool ParseSimOptions(const std::vector<std::wstring>& args, SimOptions& options, std::wstring& problem)
{
    for (const std::wstring& arg : args) {
        if (!ReadOne(arg, options, problem))
            return false;
    }
    return true;
}

std::wstring SimOptionsHelp()
{
    std::wstring topologies;
    // Topologies are listed by index from 0 up to kTopologyCount, models in ModelNames order, each
    // list comma-separated.
    for (int mode = 0; mode < panel::kTopologyCount; ++mode)
        topologies += (mode ? L", " : L"") + panel::TopologyName(mode);
    std::wstring models;
    for (const std::wstring& model : panel::ModelNames())
        models += (models.empty() ? L"" : L", ") + model;
    return L"The options are:\n"
           L"--model=NAME: the chip model of the first device (" + models + L"; default QXA510)\n"
           L"--vid=HEX: its USB vendor ID (default 1E5A)\n"
           L"--pid=HEX: its USB product ID (default 0A10)\n"
           L"--topology=NAME: its topology (" + topologies + L"; default Speaker)\n"
           L"--eeprom=sample|empty|PATH: its EEPROM: the sample image, empty, or a 102-byte .bin file\n"
           L"--no-device: start with no device plugged in\n"
           L"--arrival-gap=MS: the pause between the arrivals of a device's USB device, audio and HID functions "
           L"(default 150)\n"
           L"--removal-gap=MS: the pause between their removals (default 30)\n"
           L"--notify-order=after|before|interface-only: when an arriving function's DBT_DEVNODES_CHANGED is "
           L"sent: after it is listed (default), before, or not at all\n"
           L"--no-driver: the driver cannot be loaded";
}

}  // namespace boot
}  // namespace sim
