// QxConfig-sim.exe as a user meets it: a separate process whose windows are
// driven by the messages clicks and typing produce. Its simulated device
// (VID 1E5A, PID 0A10) lives inside that process, so everything from the
// first connect to the reconnect happens within one run.
#include <gtest/gtest.h>

#include <windows.h>

#include "configtool/DemoApp.h"
#include "configtool/UsbCfgPage.h"
#include "configtool/resource.h"
#include "tests/acceptance/SimProgram.h"
#include "tests/acceptance/WindowDriver.h"

namespace {

// The first start in a fresh Wine prefix takes a while.
const DWORD kStartTimeoutMs = 60000;

// Message boxes carry the program's file name as their caption.
const char kBoxCaption[] = "QxConfig-sim";
const char kUsbPage[] = "USB Config";

const char kSaved[] =
    "Save into EEPROM completely.\n\nPlease un-plug and re-plug the USB device for the changes to take effect !!!";

class QxConfigProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_program.Start(QXCONFIG_SIM_EXE)) << QXCONFIG_SIM_EXE;
        m_hMain = m_program.WaitForWindow(QXCONFIG_MUTEX_NAME, kStartTimeoutMs);
        ASSERT_NE(nullptr, m_hMain) << "no main dialog";
    }

    // Types the VID and PID, presses Connect and waits for the dialog to be connected.
    void Connect(const char* vid, const char* pid)
    {
        TypeInto(Control(m_hMain, IDC_EDIT_VID), vid);
        TypeInto(Control(m_hMain, IDC_EDIT_PID), pid);
        Click(Control(m_hMain, IDC_CONNECT));
        ASSERT_TRUE(WaitUntil([&] {
            return WindowText(Control(m_hMain, IDC_CONNECT)) == "Stop" && ::IsWindowEnabled(Control(m_hMain, IDC_SAVE_EEPROM));
        })) << "not connected; message shown: "
            << MessageBoxText(FindMessageBox(m_program.ProcessId(), kBoxCaption));
    }

    HWND UsbPageControl(int id) const { return FindControlIn(m_hMain, kUsbPage, id); }

    CSimProgram m_program;
    HWND m_hMain = nullptr;
};

} // namespace

TEST_F(QxConfigProgram, SavedProductStringIsReadBackAfterStopAndReconnect)
{
    ASSERT_NO_FATAL_FAILURE(Connect("1E5A", "0A10"));
    HWND hProduct = UsbPageControl(IDC_USB_PRODUCT);
    ASSERT_NE(nullptr, hProduct);
    // The pages fill from the image just after the buttons come alive.
    EXPECT_SHOWS("1E5A", UsbPageControl(IDC_USB_VID));
    EXPECT_SHOWS("0A10", UsbPageControl(IDC_USB_PID));
    EXPECT_SHOWS("USB Audio Device", hProduct);

    TypeInto(hProduct, "Line Test Headset");
    Click(Control(m_hMain, IDC_SAVE_EEPROM));
    EXPECT_EQ(kSaved, AnswerMessageBox(m_program.ProcessId(), kBoxCaption, IDOK));

    Click(Control(m_hMain, IDC_CONNECT));
    EXPECT_EQ("Stop the connection without further saving ?",
              AnswerMessageBox(m_program.ProcessId(), kBoxCaption, IDOK));
    EXPECT_TRUE(WaitUntil([&] {
        return WindowText(Control(m_hMain, IDC_CONNECT)) == "Connect" && !::IsWindowEnabled(Control(m_hMain, IDC_SAVE_EEPROM));
    })) << "still connected";

    // What the edit shows after the reconnect must come from the device, not
    // from what the page still held.
    TypeInto(hProduct, "stale text");
    ASSERT_NO_FATAL_FAILURE(Connect("1E5A", "0A10"));
    EXPECT_SHOWS("Line Test Headset", hProduct);
    EXPECT_SHOWS("Talvex Electronics Inc.", UsbPageControl(IDC_USB_MANUFACTURER));

    // Closing asks first; on OK the program ends normally.
    ::PostMessageA(m_hMain, WM_CLOSE, 0, 0);
    EXPECT_EQ("Exit the configuration tool without further saving ?",
              AnswerMessageBox(m_program.ProcessId(), kBoxCaption, IDOK));
    EXPECT_TRUE(m_program.WaitForExit(kStepTimeoutMs));
    EXPECT_EQ(0u, m_program.ExitCode());
}

TEST_F(QxConfigProgram, SecondStartWhileRunningEndsWithoutAWindow)
{
    ASSERT_NO_FATAL_FAILURE(Connect("1E5A", "0A10"));

    CSimProgram second;
    ASSERT_TRUE(second.Start(QXCONFIG_SIM_EXE));
    bool shownWindow = false;
    EXPECT_TRUE(WaitUntil(
        [&] {
            shownWindow = shownWindow || FindVisibleWindow(second.ProcessId(), nullptr) != nullptr;
            return !second.IsRunning();
        },
        kStartTimeoutMs));
    EXPECT_FALSE(shownWindow);
    EXPECT_EQ(0u, second.ExitCode());

    // The first run goes on undisturbed and still connected.
    EXPECT_TRUE(m_program.IsRunning());
    EXPECT_EQ("Stop", WindowText(Control(m_hMain, IDC_CONNECT)));
}
