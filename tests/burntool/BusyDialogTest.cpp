// Nothing that happens while the burn dialog is busy is lost: a device swapped
// while a box, a check or a burn keeps the dialog busy is looked at once it
// is free, a refusal is told once per plug, boxes come one at a time, and a
// device that left without a word never hands its number to the one that
// takes its port. The real dialog and worker against the simulator.
#include "tests/burntool/BurnWorkerFixture.h"

#include <atomic>
#include <functional>

#include "device/DriverInterface.h"
#include "device/EepromFormat.h"

namespace {

const std::string kCannotFind = "Cannot find the device !!!";
const std::string kSeveralDevices = "More than one device is plugged in: none of them is burned until only one is "
                                    "left. \r\n\r\n Please unplug the others.";
const std::string kSerialExists =
    "The device SN already exists and cannot be updated. \r\n\r\n Please check ini setting-[CheckSN].";
const std::string kFileInvalid = "BIN file is invalid.\r\n\r\n Please check ini setting-[BurnfileName].";
const std::string kFileSizeWrong = "BIN filesize must be 102 BYTE.\r\n\r\n Please check ini setting-[BurnfileName].";

std::string WrongModel(const std::string& model)
{
    return "[Error String50] : *" + model + "* should be *QXA510*.\r\n\r\n" + kCannotFind;
}

} // namespace

class BusyDialogTest : public BurnWorkerTest {
protected:
    // The device leaves with no word but a change of the device tree, as when
    // the dialog could not register for its interfaces.
    void UnplugSilently(int id)
    {
        sim::SetPresent(id, false);
        DeviceTreeChanged();
    }
};

