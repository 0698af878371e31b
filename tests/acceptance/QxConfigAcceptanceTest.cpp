// QxConfig-sim.exe as a user meets it: a separate process whose windows are
// driven by the messages clicks and typing produce. Its simulated device
// (VID 1E5A, PID 0A10) lives inside that process, so everything from the
// first connect to the reconnect happens within one run; its "Simulated
// devices" window unplugs and varies the device.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "configtool/DemoApp.h"
#include "configtool/MiscPage.h"
#include "configtool/UsbCfgPage.h"
#include "configtool/VolumeCfgIds.h"
#include "configtool/resource.h"
#include "tests/acceptance/DevicesWindow.h"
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
    void Start(const std::string& arguments = std::string())
    {
        ASSERT_TRUE(m_program.Start(QXCONFIG_SIM_EXE, arguments))
            << QXCONFIG_SIM_EXE << ": error " << m_program.StartError();
        m_hMain = m_program.WaitForWindow(QXCONFIG_MUTEX_NAME, kStartTimeoutMs);
        ASSERT_NE(nullptr, m_hMain) << "no main dialog";
        m_pDevices.reset(new CDevicesWindow(m_program, kStepTimeoutMs));
        ASSERT_NE(nullptr, m_pDevices->Handle()) << "no Simulated devices window";
    }

    // Types the VID and PID and presses Connect.
    void PressConnect(const char* vid, const char* pid)
    {
        TypeInto(Control(m_hMain, IDC_EDIT_VID), vid);
        TypeInto(Control(m_hMain, IDC_EDIT_PID), pid);
        Click(Control(m_hMain, IDC_CONNECT));
    }

    // Types the VID and PID, presses Connect and waits for the dialog to be connected.
    void Connect(const char* vid, const char* pid)
    {
        PressConnect(vid, pid);
        ASSERT_TRUE(WaitUntil([&] {
            return IsConnected();
        })) << "not connected; message shown: "
            << MessageBoxText(FindMessageBox(m_program.ProcessId(), kBoxCaption));
    }

    HWND UsbPageControl(int id) const { return FindControlIn(m_hMain, kUsbPage, id); }

    bool IsConnected() const
    {
        return WindowText(Control(m_hMain, IDC_CONNECT)) == "Stop" && ::IsWindowEnabled(Control(m_hMain, IDC_SAVE_EEPROM));
    }
    bool IsDisconnected() const
    {
        return WindowText(Control(m_hMain, IDC_CONNECT)) == "Connect" &&
               !::IsWindowEnabled(Control(m_hMain, IDC_SAVE_EEPROM)) && ::IsWindowEnabled(Control(m_hMain, IDC_EDIT_VID));
    }

    // Presses Connect and returns the message the connect failed with.
    std::string FailingConnect(const char* vid, const char* pid)
    {
        PressConnect(vid, pid);
        return AnswerMessageBox(m_program.ProcessId(), kBoxCaption, IDOK);
    }

    void SaveWhileUnpluggedAndPluggedInAgain(const std::string& arguments);

    // Connected and working: a Save reaches the device.
    void ExpectSaveWorks()
    {
        Click(Control(m_hMain, IDC_SAVE_EEPROM));
        EXPECT_EQ(kSaved, AnswerMessageBox(m_program.ProcessId(), kBoxCaption, IDOK));
        EXPECT_TRUE(IsConnected());
    }

    CSimProgram m_program;
    HWND m_hMain = nullptr;
    std::unique_ptr<CDevicesWindow> m_pDevices;
};

std::string Joined(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& text : texts) all += "\"" + text + "\" ";
    return all;
}

} // namespace

TEST_F(QxConfigProgram, SavedProductStringIsReadBackAfterStopAndReconnect)
{
    ASSERT_NO_FATAL_FAILURE(Start());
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
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Connect("1E5A", "0A10"));

    CSimProgram second;
    ASSERT_TRUE(second.Start(QXCONFIG_SIM_EXE)) << "error " << second.StartError();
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

