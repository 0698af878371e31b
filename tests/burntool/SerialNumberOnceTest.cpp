// One serial number, one device: the advance after a verified burn that cannot
// reach the INI file, a used-up range with AutoBurn on, a number of this run
// offered again by the INI file, and the tool closed with the burned device
// still plugged in. The real dialog and worker against the simulator.
#include "tests/burntool/BurnWorkerFixture.h"

#include <functional>

#include "device/DriverInterface.h"

namespace {

const std::string kUsedUp = "The SerialNumber range is used up: the next device would get the same serial "
                            "number. \r\n\r\n Please check ini setting-[SN_StartNum].";

std::string NotAdvanced(const std::string& iniPath)
{
    return "The SerialNumber cannot be advanced: the INI file " + iniPath +
           " cannot be written, and the next device would get the same serial number. \r\n\r\n Please check ini "
           "setting-[SN_StartNum].";
}

std::string AlreadyGiven(const std::string& serial)
{
    return "The SerialNumber " + serial +
           " has already been given to a device. \r\n\r\n Please check ini setting-[SN_StartNum].";
}

} // namespace

class SerialNumberOnceTest : public BurnWorkerTest {
protected:
    // Another program holds the INI file open without sharing it.
    HANDLE HoldIni() const
    {
        const HANDLE hFile = ::CreateFileA(Path("QxBurn.ini").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_NE(INVALID_HANDLE_VALUE, hFile);
        return hFile;
    }

    // The device leaves and comes back as the next one, fresh from the factory.
    void NextDevice(int id)
    {
        UnplugDevice(id);
        sim::SetEepromImage(id, DeviceImage(""));
        PlugDevice(id);
    }

    // The thread id of the last worker; 0 when none was started.
    DWORD LastWorker() { return Dialog().m_hBurnThread ? ::GetThreadId(Dialog().m_hBurnThread) : 0; }

    // With AutoBurn on, a device present at start is burned by the timer.
    int OpenDialogAndAutoBurn()
    {
        SetIni("AutoBurn", "1");
        const int id = AddDevice();
        OpenDialog();
        EXPECT_TRUE(PumpUntil([this] { return LastWorker() != 0; }));
        EXPECT_TRUE(WaitForWorker());
        ExpectBurnEnded(true, 4);
        return id;
    }

    // Runs the dialog's timers for a while: an AutoBurn would start by then.
    void LetTimersRun() { PumpUntil([] { return false; }, 1200); }

    // Ways the INI file offers an earlier number again.
    void PutBackByHand() { SetIni("SN_StartNum", "0000001"); }
    void RestoreOlderBackup()
    {
        // A file cut short loses its VendorId: the next load puts the backup in its place.
        WriteFile("IniBackup.ini", std::string(kIniText));
        WriteFile("QxBurn.ini", std::string("[UPDATE_MAIN]\r\n"));
    }

    // A further burn of the device that fails, after a verified one: the
    // number is on the device all the same.
    void FailAnotherBurn(int)
    {
        m_bFailWrites = true;
        sim::FailRequests([this](const sim::IoctlRecord& r, int word) {
            return m_bFailWrites && r.bDirection == VENDOR_DIR_HOST_TO_DEVICE && word == EEPROM_AUDIO_OPTIONS;
        });
        Burn();
        EXPECT_EQ(std::vector<std::string>{"Fail to write EEPROM"}, Asked());
        EXPECT_FALSE(Enabled(IDC_BURN));
        EXPECT_EQ(1, Dialog().m_ctrlProgress.GetPos());
        EXPECT_TRUE(Dialog().m_bSucceeded);
        m_bFailWrites = false;
    }
    std::atomic<bool> m_bFailWrites{false};
};

// The burned device is unplugged while another program holds the INI file: the
// operator is told at once, the next device is refused rather than burned with
// the same number, and once the file is free and edited the next device gets
// the new number.
TEST_F(SerialNumberOnceTest, AdvanceThatCannotReachTheIniFileIsToldAndItsNumberRefused)
{
    const int id = OpenDialogAndAutoBurn();
    ASSERT_EQ(WithSerial(BurnImage(), "QX0000001"), sim::EepromImage(id));

    const HANDLE hHolder = HoldIni();
    UnplugDevice(id);
    EXPECT_EQ(std::vector<std::string>{NotAdvanced(Path("QxBurn.ini"))}, Asked());
    ::CloseHandle(hHolder);
    EXPECT_EQ("0000001", Ini("SN_StartNum"));
    m_questions->Clear();

    const DWORD dwBurned = LastWorker();
    NextDevice(id);
    EXPECT_EQ(std::vector<std::string>{AlreadyGiven("QX0000001")}, Asked());
    EXPECT_TRUE(Dialog().m_bConnected);
    EXPECT_FALSE(Enabled(IDC_BURN));
    LetTimersRun();
    EXPECT_EQ(dwBurned, LastWorker());
    EXPECT_EQ(DeviceImage(""), sim::EepromImage(id));

    m_questions->Clear();
    SetIni("SN_StartNum", "0000005");
    NextDevice(id);
    ASSERT_TRUE(PumpUntil([&] { return LastWorker() != dwBurned; }));
    ASSERT_TRUE(WaitForWorker());
    ExpectBurnEnded(true, 4);
    EXPECT_EQ(WithSerial(BurnImage(), "QX0000005"), sim::EepromImage(id));
    EXPECT_TRUE(Asked().empty());
}

// The range is used up and AutoBurn is on: a device plugged in while the
// operator reads that message is checked only afterwards, refused, and never
// burned with the number the message warns about; no second box opens on top.
TEST_F(SerialNumberOnceTest, UsedUpRangeBurnsNoDevicePluggedInWhileItIsTold)
{
    SetIni("SN_StartNum", "9999");
    const int id = OpenDialogAndAutoBurn();
    ASSERT_EQ(WithSerial(BurnImage(), "QX9999"), sim::EepromImage(id));
    const DWORD dwBurned = LastWorker();

    WhileNextAsked([&] {
        // On the UI thread, while the used-up message is on screen: the next
        // device comes, goes and comes again, and the timers run.
        sim::SetEepromImage(id, DeviceImage(""));
        PlugDevice(id);
        UnplugDevice(id);
        PlugDevice(id);
        LetTimersRun();
    });
    UnplugDevice(id);
    LetTimersRun();

    EXPECT_EQ((std::vector<std::string>{kUsedUp, AlreadyGiven("QX9999")}), Asked());
    EXPECT_EQ(dwBurned, LastWorker());
    EXPECT_EQ(DeviceImage(""), sim::EepromImage(id));
    EXPECT_TRUE(Dialog().m_bConnected);
    EXPECT_FALSE(Enabled(IDC_BURN));
    EXPECT_EQ("9999", Ini("SN_StartNum"));
    EXPECT_EQ("1", Ini("UpdateCount"));
}

// A number burned in this run is refused when the INI file offers it again,
// until the file gives one not yet used; RollingCode 0 gives every device the
// same number on purpose. Whatever the case, a device may be burned again, with
// its number, while it stays plugged in.
TEST_F(SerialNumberOnceTest, NumberGivenInThisRunIsRefusedUntilTheIniFileGivesANewOne)
{
    struct Case {
        const char* name;
        const char* rollingCode;
        std::function<void()> offerAgain;  // after the advance; empty: nothing
        bool refused;
    };
    const Case cases[] = {
        {"put back by hand", "1", [this] { PutBackByHand(); }, true},
        {"older backup restored", "1", [this] { RestoreOlderBackup(); }, true},
        {"RollingCode 0", "0", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        SetIni("RollingCode", c.rollingCode);
        const int id = AddDevice();
        OpenDialog();
        for (int nBurn = 1; nBurn <= 2; ++nBurn) {
            SCOPED_TRACE(nBurn);
            sim::SetEepromImage(id, DeviceImage(""));
            Burn();
            ExpectBurnEnded(true, 4);
            EXPECT_EQ(WithSerial(BurnImage(), "QX0000001"), sim::EepromImage(id));
        }
        UnplugDevice(id);
        if (c.offerAgain) c.offerAgain();
        sim::SetEepromImage(id, DeviceImage(""));
        PlugDevice(id);

        EXPECT_EQ("QX0000001", Text(IDC_NEW_SERIAL));
        EXPECT_EQ(c.refused ? std::vector<std::string>{AlreadyGiven("QX0000001")} : std::vector<std::string>{},
                  Asked());
        EXPECT_EQ(!c.refused, Enabled(IDC_BURN));
        if (!c.refused) continue;

        m_questions->Clear();
        SetIni("SN_StartNum", "0000003");
        NextDevice(id);
        EXPECT_TRUE(Asked().empty());
        Burn();
        ExpectBurnEnded(true, 4);
        EXPECT_EQ(WithSerial(BurnImage(), "QX0000003"), sim::EepromImage(id));
    }
}

// The end of a shift: the tool is closed with the last burned device still
// plugged in. Its number is counted then, once, also when a later burn of it
// failed; a device unplugged before has been counted already.
TEST_F(SerialNumberOnceTest, ClosingWithTheBurnedDevicePluggedInCountsItOnce)
{
    struct Case {
        const char* name;
        std::function<void(int id)> beforeClose;  // empty: nothing
        const char* startNum;
        const char* count;
    };
    const Case cases[] = {
        {"verified, still plugged in", nullptr, "0000002", "1"},
        {"a later burn failed", [this](int id) { FailAnotherBurn(id); }, "0000002", "1"},
        {"unplugged before", [this](int id) { UnplugDevice(id); }, "0000002", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        const int id = AddDevice();
        OpenDialog();
        Burn();
        ExpectBurnEnded(true, 4);
        if (c.beforeClose) c.beforeClose(id);
        m_questions->Clear();

        ::SendMessageA(DialogWindow(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        EXPECT_FALSE(::IsWindowVisible(DialogWindow()));
        EXPECT_TRUE(Asked().empty());
        EXPECT_EQ(c.startNum, Ini("SN_StartNum"));
        EXPECT_EQ(c.count, Ini("UpdateCount"));
        CloseDialog();
        EXPECT_EQ(c.startNum, Ini("SN_StartNum"));
        EXPECT_EQ(c.count, Ini("UpdateCount"));
    }
}

// A verified burn stays counted until its device leaves: a later burn of it
// that fails does not take the number back, and the next device gets the next one.
TEST_F(SerialNumberOnceTest, FailedBurnAfterAVerifiedOneStillAdvancesOnUnplug)
{
    const int id = AddDevice();
    OpenDialog();
    Burn();
    ExpectBurnEnded(true, 4);
    m_questions->Clear();
    FailAnotherBurn(id);
    m_questions->Clear();

    UnplugDevice(id);
    EXPECT_EQ("0000002", Ini("SN_StartNum"));
    EXPECT_EQ("1", Ini("UpdateCount"));
    NextDevice(id);
    EXPECT_TRUE(Asked().empty());
    EXPECT_EQ("QX0000002", Text(IDC_NEW_SERIAL));
    Burn();
    ExpectBurnEnded(true, 4);
    EXPECT_EQ(WithSerial(BurnImage(), "QX0000002"), sim::EepromImage(id));
}

// Closed while the INI file cannot be written: the operator is told before the
// program ends.
TEST_F(SerialNumberOnceTest, ClosingWhenTheIniFileCannotBeWrittenSaysSoFirst)
{
    AddDevice();
    OpenDialog();
    Burn();
    ExpectBurnEnded(true, 4);

    const HANDLE hHolder = HoldIni();
    bool bOpenWhileAsked = false;
    WhileNextAsked([&] { bOpenWhileAsked = ::IsWindowVisible(DialogWindow()) != FALSE; });
    ::SendMessageA(DialogWindow(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ::CloseHandle(hHolder);

    EXPECT_EQ(std::vector<std::string>{NotAdvanced(Path("QxBurn.ini"))}, Asked());
    EXPECT_TRUE(bOpenWhileAsked);
    EXPECT_FALSE(::IsWindowVisible(DialogWindow()));
    EXPECT_EQ("0000001", Ini("SN_StartNum"));
}
