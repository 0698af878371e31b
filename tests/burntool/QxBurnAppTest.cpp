// The program itself, QxBurn-sim.exe, started as a separate process: while
// another copy holds the tool's mutex it ends at once, without a window or a
// message; once the mutex is free it shows its dialog.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "burntool/QxBurnApp.h"
#include "burntool/resource.h"
#include "mfclite/PathName.h"
#include "tests/common/CodePage.h"
#include "tests/common/DialogDriver.h"
#include "tests/common/LongPathProgram.h"
#include "tests/common/TempFolder.h"

namespace {

const DWORD kTimeoutMs = 60000;

// The program as the build wrote it, the way Windows programs under Wine see it.
std::string BuiltProgramPath()
{
    std::string path = QXBURN_SIM_EXE;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    // Wine sees the build tree through drive Z:.
    if (path[0] == '\\') path = "Z:" + path;
    return path;
}

std::string WindowCaption(HWND hWnd)
{
    char caption[128] = {};
    ::GetWindowTextA(hWnd, caption, sizeof(caption));
    return caption;
}

class CSimProgram {
public:
    explicit CSimProgram(const std::string& program = BuiltProgramPath(), const std::string& arguments = std::string())
    {
        std::string command = "\"" + program + "\"";
        if (!arguments.empty()) command += " " + arguments;
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        m_bStarted = ::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &m_pi);
    }
    ~CSimProgram()
    {
        if (!m_bStarted) return;
        if (::WaitForSingleObject(m_pi.hProcess, 0) == WAIT_TIMEOUT) ::TerminateProcess(m_pi.hProcess, 1);
        ::CloseHandle(m_pi.hProcess);
        ::CloseHandle(m_pi.hThread);
    }
    CSimProgram(const CSimProgram&) = delete;
    CSimProgram& operator=(const CSimProgram&) = delete;

    bool Started() const { return m_bStarted != FALSE; }
    DWORD ProcessId() const { return m_pi.dwProcessId; }

    // Polls until the process ends or one of its windows shows: TRUE when it
    // ended without ever showing one; m_hWindow is the window that showed.
    BOOL EndsWithoutWindow()
    {
        for (DWORD waited = 0; waited < kTimeoutMs; waited += 20) {
            if (FindVisibleWindow()) return FALSE;
            if (::WaitForSingleObject(m_pi.hProcess, 20) == WAIT_OBJECT_0) return !FindVisibleWindow();
        }
        return FALSE;
    }

    std::string WindowCaption() const { return ::WindowCaption(m_hWindow); }

    DWORD WaitForExitCode()
    {
        ::WaitForSingleObject(m_pi.hProcess, kTimeoutMs);
        DWORD code = STILL_ACTIVE;
        ::GetExitCodeProcess(m_pi.hProcess, &code);
        return code;
    }

    HWND m_hWindow = nullptr;  // the window that showed

private:
    BOOL FindVisibleWindow()
    {
        m_hWindow = FindProcessWindow(m_pi.dwProcessId);
        return m_hWindow != nullptr;
    }

    PROCESS_INFORMATION m_pi = {};
    BOOL m_bStarted = FALSE;
};

} // namespace

