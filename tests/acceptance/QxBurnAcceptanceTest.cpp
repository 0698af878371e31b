// QxBurn-sim.exe as an operator meets it: a separate process started from a
// folder holding its INI file and the image file to burn, its simulated
// device (VID 1E5A, PID 0A10, already carrying serial QX0000000) plugged in,
// and further devices unplugged and plugged in through its "Simulated
// devices" window.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

#include "burntool/QxBurnApp.h"
#include "burntool/resource.h"
#include "sim/boot/SampleImage.h"
#include "tests/acceptance/DevicesWindow.h"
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

// The line's settings: burns "LINE" and a four-digit number, stepping by 5.
const char kLineIni[] = "[UPDATE_MAIN]\r\n"
                        "VendorId=1E5A\r\n"
                        "DeviceId=0A10\r\n"
                        "AutoBurn=0\r\n"
                        "BurnfileName=line.bin\r\n"
                        "CheckSN=0\r\n"
                        "SN_Title=LINE\r\n"
                        "SN_StartNum=0042\r\n"
                        "RollingCode=5\r\n"
                        "UpdateCount=7\r\n";

// What the INI file beside the program holds now.
std::string IniValue(const CSimProgram& program, const char* key)
{
    char value[64] = {};
    ::GetPrivateProfileStringA("UPDATE_MAIN", key, "", value, sizeof(value), (program.Folder() + "QxBurn-sim.ini").c_str());
    return value;
}

const char kSeveralDevices[] = "More than one device is plugged in: none of them is burned until only one is left. "
                              "\r\n\r\n Please unplug the others.";

// The same line with AutoBurn on: a device found ready is burned 500 ms later without a click.
std::string AutoBurnIni()
{
    std::string ini = kLineIni;
    ini.replace(ini.find("AutoBurn=0"), 10, "AutoBurn=1");
    return ini;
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
    CSimProgram program;
    ASSERT_TRUE(program.StartCopy(QXBURN_SIM_EXE, {{"QxBurn-sim.ini", Bytes(kLineIni)}, {"line.bin", LineImage()}}))
        << "error " << program.StartError();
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

    // The number was recorded before the burn began and the verified burn is
    // counted: the next start offers the next number. The close box ends the
    // program without a question and writes nothing further.
    EXPECT_EQ("0047", IniValue(program, "SN_StartNum"));
    EXPECT_EQ("8", IniValue(program, "UpdateCount"));
    ::PostMessageA(hMain, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.WaitForExit(kStepTimeoutMs));
    EXPECT_EQ(0u, program.ExitCode());
    EXPECT_EQ("0047", IniValue(program, "SN_StartNum"));
    EXPECT_EQ("8", IniValue(program, "UpdateCount"));
}

namespace {

// A run of the program on the line's settings, with its main dialog and the
// "Simulated devices" window found.
class QxBurnLine : public ::testing::Test {
protected:
    // Starts the program; a message box it shows before its dialog (no
    // device found) is answered and its text kept in m_startMessage.
    void Start(const std::string& arguments = std::string(), bool expectStartMessage = false,
               const std::string& ini = kLineIni)
    {
        ASSERT_TRUE(m_program.StartCopy(QXBURN_SIM_EXE, {{"QxBurn-sim.ini", Bytes(ini)}, {"line.bin", LineImage()}},
                                        arguments))
            << "error " << m_program.StartError();
        if (expectStartMessage) m_startMessage = AnswerMessageBox(m_program.ProcessId(), kBoxCaption, IDOK);
        m_hMain = m_program.WaitForWindow(kMainCaption, kStartTimeoutMs);
        ASSERT_NE(nullptr, m_hMain) << "no main dialog";
        m_pDevices.reset(new CDevicesWindow(m_program, kStepTimeoutMs));
        ASSERT_NE(nullptr, m_pDevices->Handle()) << "no Simulated devices window";
    }