TEST_F(QxConfigProgram, UnpluggedDeviceDisconnectsSilentlyAndPluggingItBackWaitsForConnect)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Connect("1E5A", "0A10"));

    ASSERT_TRUE(m_pDevices->ClickAndSettle(IDC_SIM_UNPLUG));
    EXPECT_TRUE(WaitUntil([&] { return IsDisconnected(); })) << "still connected";
    EXPECT_EQ(nullptr, FindMessageBox(m_program.ProcessId(), kBoxCaption));

    // The device is back, but the dialog stopped watching when it disconnected.
    ASSERT_TRUE(m_pDevices->ClickAndSettle(IDC_SIM_PLUG_AGAIN));
    EXPECT_EQ("plugged in", RowField(m_pDevices->SelectedRow(), 3));
    EXPECT_TRUE(IsDisconnected());
    EXPECT_EQ(nullptr, FindMessageBox(m_program.ProcessId(), kBoxCaption));

    ASSERT_NO_FATAL_FAILURE(Connect("1E5A", "0A10"));
    ASSERT_TRUE(m_pDevices->Click(IDC_SIM_FAIL_WRITES));
    Click(Control(m_hMain, IDC_SAVE_EEPROM));
    EXPECT_EQ("Fail to write EEPROM", AnswerMessageBox(m_program.ProcessId(), kBoxCaption, IDOK));
    EXPECT_TRUE(IsConnected());
}

TEST_F(QxConfigProgram, MicrophoneOnlyChipDisablesThePlaybackAndSpeakerControls)
{
    ASSERT_NO_FATAL_FAILURE(Start("\"--topology=Mono Microphone\""));
    ASSERT_NO_FATAL_FAILURE(Connect("1E5A", "0A10"));

    EXPECT_SHOWS("Mono Microphone", FindControlIn(m_hMain, "Misc Config", IDC_MISC_TOPOLOGY));
    EXPECT_FALSE(::IsWindowEnabled(FindControlIn(m_hMain, "Misc Config", IDC_MISC_DAC_TERMINAL)));
    EXPECT_FALSE(::IsWindowEnabled(FindControlIn(m_hMain, "Misc Config", IDC_MISC_ADC_PROPERTY)));
    EXPECT_TRUE(::IsWindowEnabled(FindControlIn(m_hMain, "Misc Config", IDC_MISC_MIC_BOOST)));
    for (int id : {IDC_VOL_PLAYBACK_GROUP, IDC_VOL_PLAYBACK_ENABLE, IDC_VOL_PLAYBACK_MIN, IDC_VOL_PLAYBACK_MAX}) {
        EXPECT_FALSE(::IsWindowEnabled(FindControlIn(m_hMain, "Volume Config", id))) << id;
    }
    EXPECT_TRUE(::IsWindowEnabled(FindControlIn(m_hMain, "Volume Config", IDC_VOL_MIC_GROUP)));
    EXPECT_TRUE(::IsWindowEnabled(FindControlIn(m_hMain, "Volume Config", IDC_VOL_MIC_ENABLE)));
}

TEST_F(QxConfigProgram, WithoutADriverTheDeviceCannotBeFound)
{
    ASSERT_NO_FATAL_FAILURE(Start("--no-driver"));
    EXPECT_EQ("plugged in", RowField(m_pDevices->SelectedRow(), 3));
    EXPECT_EQ("Cannot find the device !!!", FailingConnect("1E5A", "0A10"));
    EXPECT_TRUE(IsDisconnected());
}

TEST_F(QxConfigProgram, StartedWithoutADeviceItConnectsToOnePluggedInLater)
{
    ASSERT_NO_FATAL_FAILURE(Start("--no-device --vid=1e5b --pid=B21"));
    EXPECT_TRUE(m_pDevices->Rows().empty());
    EXPECT_EQ("Cannot find the device !!!", FailingConnect("1E5B", "0B21"));

    // The start-up choices are what a new device is made of.
    ASSERT_TRUE(m_pDevices->ClickAndSettle(IDC_SIM_PLUG_NEW));
    EXPECT_EQ("1E5B/0B21", RowField(m_pDevices->SelectedRow(), 0));
    ASSERT_NO_FATAL_FAILURE(Connect("1E5B", "0B21"));
    EXPECT_SHOWS("1E5B", UsbPageControl(IDC_USB_VID));
    EXPECT_SHOWS("0B21", UsbPageControl(IDC_USB_PID));
}

// A second device of the same VID and PID comes; then the connected one
// leaves. The dialog disconnects as for any removal and does not go on with
// the other one until the user connects to it.
TEST_F(QxConfigProgram, ConnectedDeviceLeavingDisconnectsThoughAnotherOfTheSameIdsIsPresent)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Connect("1E5A", "0A10"));

    ASSERT_TRUE(m_pDevices->ClickAndSettle(IDC_SIM_PLUG_NEW));
    ASSERT_EQ(2u, m_pDevices->Rows().size());
    EXPECT_EQ("1E5A/0A10", RowField(m_pDevices->SelectedRow(), 0));
    EXPECT_TRUE(IsConnected());

    ASSERT_TRUE(m_pDevices->SelectRow(0));
    ASSERT_TRUE(m_pDevices->ClickAndSettle(IDC_SIM_UNPLUG));
    EXPECT_EQ("unplugged", RowField(m_pDevices->Rows()[0], 3));
    EXPECT_TRUE(WaitUntil([&] { return IsDisconnected(); })) << "still connected";
    EXPECT_EQ(nullptr, FindMessageBox(m_program.ProcessId(), kBoxCaption));

    ASSERT_NO_FATAL_FAILURE(Connect("1E5A", "0A10"));
}