TEST(QxBurnApp, SecondCopyEndsSilentlyWhileTheMutexIsHeld)
{
    // This process stands in for the copy that already runs.
    HANDLE hMutex = ::CreateMutexA(nullptr, FALSE, QXBURN_MUTEX_NAME);
    ASSERT_NE(nullptr, hMutex);
    {
        CSimProgram second;
        ASSERT_TRUE(second.Started()) << QXBURN_SIM_EXE;
        EXPECT_TRUE(second.EndsWithoutWindow()) << second.WindowCaption();
        EXPECT_EQ(0u, second.WaitForExitCode());
    }
    ::CloseHandle(hMutex);

    // Free again: the tool starts, finds the simulated device and shows its dialog.
    CSimProgram first;
    ASSERT_TRUE(first.Started());
    ASSERT_FALSE(first.EndsWithoutWindow());
    EXPECT_EQ("QX7XX Burn Tool", first.WindowCaption());
    ::PostMessageA(first.m_hWindow, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(0u, first.WaitForExitCode());
}

// Started from a folder whose path is too long for the 8-bit calls: a second
// copy still ends without a word; the copy that goes on says it cannot find its
// INI file's folder, under its own name, and then shows its dialog.
TEST(QxBurnApp, PathTooLongIsToldOnlyByTheCopyThatGoesOn)
{
    HANDLE hMutex = ::CreateMutexA(nullptr, FALSE, QXBURN_MUTEX_NAME);
    ASSERT_NE(nullptr, hMutex);
    {
        CLongPathProgram second(QXBURN_SIM_EXE, "QxBurnLongPath");
        ASSERT_TRUE(second.Started());
        EXPECT_TRUE(second.EndsSilently()) << ItemText(second.Window(), 0xFFFF);
    }
    ::CloseHandle(hMutex);

    CLongPathProgram first(QXBURN_SIM_EXE, "QxBurnLongPath");
    ASSERT_TRUE(first.Started());
    // Every box before the dialog, answered OK: caption and text.
    std::vector<std::pair<std::string, std::string>> boxes;
    HWND hDlg = nullptr;
    for (DWORD waited = 0; !hDlg && waited < kTimeoutMs; waited += 20) {
        ::Sleep(20);
        HWND hWnd = first.Window([](HWND h) { return WindowCaption(h) != "Simulated devices"; });
        if (!hWnd) continue;
        if (WindowCaption(hWnd) == "QX7XX Burn Tool") {
            hDlg = hWnd;
            break;
        }
        boxes.emplace_back(WindowCaption(hWnd), ItemText(hWnd, 0xFFFF));
        ::PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        for (DWORD gone = 0; ::IsWindow(hWnd) && gone < kTimeoutMs; gone += 20) ::Sleep(20);
    }
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ("QxBurnLongPath", boxes[0].first);
    EXPECT_EQ(kProgramPathTooLong, boxes[0].second);
    ASSERT_NE(nullptr, hDlg);
    ::PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(0u, first.WaitForExitCode());
}

// Started as a program named outside ASCII, from a folder named so too: on code
// pages 936, 950 and 932 both names hold characters whose second byte is "\\".
// Its message boxes carry the program's name, and it reads the INI file named
// after it beside it; also from a folder whose path takes more than MAX_PATH
// bytes on a double-byte code page, yet fewer than MAX_PATH characters.
TEST(QxBurnApp, ProgramNamedOutsideAsciiTakesItsNameAndItsIniFileBesideIt)
{
    const std::string word = NonAsciiWord();
    ASSERT_FALSE(word.empty()) << "no test name for code page " << ::GetACP();
    // Each name under 255 bytes of UTF-8, as the Linux file system behind Wine takes them.
    const std::string deep = NonAsciiName(70) + "\\" + NonAsciiName(70) + "\\";
    std::vector<std::string> layouts = {""};
    if (IsDoubleByteCodePage()) layouts.push_back(deep);
    for (const std::string& inside : layouts) {
        SCOPED_TRACE(inside.empty() ? "short path" : "more than MAX_PATH bytes");
        const CTempFolder top("qxburnapp");
        ASSERT_TRUE(top.Created() && top.MakeFolders(inside));
        const std::string folder = top.Path(inside);
        const std::string program = folder + word + ".exe";
        const std::string ini = folder + word + ".ini";
        ASSERT_LT(::MultiByteToWideChar(CP_ACP, 0, program.c_str(), -1, nullptr, 0), MAX_PATH);
        ASSERT_TRUE(::CopyFileA(BuiltProgramPath().c_str(), program.c_str(), FALSE));
        ASSERT_TRUE(::WritePrivateProfileStringA("UPDATE_MAIN", "VendorId", "0BDA", ini.c_str()));
        {
            CSimProgram run(program, "--no-device");
            ASSERT_TRUE(run.Started());
            // The first window is the start-up check's message box, titled with the program's name.
            ASSERT_FALSE(run.EndsWithoutWindow());
            EXPECT_EQ(word, run.WindowCaption());
            ::PostMessageA(run.m_hWindow, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            HWND hDlg = nullptr;
            for (DWORD waited = 0; !hDlg && waited < kTimeoutMs; waited += 20) {
                ::Sleep(20);
                hDlg = FindProcessWindow(run.ProcessId(), [](HWND hWnd) {
                    char caption[64] = {};
                    ::GetWindowTextA(hWnd, caption, sizeof(caption));
                    return std::string(caption) == "QX7XX Burn Tool";
                });
            }
            ASSERT_NE(nullptr, hDlg);
            char vid[32] = {};
            ::GetDlgItemTextA(hDlg, IDC_VID, vid, sizeof(vid));
            EXPECT_STREQ("0x0BDA", vid);
            ::PostMessageA(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            EXPECT_EQ(0u, run.WaitForExitCode());
        }
    }
}