    std::string Shown(int id) const { return WindowText(Control(m_hMain, id)); }

    void PlugInAndAutoBurn(const std::string& arguments, const std::vector<std::string>& expectedMessages);
    void PlugInTwoWithAutoBurnAndUnplug(int unplugged);

    // What an operator sees meanwhile: how many burns started, the messages
    // shown (each answered OK), and whether the tip of a verified one showed.
    struct CWatched {
        int burns = 0;
        std::vector<std::string> told;
        bool verified = false;
    };
    // Counts the burns (each moves the progress bar to 1 first) and answers
    // the messages until, with bVerifiedBurn, a while after the tip of a
    // verified burn showed, or else until the tool has been quiet long
    // enough for an AutoBurn to have started.
    CWatched WatchBurns(bool bVerifiedBurn) const;

    std::string IniValue(const char* key) const { return ::IniValue(m_program, key); }

    // Presses Burn and waits for the tip of a verified burn.
    void BurnVerified()
    {
        ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(Control(m_hMain, IDC_BURN)) != FALSE; })) << "Burn stays disabled";
        Click(Control(m_hMain, IDC_BURN));
        ASSERT_TRUE(WaitUntil([&] {
            return FindVisibleWindow(m_program.ProcessId(), kTipCaption) != nullptr ||
                   FindMessageBox(m_program.ProcessId(), kBoxCaption) != nullptr;
        })) << "neither the tip nor a message showed";
        ASSERT_NE(nullptr, FindVisibleWindow(m_program.ProcessId(), kTipCaption))
            << "message shown: " << MessageBoxText(FindMessageBox(m_program.ProcessId(), kBoxCaption));
    }

    // Unplugs the selected device through the window and waits until the dialog has seen it go.
    void Unplug()
    {
        ASSERT_TRUE(m_pDevices->ClickAndSettle(IDC_SIM_UNPLUG));
        EXPECT_SHOWS("Device not found", Control(m_hMain, IDC_STATUS));
    }

    CSimProgram m_program;
    HWND m_hMain = nullptr;
    std::unique_ptr<CDevicesWindow> m_pDevices;
    std::string m_startMessage;
};

} // namespace

TEST_F(QxBurnLine, EachBurnRecordsItsNumberAndTheNextDeviceGetsTheNextOne)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ("QX0000000", RowField(m_pDevices->SelectedRow(), 2));
    ASSERT_NO_FATAL_FAILURE(BurnVerified());
    EXPECT_SHOWS("LINE0042", Control(m_hMain, IDC_DEVICE_SERIAL));

    // The number stepped by RollingCode within its width as the burn began,
    // the count rose as it was verified; the unplug changes neither.
    EXPECT_EQ("0047", IniValue("SN_StartNum"));
    EXPECT_EQ("8", IniValue("UpdateCount"));
    ASSERT_NO_FATAL_FAILURE(Unplug());
    EXPECT_EQ("0047", IniValue("SN_StartNum"));
    EXPECT_EQ("8", IniValue("UpdateCount"));
    EXPECT_SHOWS("8", Control(m_hMain, IDC_UPDATE_COUNT));
    EXPECT_EQ("unplugged", RowField(m_pDevices->Rows()[0], 3));

    // A device fresh from the factory gets the next number.
    ASSERT_TRUE(m_pDevices->ClickAndSettle(IDC_SIM_PLUG_NEW));
    EXPECT_SHOWS("Device connected", Control(m_hMain, IDC_STATUS));
    EXPECT_EQ("LINE0047", Shown(IDC_NEW_SERIAL));
    EXPECT_EQ("", Shown(IDC_DEVICE_SERIAL));
    ASSERT_EQ(2u, m_pDevices->Rows().size());
    EXPECT_EQ("no serial number", RowField(m_pDevices->SelectedRow(), 2));
    ASSERT_NO_FATAL_FAILURE(BurnVerified());
    EXPECT_SHOWS("LINE0047", Control(m_hMain, IDC_DEVICE_SERIAL));
    EXPECT_TRUE(WaitUntil([&] { return RowField(m_pDevices->SelectedRow(), 2) == "LINE0047"; }))
        << m_pDevices->SelectedRow();

    ASSERT_NO_FATAL_FAILURE(Unplug());
    EXPECT_EQ("0052", IniValue("SN_StartNum"));
    EXPECT_EQ("9", IniValue("UpdateCount"));
    EXPECT_SHOWS("9", Control(m_hMain, IDC_UPDATE_COUNT));

    // The first device, chosen in the list and plugged in again, shows what it was burned with.
    ASSERT_TRUE(m_pDevices->SelectRow(0));
    ASSERT_TRUE(m_pDevices->ClickAndSettle(IDC_SIM_PLUG_AGAIN));
    EXPECT_SHOWS("Device connected", Control(m_hMain, IDC_STATUS));
    EXPECT_SHOWS("LINE0042", Control(m_hMain, IDC_DEVICE_SERIAL));
    EXPECT_EQ("LINE0052", Shown(IDC_NEW_SERIAL));
}