// The connected device leaves while "EEPROM Empty" is on screen, which the
// dialog does not count as a removal; a device plugged in afterwards must not
// be written in its place.
TEST_F(QxConfigProgram, DeviceLeavingInsideEepromEmptyLeavesTheNextDeviceUnwritten)
{
    ASSERT_NO_FATAL_FAILURE(Start("--eeprom=empty"));
    PressConnect("1E5A", "0A10");
    ASSERT_TRUE(WaitUntil([&] { return FindMessageBox(m_program.ProcessId(), kBoxCaption) != nullptr; }));
    ASSERT_TRUE(m_pDevices->Click(IDC_SIM_UNPLUG));
    EXPECT_EQ("EEPROM Empty", AnswerMessageBox(m_program.ProcessId(), kBoxCaption, IDOK));
    ASSERT_TRUE(m_pDevices->WaitSettled());

    ASSERT_TRUE(m_pDevices->Choose(IDC_SIM_EEPROM, "Sample image"));
    ASSERT_TRUE(m_pDevices->ClickAndSettle(IDC_SIM_PLUG_NEW));
    const std::string newDevice = m_pDevices->SelectedRow();
    ASSERT_EQ("plugged in", RowField(newDevice, 3));

    Click(Control(m_hMain, IDC_SAVE_EEPROM));
    EXPECT_EQ("Fail to write EEPROM", AnswerMessageBox(m_program.ProcessId(), kBoxCaption, IDOK));
    Click(Control(m_hMain, IDC_REFRESH));
    EXPECT_EQ("All changes before save will be discarded !!!",
              AnswerMessageBox(m_program.ProcessId(), kBoxCaption, IDOK));
    EXPECT_EQ("Cannot find the device !!!", AnswerMessageBox(m_program.ProcessId(), kBoxCaption, IDOK));
    EXPECT_TRUE(WaitUntil([&] { return IsDisconnected(); })) << "still connected";
    EXPECT_EQ(newDevice, m_pDevices->SelectedRow());
}

// A QXA561, which no tool takes, plugged in after a QXA510 of the same VID and
// PID: Connect attaches the one plugged in last and reads its model, so it is
// refused and nothing is written to either.
TEST_F(QxConfigProgram, QXA561PluggedInAfterAQXA510IsRefusedAndNothingIsWritten)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const std::string first = m_pDevices->Rows()[0];
    ASSERT_TRUE(m_pDevices->Choose(IDC_SIM_MODEL, "QXA561"));
    ASSERT_TRUE(m_pDevices->Choose(IDC_SIM_EEPROM, "Empty"));
    ASSERT_TRUE(m_pDevices->ClickAndSettle(IDC_SIM_PLUG_NEW));
    const std::string second = m_pDevices->SelectedRow();
    ASSERT_EQ("QXA561", RowField(second, 1));

    EXPECT_EQ("Cannot find the device !!!", FailingConnect("1E5A", "0A10"));
    EXPECT_TRUE(WaitUntil([&] { return IsDisconnected(); })) << "still connected";
    EXPECT_EQ(nullptr, FindMessageBox(m_program.ProcessId(), kBoxCaption));
    EXPECT_EQ((std::vector<std::string>{first, second}), m_pDevices->Rows());
}

// The other way round: the QXA510 plugged in after the QXA561 is connected,
// and Save writes it and leaves the QXA561 as it was.
TEST_F(QxConfigProgram, QXA510PluggedInAfterAQXA561IsConnectedAndSaveWritesOnlyIt)
{
    ASSERT_NO_FATAL_FAILURE(Start("--model=QXA561 --eeprom=empty"));
    const std::string first = m_pDevices->Rows()[0];
    ASSERT_EQ("empty EEPROM", RowField(first, 2));
    ASSERT_TRUE(m_pDevices->Choose(IDC_SIM_MODEL, "QXA510"));
    ASSERT_TRUE(m_pDevices->Choose(IDC_SIM_EEPROM, "Sample image"));
    ASSERT_TRUE(m_pDevices->ClickAndSettle(IDC_SIM_PLUG_NEW));

    ASSERT_NO_FATAL_FAILURE(Connect("1E5A", "0A10"));
    ASSERT_NO_FATAL_FAILURE(ExpectSaveWorks());
    EXPECT_EQ(first, m_pDevices->Rows()[0]);
}

