// QxBurn-sim.exe as an operator meets it: a separate process started from a
// folder holding its INI file and the image file to burn, its simulated
// device (VID 1E5A, PID 0A10, already carrying serial QX0000000) plugged in.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "burntool/QxBurnApp.h"
#include "burntool/resource.h"
#include "sim/boot/SampleImage.h"
#include "tests/acceptance/SimProgram.h"
#include "tests/acceptance/WindowDriver.h"

namespace {

const DWORD kStartTimeoutMs = 60000;

const char kMainCaption[] = "QX7XX Burn Tool";
const char kTipCaption[] = "QX7XX Burn Tool Messagebox";
const char kBoxCaption[] = "QxBurn-sim";

std::vector<BYTE> Bytes(const std::string& text)
{
    return std::vector<BYTE>(text.begin(), text.end());
}

// The prepared image differs from what the device holds in its product
// string, so the dialog shows whether the file's image reached the EEPROM.
std::vector<BYTE> LineImage()
{
    std::vector<BYTE> image = sim::SampleImage(0x1E5A, 0x0A10, "QX0000000");
    sim::PutImageString(image, EEPROM_PRODUCT_OFFSET, EEPROM_PRODUCT_SIZE, "Line Headset");
    return image;
}

int ProgressPosition(HWND hProgress)
{
    DWORD_PTR position = 0;
    ::SendMessageTimeoutA(hProgress, PBM_GETPOS, 0, 0, SMTO_ABORTIFHUNG, kStepTimeoutMs, &position);
    return static_cast<int>(position);
}

} // namespace

TEST(QxBurnProgram, BurnsTheImageFileWithTheNextSerialAndShowsTheTip)
{
    const std::string ini = "[UPDATE_MAIN]\r\n"
                            "VendorId=1E5A\r\n"
                            "DeviceId=0A10\r\n"
                            "AutoBurn=0\r\n"
                            "BurnfileName=line.bin\r\n"
                            "CheckSN=0\r\n"
                            "SN_Title=LINE\r\n"
                            "SN_StartNum=0042\r\n"
                            "RollingCode=1\r\n"
                            "UpdateCount=7\r\n";
    CSimProgram program;
    ASSERT_TRUE(program.StartCopy(QXBURN_SIM_EXE, {{"QxBurn-sim.ini", Bytes(ini)}, {"line.bin", LineImage()}}));
    HWND hMain = program.WaitForWindow(kMainCaption, kStartTimeoutMs);
    ASSERT_NE(nullptr, hMain) << "no main dialog";

    // The device was checked before the dialog showed; the INI file's settings are on display.
    EXPECT_EQ("Device connected", WindowText(Control(hMain, IDC_STATUS)));
    EXPECT_EQ("0x1E5A", WindowText(Control(hMain, IDC_VID)));
    EXPECT_EQ("0x0A10", WindowText(Control(hMain, IDC_PID)));
    EXPECT_EQ("QX0000000", WindowText(Control(hMain, IDC_DEVICE_SERIAL)));
    EXPECT_EQ("LINE0042", WindowText(Control(hMain, IDC_NEW_SERIAL)));
    EXPECT_EQ("USB Audio Device", WindowText(Control(hMain, IDC_PRODUCT)));
    EXPECT_EQ("7", WindowText(Control(hMain, IDC_UPDATE_COUNT)));
    ASSERT_TRUE(::IsWindowEnabled(Control(hMain, IDC_BURN)));
    EXPECT_EQ(nullptr, FindVisibleWindow(program.ProcessId(), kTipCaption));

    Click(Control(hMain, IDC_BURN));
    HWND hTip = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        hTip = FindVisibleWindow(program.ProcessId(), kTipCaption);
        return hTip != nullptr || FindMessageBox(program.ProcessId(), kBoxCaption) != nullptr;
    })) << "neither the tip nor a message showed";
    ASSERT_NE(nullptr, hTip) << "message shown: " << MessageBoxText(FindMessageBox(program.ProcessId(), kBoxCaption));
    EXPECT_EQ("Please un-plug and re-plug the USB device for the changes to take effect !!!",
              WindowText(Control(hTip, IDC_TIP_REPLUG)));

    EXPECT_EQ(4, ProgressPosition(Control(hMain, IDC_PROGRESS)));
    EXPECT_EQ("Device connected", WindowText(Control(hMain, IDC_STATUS)));
    // After the burn the dialog reads the strings back from the EEPROM.
    EXPECT_SHOWS("LINE0042", Control(hMain, IDC_DEVICE_SERIAL));
    EXPECT_SHOWS("Line Headset", Control(hMain, IDC_PRODUCT));
    EXPECT_TRUE(::IsWindowEnabled(Control(hMain, IDC_BURN)));

    // The close box ends the program without a question.
    ::PostMessageA(hMain, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.WaitForExit(kStepTimeoutMs));
    EXPECT_EQ(0u, program.ExitCode());
}