// A failed burn may have put its number on the device: the number is used up
// all the same and nothing is counted; the next device gets the next number.
TEST_F(QxBurnLine, AFailedBurnUsesUpItsNumberAndCountsNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(m_pDevices->Click(IDC_SIM_FAIL_WRITES));
    EXPECT_EQ("plugged in, writes fail", RowField(m_pDevices->SelectedRow(), 3));

    Click(Control(m_hMain, IDC_BURN));
    EXPECT_EQ("Fail to write EEPROM", AnswerMessageBox(m_program.ProcessId(), kBoxCaption, IDOK));
    EXPECT_FALSE(::IsWindowEnabled(Control(m_hMain, IDC_BURN)));
    ASSERT_NO_FATAL_FAILURE(Unplug());
    EXPECT_EQ("0047", IniValue("SN_StartNum"));
    EXPECT_EQ("7", IniValue("UpdateCount"));
    EXPECT_EQ("7", Shown(IDC_UPDATE_COUNT));
    EXPECT_EQ("QX0000000", RowField(m_pDevices->Rows()[0], 2));

    // Written but not read back: it carries its number, which no other device gets.
    ASSERT_TRUE(m_pDevices->Click(IDC_SIM_FAIL_WRITES));
    ASSERT_TRUE(m_pDevices->Click(IDC_SIM_FAIL_READS));
    ASSERT_TRUE(m_pDevices->ClickAndSettle(IDC_SIM_PLUG_AGAIN));
    EXPECT_SHOWS("Device connected", Control(m_hMain, IDC_STATUS));
    EXPECT_EQ("LINE0047", Shown(IDC_NEW_SERIAL));
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(Control(m_hMain, IDC_BURN)) != FALSE; }));
    Click(Control(m_hMain, IDC_BURN));
    EXPECT_EQ("Fail to read EEPROM", AnswerMessageBox(m_program.ProcessId(), kBoxCaption, IDOK));
    EXPECT_EQ("LINE0047", RowField(m_pDevices->SelectedRow(), 2));
    ASSERT_NO_FATAL_FAILURE(Unplug());
    EXPECT_EQ("0052", IniValue("SN_StartNum"));
    EXPECT_EQ("7", IniValue("UpdateCount"));

    // A device fresh from the factory gets the next number.
    ASSERT_TRUE(m_pDevices->ClickAndSettle(IDC_SIM_PLUG_NEW));
    EXPECT_SHOWS("Device connected", Control(m_hMain, IDC_STATUS));
    EXPECT_EQ("LINE0052", Shown(IDC_NEW_SERIAL));
}

