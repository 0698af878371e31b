// The program itself, started as separate processes: the first copy shows its
// dialog, a second copy ends at once without a window and without a message.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "configtool/DemoApp.h"
#include "tests/common/DialogDriver.h"
#include "tests/common/LongPathProgram.h"

namespace {

const DWORD kStartTimeoutMs = 60000;

// The program's path as Wine sees the build tree.
std::string SimProgramPath()
{
    std::string path = QXCONFIG_SIM_EXE;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return path[0] == '\\' ? "Z:" + path : path;
}

struct CProgram {
    PROCESS_INFORMATION pi = {};

    bool Start()
    {
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        std::string command = "\"" + SimProgramPath() + "\"";
        return ::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != FALSE;
    }
    ~CProgram()
    {
        if (pi.hProcess) {
            if (::WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) ::TerminateProcess(pi.hProcess, 1);
            ::CloseHandle(pi.hProcess);
            ::CloseHandle(pi.hThread);
        }
    }
    DWORD ExitCode() const
    {
        DWORD code = STILL_ACTIVE;
        ::GetExitCodeProcess(pi.hProcess, &code);
        return code;
    }
};

} // namespace

TEST(SingleInstance, SecondCopyEndsAtOnceWithoutAWindow)
{
    CProgram first;
    ASSERT_TRUE(first.Start()) << SimProgramPath();
    HWND hFirst = nullptr;
    for (DWORD waited = 0; !hFirst && waited < kStartTimeoutMs; waited += 50) {
        ASSERT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), ::WaitForSingleObject(first.pi.hProcess, 50)) << "the first copy ended";
        hFirst = FindProcessWindow(first.pi.dwProcessId);
    }
    ASSERT_NE(nullptr, hFirst);
    char caption[128] = {};
    ::GetWindowTextA(hFirst, caption, sizeof(caption));
    EXPECT_STREQ(QXCONFIG_MUTEX_NAME, caption);

    CProgram second;
    ASSERT_TRUE(second.Start());
    bool shownWindow = false;
    DWORD wait = WAIT_TIMEOUT;
    for (DWORD waited = 0; wait == WAIT_TIMEOUT && waited < kStartTimeoutMs; waited += 20) {
        wait = ::WaitForSingleObject(second.pi.hProcess, 20);
        if (FindProcessWindow(second.pi.dwProcessId)) shownWindow = true;
    }
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), wait);
    EXPECT_FALSE(shownWindow);
    EXPECT_EQ(0u, second.ExitCode());

    // The first copy is still there; Escape's command ends it without a question.
    EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), ::WaitForSingleObject(first.pi.hProcess, 0));
    ::PostMessageA(hFirst, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), ::WaitForSingleObject(first.pi.hProcess, kStartTimeoutMs));
    EXPECT_EQ(0u, first.ExitCode());
}

// From a folder whose path is too long for the 8-bit calls the tool, which
// needs its path only for its name, starts as from any other: its dialog is its
// first window. A second copy from there ends without a word.
TEST(SingleInstance, PathTooLongStartsTheToolAndEndsTheSecondCopySilently)
{
    CLongPathProgram first(QXCONFIG_SIM_EXE, "QxConfigLongPath");
    ASSERT_TRUE(first.Started());
    const auto tool = [](HWND hWnd) {
        char caption[128] = {};
        ::GetWindowTextA(hWnd, caption, sizeof(caption));
        return std::string(caption) != "Simulated devices";
    };
    HWND hFirst = nullptr;
    for (DWORD waited = 0; !hFirst && waited < kStartTimeoutMs; waited += 50) {
        ::Sleep(50);
        hFirst = first.Window(tool);
    }
    ASSERT_NE(nullptr, hFirst);
    char caption[128] = {};
    ::GetWindowTextA(hFirst, caption, sizeof(caption));
    EXPECT_STREQ(QXCONFIG_MUTEX_NAME, caption) << ItemText(hFirst, 0xFFFF);

    {
        CLongPathProgram second(QXCONFIG_SIM_EXE, "QxConfigLongPathAgain");
        ASSERT_TRUE(second.Started());
        EXPECT_TRUE(second.EndsSilently()) << ItemText(second.Window(), 0xFFFF);
    }

    ::PostMessageA(hFirst, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(0u, first.WaitForExitCode());
}