// Under every kind of box the device is unplugged and a fresh one plugged
// into another port: once the box is answered the window shows the fresh
// device, checked as if just plugged in, and it is burned with the number
// the INI file offers then.
TEST_F(BusyDialogTest, DeviceSwappedUnderAnyBoxIsCheckedOnceItIsAnswered)
{
    struct Case {
        const char* name;
        std::string box;                      // the box under which the swap happens
        std::function<int()> setUp;           // before the dialog opens: the first device (0: none)
        std::function<void()> raise;          // brings the box up, once the dialog is open; null: it comes at start
        std::function<void()> mend;           // under the box, besides the swap
        const char* offered;                  // the number the fresh device is offered
        int freshPort = 2;                    // where the fresh device is plugged in
    };
    HANDLE hHolder = INVALID_HANDLE_VALUE;
    int first = 0;
    int third = 0;
    // The first device's EEPROM fails until it is swapped.
    std::atomic<bool> bFailing{false};
    const auto failWord = [&](BYTE direction, int failedWord) {
        bFailing = true;
        sim::FailRequests([&bFailing, direction, failedWord](const sim::IoctlRecord& r, int word) {
            return bFailing && r.bDirection == direction && word == failedWord;
        });
    };
    const auto burn = [this] {
        Click(IDC_BURN);
        ASSERT_TRUE(WaitForWorker());
    };
    const auto plain = [] { return AddDevice(L"QXA510", DeviceImage("")); };
    const std::string iniPath = "%INI%";
    const Case cases[] = {
        {"the number cannot be recorded",
         "The SerialNumber QX0000001 cannot be recorded as used in the INI file %INI%, so nothing has been burned. "
         "\r\n\r\n Please check ini setting-[SN_StartNum].",
         plain,
         [&] {
             hHolder = HoldIni();
             burn();
         },
         [&] {
             ::CloseHandle(hHolder);
             hHolder = INVALID_HANDLE_VALUE;
         },
         "QX0000001"},
        {"the device SN exists", kSerialExists,
         [this] {
             SetIni("CheckSN", "1");
             return AddDevice();
         },
         nullptr, nullptr, "QX0000001"},
        {"the number was given already",
         "The SerialNumber QX0000001 has already been given to a device. \r\n\r\n Please check ini "
         "setting-[SN_StartNum].",
         plain,
         [&] {
             burn();
             UnplugDevice(first);
             SetIni("SN_StartNum", "0000001");
             sim::SetEepromImage(first, DeviceImage(""));
             PlugDevice(first);
         },
         [this] { SetIni("SN_StartNum", "0000005"); }, "QX0000005"},
        {"no device at start", kCannotFind, [] { return 0; }, nullptr, nullptr, "QX0000001"},
        {"a refused model", WrongModel("QXA561"), [] { return AddDevice(L"QXA561"); }, nullptr, nullptr,
         "QX0000001"},
        // Neither has a USB serial number: the fresh one comes under the refused one's paths.
        {"a refused model, on its own port", WrongModel("QXA561"),
         [] { return AddDevice(L"QXA561", DeviceImage("")); }, nullptr, nullptr, "QX0000001", 1},
        {"several devices", kSeveralDevices, plain,
         [&] {
             third = AddFreshDevice(3);
             DeviceTreeChanged();
         },
         [&] { UnplugDevice(third); }, "QX0000001"},
        {"the image file is missing", kFileInvalid, plain,
         [&] {
             ::DeleteFileA(Path(kImageName).c_str());
             burn();
         },
         [this] { WriteFile(kImageName, BurnImage()); }, "QX0000001"},
        // The worker holds the file it reads until its message is answered;
        // the INI file names the right one meanwhile.
        {"the image file has a wrong size", kFileSizeWrong,
         [&] {
             std::vector<BYTE> shortImage = BurnImage();
             shortImage.pop_back();
             WriteFile("short.bin", shortImage);
             SetIni("BurnfileName", "short.bin");
             return plain();
         },
         burn,
         [this] { SetIni("BurnfileName", kImageName); }, "QX0000001"},
        {"the write fails", "Fail to write EEPROM", plain,
         [&] {
             failWord(VENDOR_DIR_HOST_TO_DEVICE, EEPROM_WORD_COUNT - 1);
             burn();
         },
         nullptr, "QX0000002"},
        {"the read-back fails", "Fail to read EEPROM", plain,
         [&] {
             failWord(VENDOR_DIR_DEVICE_TO_HOST, EEPROM_WORD_COUNT - 1);
             burn();
         },
         nullptr, "QX0000002"},
        {"the compare fails", "Fail to compare EEPROM", plain,
         [&] {
             failWord(VENDOR_DIR_HOST_TO_DEVICE, EEPROM_SERIAL);
             burn();
         },
         nullptr, "QX0000002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        bFailing = false;
        first = c.setUp();
        int fresh = 0;
        WhileNextAsked([&] {
            bFailing = false;
            if (first) UnplugDevice(first);
            fresh = PlugFreshDevice(c.freshPort);
            if (c.mend) c.mend();
        });
        OpenDialog();
        if (c.raise) c.raise();
        PumpMessages();

        std::string box = c.box;
        const size_t at = box.find(iniPath);
        if (at != std::string::npos) box.replace(at, iniPath.size(), Path("QxBurn.ini"));
        EXPECT_EQ(std::vector<std::string>{box}, Asked());
        ASSERT_NE(0, fresh);
        EXPECT_TRUE(Dialog().m_bConnected);
        EXPECT_EQ("Device connected", Text(IDC_STATUS));
        EXPECT_EQ("", Text(IDC_DEVICE_SERIAL));
        EXPECT_EQ(c.offered, Text(IDC_NEW_SERIAL));
        ASSERT_TRUE(Enabled(IDC_BURN));

        m_questions->Clear();
        Burn();
        ExpectBurnEnded(true, 4);
        EXPECT_EQ(WithSerial(BurnImage(), c.offered), sim::EepromImage(fresh));
        EXPECT_TRUE(Asked().empty());
    }
}

// A refused model is told once, in whichever order Windows tells of its
// functions, and not again while it stays plugged in, however many other
// changes come or however long it stays.
TEST_F(BusyDialogTest, RefusedModelIsToldOncePerPlugInAnyNotificationOrder)
{
    const sim::NotifyOrder orders[] = {sim::NotifyOrder::AfterListed, sim::NotifyOrder::BeforeListed,
                                       sim::NotifyOrder::InterfaceOnly};
    for (sim::NotifyOrder order : orders) {
        SCOPED_TRACE(static_cast<int>(order));
        StartOver();
        const int id = AddDevice(L"QXA561");
        sim::SetPresent(id, false);
        OpenDialog();
        m_questions->Clear();

        sim::PlugTimings timings;
        timings.order = order;
        sim::Plug(id, timings);
        PumpMessages();
        DeviceTreeChanged();
        sim::Advance(LATE_FUNCTION_WAIT_MS / 1000.0);
        ::SendMessageA(DialogWindow(), WM_TIMER, IDT_LATE_FUNCTION, 0);
        DeviceTreeChanged();
        PumpMessages();
        EXPECT_EQ(std::vector<std::string>{WrongModel("QXA561")}, Asked());
        EXPECT_FALSE(Dialog().m_bConnected);

        // A good device plugged in beside it is not kept waiting behind a second box.
        m_questions->Clear();
        UnplugDevice(id);
        const int good = PlugFreshDevice(2);
        EXPECT_TRUE(Asked().empty());
        EXPECT_TRUE(Dialog().m_bConnected);
        EXPECT_EQ(DeviceImage(""), sim::EepromImage(good));
    }
}

// A worker's box and a second device plugged in under it: the several-devices
// box waits until the worker's has been answered, never on top of it.
TEST_F(BusyDialogTest, WorkerBoxAndASecondDeviceComeOneAtATime)
{
    const int a = AddFreshDevice(1);
    OpenDialog();
    sim::FailEepromWrite(EEPROM_WORD_COUNT - 1);
    std::vector<std::string> askedUnderTheBox;
    WhileNextAsked([&] {
        PlugFreshDevice(2);
        askedUnderTheBox = Asked();
    });
    Burn();
    PumpMessages();

    EXPECT_TRUE(askedUnderTheBox.empty());
    EXPECT_EQ((std::vector<std::string>{"Fail to write EEPROM", kSeveralDevices}), Asked());
    EXPECT_FALSE(Enabled(IDC_BURN));
    (void)a;
}

// A burned device leaves with no word but a change of the device tree, and a
// fresh one without a USB serial number takes its port, under its very
// interface paths: the fresh one is offered, and burned with, the next number.
// Likewise when it leaves while a box keeps the dialog busy.
TEST_F(BusyDialogTest, DeviceThatLeftSilentlyTakesItsNumberAlong)
{
    for (bool bUnderABox : {false, true}) {
        SCOPED_TRACE(bUnderABox ? "under a box" : "while idle");
        StartOver();
        const int a = AddFreshDevice(1);
        OpenDialog();
        Burn();
        ExpectBurnEnded(true, 4);
        ASSERT_EQ(WithSerial(BurnImage(), "QX0000001"), sim::EepromImage(a));
        m_questions->Clear();

        int b = 0;
        // All of its functions are there by the time the dialog hears of it.
        const auto swap = [&] {
            UnplugSilently(a);
            b = AddFreshDevice(1);
            DeviceTreeChanged();
        };
        if (bUnderABox) {
            WhileNextAsked(swap);
            WarnCountNotAdvanced();
        } else {
            swap();
        }
        PumpMessages();

        ASSERT_TRUE(Dialog().m_bConnected);
        EXPECT_EQ("QX0000002", Text(IDC_NEW_SERIAL));
        Burn();
        ExpectBurnEnded(true, 4);
        EXPECT_EQ(WithSerial(BurnImage(), "QX0000002"), sim::EepromImage(b));
        EXPECT_EQ("0000003", Ini("SN_StartNum"));
    }
}

// A device refused for its serial number is told so once while it stays
// plugged in, though it is checked again each time a second device comes
// and goes beside it; once it has been taken in between, being refused
// again is news, and is told.
TEST_F(BusyDialogTest, RefusalIsToldOncePerPlugUntilTheDeviceIsTaken)
{
    SetIni("CheckSN", "1");
    AddDevice();  // its EEPROM carries a serial number
    OpenDialog();
    const auto secondComesAndGoes = [this] {
        const int other = PlugFreshDevice(2);
        UnplugDevice(other);
    };

    secondComesAndGoes();
    EXPECT_EQ((std::vector<std::string>{kSerialExists, kSeveralDevices}), Asked());
    EXPECT_FALSE(Enabled(IDC_BURN));

    m_questions->Clear();
    SetIni("CheckSN", "0");
    secondComesAndGoes();
    EXPECT_EQ(std::vector<std::string>{kSeveralDevices}, Asked());
    EXPECT_TRUE(Enabled(IDC_BURN));

    m_questions->Clear();
    SetIni("CheckSN", "1");
    secondComesAndGoes();
    EXPECT_EQ((std::vector<std::string>{kSeveralDevices, kSerialExists}), Asked());
    EXPECT_FALSE(Enabled(IDC_BURN));
}

// Devices come and go while the several-devices box, shown in the middle of
// a look at the devices, is on screen: once it is answered the devices left
// are looked at, the window shows them, and the operator is told only once.
TEST_F(BusyDialogTest, DevicesChangedUnderTheSeveralDevicesBoxAreLookedAtOnceItIsAnswered)
{
    struct Case {
        const char* name;
        bool unplugFirst, unplugSecond, plugThird;
        const char* status;
        bool burnable;
    };
    const Case cases[] = {
        {"the second goes", false, true, false, "Device connected", true},
        {"the first goes", true, false, false, "Device connected", true},
        {"both go", true, true, false, "Device not found", false},
        {"the first goes and a third comes", true, false, true, "More than one device", false},
        {"the second goes and a third comes", false, true, true, "More than one device", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        const int first = AddFreshDevice(1);
        OpenDialog();
        const int second = AddFreshDevice(2);
        sim::SetPresent(second, false);
        WhileNextAsked([&] {
            if (c.unplugFirst) UnplugDevice(first);
            if (c.unplugSecond) UnplugDevice(second);
            if (c.plugThird) PlugFreshDevice(3);
        });
        PlugDevice(second);
        PumpMessages();

        EXPECT_EQ(std::vector<std::string>{kSeveralDevices}, Asked());
        EXPECT_EQ(c.status, Text(IDC_STATUS));
        EXPECT_EQ(c.burnable, Enabled(IDC_BURN));
    }
}