TEST_F(QxBurnLine, UnpluggingDuringABurnLeavesTheToolWorking)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Click(Control(m_hMain, IDC_BURN));
    ASSERT_TRUE(WaitUntil([&] { return ProgressPosition(Control(m_hMain, IDC_PROGRESS)) >= 1; }));
    ASSERT_TRUE(m_pDevices->Click(IDC_SIM_UNPLUG));

    // The tool drops the removal while it burns; the burn ends as the hardware lets it.
    std::string outcome;
    ASSERT_TRUE(WaitUntil([&] {
        if (FindVisibleWindow(m_program.ProcessId(), kTipCaption)) outcome = "verified";
        if (HWND hBox = FindMessageBox(m_program.ProcessId(), kBoxCaption)) outcome = MessageBoxText(hBox);
        return !outcome.empty();
    }));
    if (outcome != "verified") {
        EXPECT_TRUE(outcome == "Fail to write EEPROM" || outcome == "Fail to read EEPROM" ||
                    outcome == "Fail to compare EEPROM")
            << outcome;
        AnswerMessageBox(m_program.ProcessId(), kBoxCaption, IDOK);
    }
    ASSERT_TRUE(m_pDevices->WaitSettled());

    // Plugged in again, the device is there for the tool; its number was used
    // up as the burn began, whatever the burn came to, and once.
    ASSERT_TRUE(m_pDevices->ClickAndSettle(IDC_SIM_PLUG_AGAIN));
    EXPECT_SHOWS("Device connected", Control(m_hMain, IDC_STATUS));
    EXPECT_EQ("0047", IniValue("SN_StartNum")) << "after " << outcome;
    EXPECT_SHOWS("LINE0047", Control(m_hMain, IDC_NEW_SERIAL));
}

// The process ends without warning (a crash, Task Manager, a power cut) with
// the device still plugged in: after a verified burn, or in the middle of the
// write. The number was on record before the first word reached the device,
// so the next start offers the next one.
TEST_F(QxBurnLine, EndedWithoutWarningAfterAVerifiedBurnTheNumberIsOnRecord)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(BurnVerified());
    ASSERT_TRUE(m_program.Kill());
    EXPECT_EQ("0047", IniValue("SN_StartNum"));
    EXPECT_EQ("8", IniValue("UpdateCount"));
}

TEST_F(QxBurnLine, EndedWithoutWarningDuringTheWriteTheNumberIsOnRecord)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Click(Control(m_hMain, IDC_BURN));
    // Position 1: the image is prepared and its words are being written.
    ASSERT_TRUE(WaitUntil([&] { return ProgressPosition(Control(m_hMain, IDC_PROGRESS)) >= 1; }));
    ASSERT_TRUE(m_program.Kill());
    EXPECT_EQ("0047", IniValue("SN_StartNum"));
}

// The device comes as Windows brings a composite device: its USB device, its
// audio function and its HID function one after another, each told with
// DBT_DEVNODES_CHANGED and its interface arrival. However many of those reach
// the tool while the refused device is plugged in, the operator is told once.
TEST_F(QxBurnLine, ADeviceOfAModelNotAcceptedIsRefusedOnceAndNotBurned)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(Unplug());

    ASSERT_TRUE(m_pDevices->Choose(IDC_SIM_MODEL, "QXA561"));
    ASSERT_TRUE(m_pDevices->Click(IDC_SIM_PLUG_NEW));
    const std::string refused = "[Error String50] : *QXA561* should be *QXA510*.\r\n\r\nCannot find the device !!!";
    EXPECT_EQ(std::vector<std::string>{refused}, m_pDevices->AnswerMessagesUntilSettled(kBoxCaption));
    EXPECT_SHOWS("Device not found", Control(m_hMain, IDC_STATUS));
    EXPECT_FALSE(::IsWindowEnabled(Control(m_hMain, IDC_BURN)));
    EXPECT_EQ("QXA561", RowField(m_pDevices->SelectedRow(), 1));
    EXPECT_EQ("no serial number", RowField(m_pDevices->SelectedRow(), 2));
    EXPECT_EQ("7", IniValue("UpdateCount"));

    // Going, it is told nothing more.
    ASSERT_TRUE(m_pDevices->Click(IDC_SIM_UNPLUG));
    EXPECT_TRUE(m_pDevices->AnswerMessagesUntilSettled(kBoxCaption).empty());
}

