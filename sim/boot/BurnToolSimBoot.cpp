// Start-up of QxBurn-sim.exe: before the application's InitInstance runs,
// bind the simulated platform (on the real clock) and plug in one device of an
// accepted model, so the tool can be tried without hardware; the "Simulated
// devices" window beside the tool unplugs it and plugs in new ones, which
// come fresh from the factory, without a serial number. The tool reads its
// settings from an INI file beside the program and burns an image file named
// there; when they are missing a sample of each is written, set up for the
// first simulated device. Files that exist are left as they are, so edits to
// them last.
#include "sim/boot/ProgramPath.h"
#include "sim/boot/SampleImage.h"
#include "sim/boot/SimStart.h"

#include <cstdio>
#include <string>

namespace {

constexpr char kSampleImageName[] = "QxBurn-sample.bin";

// Writes the file only when none of that name exists.
void WriteFileIfMissing(const std::wstring& path, const void* data, DWORD size)
{
    HANDLE hFile = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    ::WriteFile(hFile, data, size, &written, nullptr);
    ::CloseHandle(hFile);
}

void WriteSampleFiles(WORD vid, WORD pid)
{
    const std::wstring base = sim::boot::ProgramPathWithoutExtension();
    if (base.empty()) return;
    const std::wstring folder = base.substr(0, base.find_last_of(L"\\/") + 1);

    // Burned by the Burn button; AutoBurn stays off so nothing happens unasked.
    char ids[64];
    snprintf(ids, sizeof(ids), "VendorId=%04X\r\nDeviceId=%04X\r\n", vid, pid);
    const std::string ini = std::string("[UPDATE_MAIN]\r\n") + ids +
                            "AutoBurn=0\r\n"
                            "BurnfileName=" + kSampleImageName + "\r\n"
                            "CheckSN=0\r\n"
                            "SN_Title=QX\r\n"
                            "SN_StartNum=0000001\r\n"
                            "RollingCode=1\r\n"
                            "UpdateCount=0\r\n";
    WriteFileIfMissing(base + L".ini", ini.data(), static_cast<DWORD>(ini.size()));

    const std::vector<BYTE> image = sim::SampleImage(vid, pid);
    const std::string name = kSampleImageName;  // plain ASCII
    WriteFileIfMissing(folder + std::wstring(name.begin(), name.end()), image.data(), static_cast<DWORD>(image.size()));
}

// The first device went through production once already.
std::vector<BYTE> OnceBurnedImage(WORD vid, WORD pid) { return sim::SampleImage(vid, pid, "QX0000000"); }

// The simulator keeps its world in function-local statics, so it is ready
// whatever order the static initialisers run in; the window's threads end
// before those statics go.
struct CSimBoot {
    CSimBoot()
    {
        const sim::boot::SimOptions options = sim::boot::StartSimulation({sim::FactoryImage, OnceBurnedImage});
        WriteSampleFiles(options.firstDevice.vid, options.firstDevice.pid);
    }
    ~CSimBoot() { sim::boot::EndSimulation(); }
};

const CSimBoot g_simBoot;

} // namespace
