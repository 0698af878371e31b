// The program itself, QxBurn-sim.exe, started as a separate process: while
// another copy holds the tool's mutex it ends at once, without a window or a
// message; once the mutex is free it shows its dialog.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "burntool/QxBurnApp.h"
#include "tests/common/DialogDriver.h"

namespace {

const DWORD kTimeoutMs = 60000;

class CSimProgram {
public:
    CSimProgram()
    {
        std::string command = QXBURN_SIM_EXE;
        for (char& c : command) {
            if (c == '/') c = '\\';
        }
        // Wine sees the build tree through drive Z:.
        if (command[0] == '\\') command = "Z:" + command;
        command = "\"" + command + "\"";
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

    std::string WindowCaption() const
    {
        char caption[128] = {};
        if (m_hWindow) ::GetWindowTextA(m_hWindow, caption, sizeof(caption));
        return caption;
    }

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