// With AutoBurn on, plugs in a device fresh from the factory and counts the
// burns (each moves the progress bar to 1 first) until a while after the tip
// of a verified one showed, answering the messages shown meanwhile; then
// unplugs it. The serial number must advance once.
void QxBurnLine::PlugInAndAutoBurn(const std::string& arguments, const std::vector<std::string>& expectedMessages)
{
    ASSERT_NO_FATAL_FAILURE(Start("--no-device " + arguments, true, AutoBurnIni()));
    EXPECT_EQ("Cannot find the device !!!", m_startMessage);

    ASSERT_TRUE(m_pDevices->Click(IDC_SIM_PLUG_NEW));
    const CWatched watched = WatchBurns(true);
    EXPECT_EQ(expectedMessages, watched.told);
    ASSERT_TRUE(watched.verified) << "no verified burn";
    EXPECT_EQ(1, watched.burns);
    EXPECT_TRUE(m_pDevices->AnswerMessagesUntilSettled(kBoxCaption).empty());
    EXPECT_SHOWS("LINE0042", Control(m_hMain, IDC_DEVICE_SERIAL));
    EXPECT_EQ("0047", IniValue("SN_StartNum"));
    EXPECT_EQ("8", IniValue("UpdateCount"));

    // Its functions go one by one; nothing changes.
    ASSERT_NO_FATAL_FAILURE(Unplug());
    EXPECT_EQ("0047", IniValue("SN_StartNum"));
    EXPECT_EQ("8", IniValue("UpdateCount"));
    EXPECT_TRUE(m_pDevices->AnswerMessagesUntilSettled(kBoxCaption).empty());
    EXPECT_EQ("0047", IniValue("SN_StartNum"));
}

QxBurnLine::CWatched QxBurnLine::WatchBurns(bool bVerifiedBurn) const
{
    // Longer than the AutoBurn delay after a check, and than a burn's steps.
    const ULONGLONG quietMs = 3000;
    HWND hProgress = Control(m_hMain, IDC_PROGRESS);
    int last = ProgressPosition(hProgress);
    ULONGLONG tipSeen = 0, lastEvent = ::GetTickCount64();
    CWatched watched;
    WaitUntil([&] {
        for (int i = 0; i < 50; ++i) {
            const int position = ProgressPosition(hProgress);
            if (position == 1 && last != 1) {
                ++watched.burns;
                lastEvent = ::GetTickCount64();
            }
            last = position;
        }
        if (FindMessageBox(m_program.ProcessId(), kBoxCaption)) {
            watched.told.push_back(AnswerMessageBox(m_program.ProcessId(), kBoxCaption, IDOK));
            lastEvent = ::GetTickCount64();
        }
        if (!m_pDevices->Settled()) lastEvent = ::GetTickCount64();
        if (!tipSeen && FindVisibleWindow(m_program.ProcessId(), kTipCaption)) tipSeen = ::GetTickCount64();
        if (bVerifiedBurn) return tipSeen && ::GetTickCount64() - tipSeen > quietMs;
        return ::GetTickCount64() - lastEvent > quietMs;
    }, 60000);
    watched.verified = tipSeen != 0;
    return watched;
}

TEST_F(QxBurnLine, WithAutoBurnAPluggedInDeviceIsBurnedAndCountedOnce)
{
    PlugInAndAutoBurn("", {});
}

// The model check's three tries, 200 ms apart, end before a HID function a
// second behind the audio one comes: the device is checked again when the
// function comes, however Windows tells of it, and burned once; the operator
// is told nothing.
TEST_F(QxBurnLine, WithAutoBurnADeviceWhoseHidFunctionComesLateIsCheckedAgainThenBurnedOnce)
{
    PlugInAndAutoBurn("--arrival-gap=1000", {});
}

