// How close one burn comes to the pause time the EEPROM word protocol
// demands, on the real clock against the simulated driver: from the click on
// Burn to the end of the dialog's handling of WM_BURN_FINISHED, through the
// real dialog and its worker thread. The pauses are those of writing the 51
// words (5 ms each), reading them back (10 ms each) and the dialog's reading
// of the device's strings afterwards (2 header words, then all 51). Anything
// above them is our own overhead, the recording of the serial number in the
// INI file and the backup file and the count of the verified burn included,
// each flushed to the disk: every round burns a device plugged in afresh,
// which takes a number of its own. The target is a ratio of at most 1.03.
#include "burntool/BurnDeviceState.h"
#include "burntool/QxBurnDlg.h"
#include "mfclite/TestSeam.h"
#include "sim/Sim.h"
#include "sim/boot/SampleImage.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const double kTargetRatio = 1.03;
const int kRounds = 5;
const double kWordWriteSeconds = 0.005;
const double kWordReadSeconds = 0.010;
const int kHeaderWords = 2;
const double kMandatedSeconds = EEPROM_WORD_COUNT * kWordWriteSeconds + EEPROM_WORD_COUNT * kWordReadSeconds +
                                (kHeaderWords + EEPROM_WORD_COUNT) * kWordReadSeconds;

const WORD kVid = 0x1E5A;
const WORD kPid = 0x0A10;

// A folder of the benchmark's own with the program's INI file, the backup
// file and the image file.
struct CBenchFolder {
    std::string path;

    bool Create()
    {
        char szTemp[MAX_PATH] = {};
        if (!::GetTempPathA(MAX_PATH, szTemp)) return false;
        path = std::string(szTemp) + "qxburn_bench_" + std::to_string(::GetCurrentProcessId()) + "\\";
        if (!::CreateDirectoryA(path.c_str(), nullptr)) return false;
        const std::string ini = "[UPDATE_MAIN]\r\nVendorId=1E5A\r\nDeviceId=0A10\r\nAutoBurn=0\r\n"
                                "BurnfileName=image.bin\r\nCheckSN=0\r\nSN_Title=QX\r\nSN_StartNum=0000001\r\n"
                                "RollingCode=1\r\nUpdateCount=0\r\n";
        const std::vector<BYTE> image = sim::SampleImage(kVid, kPid);
        return Write("QxBurn.ini", ini.data(), ini.size()) && Write("IniBackup.ini", ini.data(), ini.size()) &&
               Write("image.bin", image.data(), image.size());
    }

    bool Write(const char* name, const void* data, size_t size) const
    {
        FILE* file = std::fopen((path + name).c_str(), "wb");
        if (!file) return false;
        const bool ok = std::fwrite(data, 1, size, file) == size;
        return std::fclose(file) == 0 && ok;
    }

    ~CBenchFolder()
    {
        if (path.empty()) return;
        for (const char* name : {"QxBurn.ini", "IniBackup.ini", "image.bin"}) ::DeleteFileA((path + name).c_str());
        ::RemoveDirectoryA(path.c_str());
    }
};

// Handles what the dialog's thread is sent or posted until done() holds.
template <typename Done>
void PumpUntil(HWND hDlg, Done done)
{
    while (!done()) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (::IsDialogMessageA(hDlg, &msg)) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        // Woken by the worker's sends at once, even by input already looked at.
        if (!done()) ::MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

// Seconds from the click to the handled WM_BURN_FINISHED; negative when the
// burn was not verified.
double TimeBurn(CQxBurnDlg& dlg)
{
    dlg.m_bFinished = FALSE;
    const auto start = std::chrono::steady_clock::now();
    ::SendMessageA(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_BURN, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(dlg.m_hWnd, IDC_BURN)));
    // The flag is set inside the handling, which is over once the pumping
    // that ran it returns.
    PumpUntil(dlg.m_hWnd, [&] { return dlg.m_bFinished != FALSE; });
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // The next burn needs this worker gone.
    PumpUntil(dlg.m_hWnd, [&] { return ::WaitForSingleObject(dlg.m_hBurnThread, 0) == WAIT_OBJECT_0; });
    return dlg.m_bSucceeded ? elapsed.count() : -1.0;
}

// The device is unplugged and plugged in again, as the next device of a line
// comes: it takes a number of its own at its burn. Not timed.
bool NextDevice(CQxBurnDlg& dlg, int id)
{
    sim::Unplug(id);
    sim::Plug(id);
    return dlg.m_bConnected && dlg.m_bBurnable;
}

}  // namespace

int main()
{
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);

    // Any message box would be a failed check or burn: answered, counted.
    std::atomic<int> nQuestions{0};
    mfc::SetModalAnswerer([&](mfc::ModalQuestion& question) -> INT_PTR {
        std::printf("burn_bench: message \"%s\"\n", question.text.c_str());
        ++nQuestions;
        return IDOK;
    });

    CBenchFolder folder;
    if (!folder.Create()) {
        std::printf("burn_bench: the INI and image files could not be written\n");
        return 2;
    }
    sim::Install(sim::Clock::Real);
    ResetBurnDeviceState();
    const int id = sim::AddDevice(sim::AcceptedDevice(kVid, kPid));
    sim::SetEepromImage(id, sim::SampleImage(kVid, kPid, "QX0000000"));

    std::vector<double> seconds;
    {
        CQxBurnDlg dlg;
        dlg.m_strProgramPath = (folder.path + "QxBurn.exe").c_str();
        if (!dlg.Create(IDD_QXBURN_DIALOG) || !dlg.m_bConnected || !dlg.m_bBurnable || nQuestions != 0) {
            std::printf("burn_bench: the simulated device is not ready to burn\n");
            return 2;
        }
        for (int round = 0; round < kRounds; ++round) {
            if (round > 0 && !NextDevice(dlg, id)) {
                std::printf("burn_bench: the next device is not ready to burn in round %d\n", round + 1);
                return 2;
            }
            seconds.push_back(TimeBurn(dlg));
            if (seconds.back() < 0 || nQuestions != 0) {
                std::printf("burn_bench: the burn failed in round %d\n", round + 1);
                return 2;
            }
        }
        dlg.DestroyWindow();
    }
    sim::Uninstall();

    // Each round recorded a number of its own, in both files.
    for (const char* name : {"QxBurn.ini", "IniBackup.ini"}) {
        char szStartNum[32] = {};
        ::GetPrivateProfileStringA("UPDATE_MAIN", "SN_StartNum", "", szStartNum, sizeof(szStartNum),
                                   (folder.path + name).c_str());
        if (std::string(szStartNum) != "000000" + std::to_string(kRounds + 1)) {
            std::printf("burn_bench: SN_StartNum in %s is %s after %d burns\n", name, szStartNum, kRounds);
            return 2;
        }
    }

    std::printf("Burn cycle (click to WM_BURN_FINISHED handled), %d rounds, real clock:\n", kRounds);
    for (double s : seconds)
        std::printf("  %.4f s for %.4f s of pauses, ratio %.4f\n", s, kMandatedSeconds, s / kMandatedSeconds);
    std::sort(seconds.begin(), seconds.end());
    const double ratio = seconds[seconds.size() / 2] / kMandatedSeconds;
    std::printf("median ratio %.4f (target at most %.2f)\n", ratio, kTargetRatio);
    return ratio <= kTargetRatio ? 0 : 1;
}