// The device's functions come a second apart, so Connect lands while only
// its USB device is there and its HID function, which tells the model, is not.
TEST_F(QxConfigProgram, ConnectDuringTheArrivalEitherConnectsOrCannotFindTheDevice)
{
    ASSERT_NO_FATAL_FAILURE(Start("--no-device --arrival-gap=1000"));
    ASSERT_TRUE(m_pDevices->Click(IDC_SIM_PLUG_NEW));
    PressConnect("1E5A", "0A10");
    ASSERT_TRUE(WaitUntil([&] { return IsConnected() || FindMessageBox(m_program.ProcessId(), kBoxCaption); }));
    const std::vector<std::string> told = m_pDevices->AnswerMessagesUntilSettled(kBoxCaption);
    if (told.empty()) {
        ASSERT_NO_FATAL_FAILURE(ExpectSaveWorks());
        return;
    }
    EXPECT_EQ(std::vector<std::string>{"Cannot find the device !!!"}, told);
    EXPECT_TRUE(IsDisconnected());
    // The device complete, Connect finds it.
    ASSERT_NO_FATAL_FAILURE(Connect("1E5A", "0A10"));
    ASSERT_NO_FATAL_FAILURE(ExpectSaveWorks());
}

// On Windows a handle to a device that was unplugged never works again, even
// once the device is back: unplugged and plugged in again while QxConfig
// writes the EEPROM, it must end attached afresh or disconnected. With its
// functions a second apart, the device is back only in part (no HID function
// yet to tell its model) when QxConfig hears its old plug went.
void QxConfigProgram::SaveWhileUnpluggedAndPluggedInAgain(const std::string& arguments)
{
    ASSERT_NO_FATAL_FAILURE(Start(arguments));
    ASSERT_NO_FATAL_FAILURE(Connect("1E5A", "0A10"));
    Click(Control(m_hMain, IDC_SAVE_EEPROM));
    ASSERT_TRUE(m_pDevices->Click(IDC_SIM_UNPLUG));
    ASSERT_TRUE(m_pDevices->Click(IDC_SIM_PLUG_AGAIN));
    const bool busyMeanwhile = FindMessageBox(m_program.ProcessId(), kBoxCaption) == nullptr;
    const std::vector<std::string> told = m_pDevices->AnswerMessagesUntilSettled(kBoxCaption);
    SCOPED_TRACE("told " + Joined(told) + (busyMeanwhile ? "" : "(the save had ended before the device came back)"));
    ASSERT_EQ(1u, told.size());
    EXPECT_TRUE(told[0] == kSaved || told[0] == "Fail to write EEPROM") << told[0];

    if (IsConnected()) {
        ASSERT_NO_FATAL_FAILURE(ExpectSaveWorks());
    } else {
        EXPECT_TRUE(IsDisconnected());
        ASSERT_NO_FATAL_FAILURE(Connect("1E5A", "0A10"));
        ASSERT_NO_FATAL_FAILURE(ExpectSaveWorks());
    }
}

TEST_F(QxConfigProgram, UnpluggedAndPluggedInAgainDuringASaveItEndsConnectedAfreshOrDisconnected)
{
    SaveWhileUnpluggedAndPluggedInAgain("");
}

TEST_F(QxConfigProgram, UnpluggedAndPluggedInAgainDuringASaveWithSlowFunctionsItEndsConnectedAfreshOrDisconnected)
{
    SaveWhileUnpluggedAndPluggedInAgain("--arrival-gap=1000");
}

TEST(QxConfigOptions, AnUnknownOptionIsRefusedWithTheListOfOptions)
{
    CSimProgram program;
    ASSERT_TRUE(program.Start(QXCONFIG_SIM_EXE, "--modle=QXA510"));
    const std::string text = AnswerMessageBox(program.ProcessId(), kBoxCaption, IDOK);
    EXPECT_EQ(0u, text.find("Unknown option: --modle=QXA510")) << text;
    for (const char* option : {"--model=NAME", "--vid=HEX", "--pid=HEX", "--topology=NAME", "--eeprom=sample|empty|PATH",
                               "--no-device", "--no-driver"}) {
        EXPECT_NE(std::string::npos, text.find(option)) << option;
    }
    EXPECT_TRUE(program.WaitForExit(kStepTimeoutMs));
    EXPECT_EQ(1u, program.ExitCode());
    EXPECT_EQ(nullptr, FindVisibleWindow(program.ProcessId(), QXCONFIG_MUTEX_NAME));
}