TEST_F(QxBurnLine, WithAutoBurnALateHidFunctionToldOnlyByItsInterfaceArrivalIsBurnedOnce)
{
    PlugInAndAutoBurn("--arrival-gap=1000 --notify-order=interface-only", {});
}

TEST_F(QxBurnLine, WithAutoBurnALateHidFunctionWhoseTreeChangeComesFirstIsBurnedOnce)
{
    PlugInAndAutoBurn("--arrival-gap=1000 --notify-order=before", {});
}

TEST_F(QxBurnLine, WithoutADriverNoDeviceIsFound)
{
    ASSERT_NO_FATAL_FAILURE(Start("--no-driver", true));
    EXPECT_EQ("Cannot find the device !!!", m_startMessage);
    EXPECT_EQ("Device not found", Shown(IDC_STATUS));
    EXPECT_FALSE(::IsWindowEnabled(Control(m_hMain, IDC_BURN)));
    EXPECT_EQ("plugged in", RowField(m_pDevices->SelectedRow(), 3));
}

TEST_F(QxBurnLine, StartedWithoutADeviceItWaitsForOne)
{
    ASSERT_NO_FATAL_FAILURE(Start("--no-device", true));
    EXPECT_EQ("Cannot find the device !!!", m_startMessage);
    EXPECT_EQ("Device not found", Shown(IDC_STATUS));
    EXPECT_TRUE(m_pDevices->Rows().empty());

    ASSERT_TRUE(m_pDevices->ClickAndSettle(IDC_SIM_PLUG_NEW));
    EXPECT_SHOWS("Device connected", Control(m_hMain, IDC_STATUS));
    EXPECT_EQ("LINE0042", Shown(IDC_NEW_SERIAL));
    ASSERT_NO_FATAL_FAILURE(BurnVerified());
    EXPECT_SHOWS("LINE0042", Control(m_hMain, IDC_DEVICE_SERIAL));
}

// A second device plugged in beside the first: QxBurn says why it burns
// neither; once the second is unplugged again, the first is checked afresh and
// burned, and the second keeps what it had.
TEST_F(QxBurnLine, ASecondDeviceStopsBurningUntilItIsUnpluggedAgain)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(Control(m_hMain, IDC_BURN)) != FALSE; }));

    ASSERT_TRUE(m_pDevices->Click(IDC_SIM_PLUG_NEW));
    EXPECT_EQ(kSeveralDevices, AnswerMessageBox(m_program.ProcessId(), kBoxCaption, IDOK));
    ASSERT_TRUE(m_pDevices->WaitSettled());
    EXPECT_FALSE(::IsWindowEnabled(Control(m_hMain, IDC_BURN)));
    ASSERT_EQ(2u, m_pDevices->Rows().size());

    ASSERT_TRUE(m_pDevices->ClickAndSettle(IDC_SIM_UNPLUG));
    EXPECT_EQ("unplugged", RowField(m_pDevices->SelectedRow(), 3));
    ASSERT_NO_FATAL_FAILURE(BurnVerified());
    EXPECT_TRUE(WaitUntil([&] { return RowField(m_pDevices->Rows()[0], 2) == "LINE0042"; })) << m_pDevices->Rows()[0];
    EXPECT_EQ("no serial number", RowField(m_pDevices->Rows()[1], 2));
}

