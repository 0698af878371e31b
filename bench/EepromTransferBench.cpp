// How close a whole-image EEPROM transfer comes to the pause time the word
// protocol demands (51 x 10 ms to read, 51 x 5 ms to write), on the real
// clock against the simulated driver. Anything above the pauses is our own
// overhead per request; the target is a ratio of at most 1.02.
#include "device/config/DeviceState.h"
#include "device/config/DriverChannel.h"
#include "device/DriverCommands.h"
#include "device/EepromFormat.h"
#include "device/config/VendorRequest.h"
#include "sim/Sim.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const double kTargetRatio = 1.02;
const int kRounds = 3;

bool AttachSimulatedChip()
{
    const int id = sim::AddDevice(sim::AcceptedDevice());
    sim::Driver().loadedWithoutService = true;
    if (!OpenDriver())
        return false;
    std::wstring path = sim::Device(id).usbPath;
    MakeAttachForm(&path[0]);
    if (!SendAttach(g_hDriver, path.c_str()))
        return false;
    g_bAttached = TRUE;
    g_nChipType = CHIP_QXA510;
    return true;
}

// Seconds one whole-image transfer takes; negative when it failed.
double TimeTransfer(BOOL write, BYTE* image)
{
    const auto start = std::chrono::steady_clock::now();
    const BOOL ok = AccessChipEeprom(write, 0, image, EEPROM_WORD_COUNT);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return ok ? elapsed.count() : -1.0;
}

// Prints every round and returns the median ratio of measured to mandated time.
double Report(const char* what, std::vector<double> seconds, double mandated)
{
    for (double s : seconds)
        printf("  %s: %.4f s for %.4f s of pauses, ratio %.4f\n", what, s, mandated, s / mandated);
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2] / mandated;
}

}  // namespace

int main()
{
    sim::Install(sim::Clock::Real);
    ResetDeviceAccessState();
    if (!AttachSimulatedChip()) {
        printf("eeprom_bench: the simulated chip could not be attached\n");
        return 2;
    }

    std::vector<BYTE> written(EEPROM_IMAGE_SIZE), read(EEPROM_IMAGE_SIZE);
    for (size_t i = 0; i < written.size(); ++i)
        written[i] = static_cast<BYTE>(i * 7 + 3);

    std::vector<double> writes, reads;
    for (int round = 0; round < kRounds; ++round) {
        writes.push_back(TimeTransfer(TRUE, written.data()));
        reads.push_back(TimeTransfer(FALSE, read.data()));
        if (writes.back() < 0 || reads.back() < 0 || read != written) {
            printf("eeprom_bench: transfer failed or read back different data in round %d\n", round + 1);
            return 2;
        }
    }

    printf("EEPROM transfer of %d words, %d rounds, real clock:\n", EEPROM_WORD_COUNT, kRounds);
    const double writeRatio = Report("write", writes, EEPROM_WORD_COUNT * 0.005);
    const double readRatio = Report("read ", reads, EEPROM_WORD_COUNT * 0.010);
    printf("median ratio: write %.4f, read %.4f (target at most %.2f)\n", writeRatio, readRatio, kTargetRatio);

    CloseDriver();
    sim::Uninstall();
    return writeRatio <= kTargetRatio && readRatio <= kTargetRatio ? 0 : 1;
}