// The burned device and a second one plugged in beside it: the burned one,
// chosen in the list and unplugged while the second stays, has its number
// counted once; the second is then checked as a newly plugged device and
// burned with the next number, and each keeps its own.
TEST_F(QxBurnLine, TheBurnedDeviceUnpluggedBesideASecondLeavesTheSecondTheNextNumber)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(BurnVerified());
    ASSERT_TRUE(WaitUntil([&] { return RowField(m_pDevices->Rows()[0], 2) == "LINE0042"; })) << m_pDevices->Rows()[0];

    ASSERT_TRUE(m_pDevices->Click(IDC_SIM_PLUG_NEW));
    EXPECT_EQ(std::vector<std::string>{kSeveralDevices}, m_pDevices->AnswerMessagesUntilSettled(kBoxCaption));
    EXPECT_FALSE(::IsWindowEnabled(Control(m_hMain, IDC_BURN)));

    ASSERT_TRUE(m_pDevices->SelectRow(0));
    ASSERT_TRUE(m_pDevices->Click(IDC_SIM_UNPLUG));
    EXPECT_TRUE(m_pDevices->AnswerMessagesUntilSettled(kBoxCaption).empty());
    EXPECT_EQ("unplugged", RowField(m_pDevices->Rows()[0], 3));
    EXPECT_EQ("0047", IniValue("SN_StartNum"));
    EXPECT_EQ("8", IniValue("UpdateCount"));
    EXPECT_SHOWS("8", Control(m_hMain, IDC_UPDATE_COUNT));
    EXPECT_SHOWS("Device connected", Control(m_hMain, IDC_STATUS));
    EXPECT_SHOWS("LINE0047", Control(m_hMain, IDC_NEW_SERIAL));
    EXPECT_EQ("", Shown(IDC_DEVICE_SERIAL));

    ASSERT_NO_FATAL_FAILURE(BurnVerified());
    EXPECT_TRUE(WaitUntil([&] { return RowField(m_pDevices->Rows()[1], 2) == "LINE0047"; })) << m_pDevices->Rows()[1];
    EXPECT_EQ("LINE0042", RowField(m_pDevices->Rows()[0], 2));
    EXPECT_EQ("0052", IniValue("SN_StartNum"));
    EXPECT_EQ("9", IniValue("UpdateCount"));

    // The second one goes: nothing more to count.
    ASSERT_TRUE(m_pDevices->SelectRow(1));
    ASSERT_NO_FATAL_FAILURE(Unplug());
    EXPECT_TRUE(m_pDevices->AnswerMessagesUntilSettled(kBoxCaption).empty());
    EXPECT_EQ("0052", IniValue("SN_StartNum"));
    EXPECT_EQ("9", IniValue("UpdateCount"));
}

// With AutoBurn on, two devices fresh from the factory plugged in one after
// the other, each arriving function by function: neither is burned while both
// are there, and the operator is told so once. Then the device in the row
// given is unplugged: the one left is burned once; plugged in again after the
// burned one has gone, the other gets the next number.
void QxBurnLine::PlugInTwoWithAutoBurnAndUnplug(int unplugged)
{
    const int left = 1 - unplugged;
    ASSERT_NO_FATAL_FAILURE(Start("--no-device", true, AutoBurnIni()));

    ASSERT_TRUE(m_pDevices->Click(IDC_SIM_PLUG_NEW));
    ASSERT_TRUE(m_pDevices->Click(IDC_SIM_PLUG_NEW));
    CWatched watched = WatchBurns(false);
    EXPECT_EQ(std::vector<std::string>{kSeveralDevices}, watched.told);
    EXPECT_EQ(0, watched.burns);
    ASSERT_EQ(2u, m_pDevices->Rows().size());
    EXPECT_EQ("no serial number", RowField(m_pDevices->Rows()[0], 2));
    EXPECT_EQ("no serial number", RowField(m_pDevices->Rows()[1], 2));

    ASSERT_TRUE(m_pDevices->SelectRow(unplugged));
    ASSERT_TRUE(m_pDevices->Click(IDC_SIM_UNPLUG));
    watched = WatchBurns(true);
    EXPECT_EQ(std::vector<std::string>{}, watched.told);
    ASSERT_TRUE(watched.verified) << "no verified burn";
    EXPECT_EQ(1, watched.burns);
    EXPECT_TRUE(WaitUntil([&] { return RowField(m_pDevices->Rows()[left], 2) == "LINE0042"; }))
        << m_pDevices->Rows()[left];
    EXPECT_EQ("no serial number", RowField(m_pDevices->Rows()[unplugged], 2));
    EXPECT_EQ("0047", IniValue("SN_StartNum"));

    ASSERT_TRUE(m_pDevices->SelectRow(left));
    ASSERT_NO_FATAL_FAILURE(Unplug());
    EXPECT_EQ("0047", IniValue("SN_StartNum"));
    EXPECT_EQ("8", IniValue("UpdateCount"));
    ASSERT_TRUE(m_pDevices->SelectRow(unplugged));
    ASSERT_TRUE(m_pDevices->Click(IDC_SIM_PLUG_AGAIN));
    watched = WatchBurns(true);
    EXPECT_EQ(std::vector<std::string>{}, watched.told);
    EXPECT_EQ(1, watched.burns);
    EXPECT_TRUE(WaitUntil([&] { return RowField(m_pDevices->Rows()[unplugged], 2) == "LINE0047"; }))
        << m_pDevices->Rows()[unplugged];
    EXPECT_EQ("LINE0042", RowField(m_pDevices->Rows()[left], 2));
}

TEST_F(QxBurnLine, WithAutoBurnTwoDevicesPluggedInTogetherWaitUntilTheFirstIsUnplugged)
{
    PlugInTwoWithAutoBurnAndUnplug(0);
}

TEST_F(QxBurnLine, WithAutoBurnTwoDevicesPluggedInTogetherWaitUntilTheSecondIsUnplugged)
{
    PlugInTwoWithAutoBurnAndUnplug(1);
}

// The burned device and a second one beside it, unplugged one right after the
// other, the second first: the tool checks the burned one again as the only
// one left, and it may go during that check. Its number is counted once, and
// the next device plugged in is found and gets the next number.
TEST_F(QxBurnLine, TwoDevicesUnpluggedOneRightAfterTheOtherLeaveTheNextOneFoundWithTheNextNumber)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(BurnVerified());
    ASSERT_TRUE(m_pDevices->Click(IDC_SIM_PLUG_NEW));
    EXPECT_EQ(std::vector<std::string>{kSeveralDevices}, m_pDevices->AnswerMessagesUntilSettled(kBoxCaption));

    ASSERT_TRUE(m_pDevices->Click(IDC_SIM_UNPLUG));
    ASSERT_TRUE(m_pDevices->SelectRow(0));
    ASSERT_TRUE(m_pDevices->Click(IDC_SIM_UNPLUG));
    // What the check says depends on when the burned one went: not found while
    // it was looked for, nothing once it had been checked (its own number is
    // offered to it again, which is no refusal).
    for (const std::string& told : m_pDevices->AnswerMessagesUntilSettled(kBoxCaption))
        EXPECT_EQ("Cannot find the device !!!", told);

    ASSERT_TRUE(m_pDevices->SelectRow(1));
    ASSERT_TRUE(m_pDevices->Click(IDC_SIM_PLUG_AGAIN));
    EXPECT_TRUE(m_pDevices->AnswerMessagesUntilSettled(kBoxCaption).empty());
    EXPECT_SHOWS("Device connected", Control(m_hMain, IDC_STATUS));
    EXPECT_SHOWS("LINE0047", Control(m_hMain, IDC_NEW_SERIAL));
    EXPECT_EQ("0047", IniValue("SN_StartNum"));
    EXPECT_EQ("8", IniValue("UpdateCount"));
    ASSERT_NO_FATAL_FAILURE(BurnVerified());
    EXPECT_TRUE(WaitUntil([&] { return RowField(m_pDevices->Rows()[1], 2) == "LINE0047"; })) << m_pDevices->Rows()[1];
    EXPECT_EQ("LINE0042", RowField(m_pDevices->Rows()[0], 2));
}
