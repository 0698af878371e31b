// Two devices of one VID and PID at the burn tool, as on a line with a hub or
// several fixtures: the device checked is the device burned, its removal is
// its removal whatever else is plugged in, and while more than one is present
// none is burned. Also: with CheckSN on, a device whose EEPROM cannot be read
// is refused. The real dialog and worker against the simulator.
#include "tests/burntool/BurnWorkerFixture.h"

namespace {

const std::string kSeveralDevices = "More than one device is plugged in: none of them is burned until only one is "
                                    "left. \r\n\r\n Please unplug the others.";
const std::string kSeveralDevicesStatus = "More than one device";
const std::string kSerialUnreadable =
    "The device SN cannot be read and cannot be checked. \r\n\r\n Please check ini setting-[CheckSN].";

} // namespace

class TwoDevicesTest : public BurnWorkerTest {
protected:

    // A fresh device on port 1 is checked and burned with "QX0000001"; then
    // one on port 2 comes beside it, and the operator is told once.
    void BurnOneThenPlugAnother(int& a, int& b)
    {
        a = AddFreshDevice(1);
        OpenDialog();
        Burn();
        ExpectBurnEnded(true, 4);
        b = PlugFreshDevice(2);
        EXPECT_EQ(std::vector<std::string>{kSeveralDevices}, Asked());
        m_questions->Clear();
    }

    // b, burned now, gets the next number, and a keeps the one it has.
    void BurnTheOtherWithTheNextNumber(int a, int b)
    {
        Burn();
        ExpectBurnEnded(true, 4);
        EXPECT_EQ(WithSerial(BurnImage(), "QX0000002"), sim::EepromImage(b));
        EXPECT_EQ(WithSerial(BurnImage(), "QX0000001"), sim::EepromImage(a));
    }
};

// A comes first and is checked; B comes: nothing is burned, and the operator
// is told once. B goes: A is checked afresh and burned, B stays untouched.
TEST_F(TwoDevicesTest, SecondDeviceStopsBurningUntilOneIsLeft)
{
    const int a = AddFreshDevice(1);
    OpenDialog();
    ASSERT_TRUE(Enabled(IDC_BURN));

    const int b = PlugFreshDevice(2);
    EXPECT_EQ(std::vector<std::string>{kSeveralDevices}, Asked());
    EXPECT_FALSE(Enabled(IDC_BURN));
    EXPECT_FALSE(Enabled(IDC_PROGRESS));

    m_questions->Clear();
    SetIni("SN_StartNum", "0000007");
    UnplugDevice(b);
    EXPECT_TRUE(Asked().empty());
    EXPECT_TRUE(Enabled(IDC_BURN));
    EXPECT_EQ("QX0000007", Text(IDC_NEW_SERIAL));  // read afresh, as for a new device
    Burn();
    ExpectBurnEnded(true, 4);
    EXPECT_EQ(WithSerial(BurnImage(), "QX0000007"), sim::EepromImage(a));
    EXPECT_EQ(DeviceImage(""), sim::EepromImage(b));
}

// A is burned; B comes; A goes while B stays: that is A's removal, its number
// is counted, and B is checked as a new device and burned with the next one.
TEST_F(TwoDevicesTest, RemovalOfTheBurnedDeviceCountsWhileAnotherStays)
{
    int a = 0, b = 0;
    BurnOneThenPlugAnother(a, b);

    UnplugDevice(a);
    EXPECT_EQ("0000002", Ini("SN_StartNum"));
    EXPECT_EQ("1", Ini("UpdateCount"));
    EXPECT_TRUE(Asked().empty());
    EXPECT_TRUE(Dialog().m_bConnected);
    EXPECT_EQ("QX0000002", Text(IDC_NEW_SERIAL));
    EXPECT_EQ("", Text(IDC_DEVICE_SERIAL));
    BurnTheOtherWithTheNextNumber(a, b);
}

// A is burned and B comes; B goes, and A, the only one left, is checked
// again. Its number is on it and not yet counted: offering it that number is
// burning it again, which it may be while it stays plugged in, not giving the
// number to a second device. It is counted once when A goes.
TEST_F(TwoDevicesTest, BurnedDeviceCheckedAgainAfterTheOtherWentMayBeBurnedAgain)
{
    int a = 0, b = 0;
    BurnOneThenPlugAnother(a, b);

    UnplugDevice(b);
    EXPECT_TRUE(Asked().empty());
    EXPECT_TRUE(Enabled(IDC_BURN));
    EXPECT_EQ("QX0000001", Text(IDC_NEW_SERIAL));
    Burn();
    ExpectBurnEnded(true, 4);
    EXPECT_EQ(WithSerial(BurnImage(), "QX0000001"), sim::EepromImage(a));

    UnplugDevice(a);
    EXPECT_EQ("0000002", Ini("SN_StartNum"));
    EXPECT_EQ("1", Ini("UpdateCount"));
    EXPECT_TRUE(Asked().empty());
}

// A is burned and B comes. B goes, and A, the only one left, is checked
// again, but goes itself while that check looks for it: the check ends
// without it, its number is counted, and it no longer stands in the way of
// the next device plugged in.
TEST_F(TwoDevicesTest, HeldDeviceGoneDuringItsCheckAgainHidesNoLaterDevice)
{
    int a = 0, b = 0;
    BurnOneThenPlugAnother(a, b);
    const std::wstring aPath = sim::AttachedPath();

    // A stops answering once B's removal has been seen, within the check's first pause.
    const double leaving = sim::Now() + 0.1;
    sim::FailRequests([&](const sim::IoctlRecord& r, int) { return r.time >= leaving && sim::AttachedPath() == aPath; });
    UnplugDevice(b);
    EXPECT_EQ(std::vector<std::string>{"Cannot find the device !!!"}, Asked());
    EXPECT_EQ("0000002", Ini("SN_StartNum"));
    EXPECT_EQ("1", Ini("UpdateCount"));
    sim::Unplug(a);
    m_questions->Clear();

    PlugDevice(b);
    EXPECT_TRUE(Asked().empty());
    ASSERT_EQ("Device connected", Text(IDC_STATUS));
    EXPECT_EQ("QX0000002", Text(IDC_NEW_SERIAL));
    BurnTheOtherWithTheNextNumber(a, b);
}

// A is burned and stays plugged in; B comes, and goes again, so A is checked
// again. During that check A goes while C and D come: A cannot be found, then
// several devices are plugged in, and D is unplugged while the operator reads
// that. C, the one left, is checked afterwards and gets the next number, never A's.
TEST_F(TwoDevicesTest, DeviceLeftAfterTheBurnedOneWentDuringItsCheckGetsTheNextNumber)
{
    int a = 0, b = 0;
    BurnOneThenPlugAnother(a, b);
    const std::wstring aPath = sim::AttachedPath();
    const int c = AddFreshDevice(3);
    const int d = AddFreshDevice(4);
    sim::SetPresent(c, false);
    sim::SetPresent(d, false);

    // Within the check's first pause after B's removal was seen.
    const double leaving = sim::Now() + 0.1;
    sim::FailRequests([&](const sim::IoctlRecord& r, int) {
        if (r.time < leaving || sim::AttachedPath() != aPath) return false;
        if (sim::IsPresent(a)) {
            sim::SetPresent(a, false);
            sim::SetPresent(c, true);
            sim::SetPresent(d, true);
        }
        return true;
    });
    WhileNextAsked([&] { WhileNextAsked([&] { UnplugDevice(d); }); });
    UnplugDevice(b);

    EXPECT_EQ((std::vector<std::string>{"Cannot find the device !!!", kSeveralDevices}), Asked());
    ASSERT_EQ("Device connected", Text(IDC_STATUS));
    EXPECT_EQ("QX0000002", Text(IDC_NEW_SERIAL));
    ASSERT_TRUE(Enabled(IDC_BURN));
    Burn();
    ExpectBurnEnded(true, 4);
    EXPECT_EQ(WithSerial(BurnImage(), "QX0000002"), sim::EepromImage(c));
    EXPECT_EQ(WithSerial(BurnImage(), "QX0000001"), sim::EepromImage(a));
    EXPECT_EQ(DeviceImage(""), sim::EepromImage(d));
    EXPECT_EQ("0000003", Ini("SN_StartNum"));
    EXPECT_EQ("2", Ini("UpdateCount"));
}

// With AutoBurn on, a second device comes while the first one's timer is
// still to come: the timer is gone before the operator is told, and a
// warning that arrives while that box is up waits until it is answered
// instead of opening on top of it.
TEST_F(TwoDevicesTest, SecondDeviceStopsAPendingAutoBurnAndBoxesComeOneAtATime)
{
    SetIni("AutoBurn", "1");
    AddFreshDevice(1);
    OpenDialog();
    ASSERT_TRUE(Enabled(IDC_BURN));
    AddFreshDevice(2);

    BOOL bTimerPending = TRUE;
    WhileNextAsked([&] {
        bTimerPending = ::KillTimer(DialogWindow(), IDT_AUTOBURN);
        PumpMessages();  // the warning posted meanwhile arrives
    });
    ::PostMessageA(DialogWindow(), WM_BURN_COUNT_NOT_WRITTEN, 0, 0);
    DeviceTreeChanged();
    PumpMessages();
    EXPECT_FALSE(bTimerPending);
    EXPECT_EQ((std::vector<std::string>{kSeveralDevices, CountNotAdvanced()}), Asked());
    LetDueTimersRun();
    EXPECT_EQ(0u, LastWorker());
}

// The device checked is unplugged while a warning is on screen, beside one
// that has been there all along: once the warning is answered, the change
// held meanwhile detaches the one that went, and the one left is checked at
// once, with no further change from Windows to prompt it.
TEST_F(TwoDevicesTest, DeviceLeftWhenTheCheckedOneGoesUnderAWarningIsCheckedOnceItIsAnswered)
{
    const int a = AddFreshDevice(1);
    OpenDialog();
    const int b = PlugFreshDevice(2);
    ASSERT_EQ(std::vector<std::string>{kSeveralDevices}, Asked());
    m_questions->Clear();

    WhileNextAsked([&] { UnplugDevice(a); });
    WarnCountNotAdvanced();

    EXPECT_EQ(std::vector<std::string>{CountNotAdvanced()}, Asked());
    EXPECT_TRUE(Dialog().m_bConnected);
    EXPECT_EQ("Device connected", Text(IDC_STATUS));
    EXPECT_TRUE(Enabled(IDC_BURN));
    Burn();
    ExpectBurnEnded(true, 4);
    EXPECT_EQ(WithSerial(BurnImage(), "QX0000001"), sim::EepromImage(b));
}

// With AutoBurn, two devices plugged in one after the other: neither is burned
// while both are there. Unplugged one at a time, each gets a number of its own.
TEST_F(TwoDevicesTest, AutoBurnWaitsUntilOneDeviceIsLeft)
{
    SetIni("AutoBurn", "1");
    const int a = AddFreshDevice(1);
    const int b = AddFreshDevice(2);
    sim::Unplug(a);
    sim::Unplug(b);
    OpenDialog();
    m_questions->Clear();

    PlugDevice(a);
    PlugDevice(b);
    LetDueTimersRun();
    EXPECT_EQ(std::vector<std::string>{kSeveralDevices}, Asked());
    EXPECT_EQ(0u, LastWorker());
    EXPECT_EQ(DeviceImage(""), sim::EepromImage(a));
    EXPECT_EQ(DeviceImage(""), sim::EepromImage(b));

    UnplugDevice(a);
    ASSERT_TRUE(PumpUntil([this] { return LastWorker() != 0; }));
    ASSERT_TRUE(WaitForWorker());
    ExpectBurnEnded(true, 4);
    EXPECT_EQ(WithSerial(BurnImage(), "QX0000001"), sim::EepromImage(b));
    EXPECT_EQ(DeviceImage(""), sim::EepromImage(a));

    const DWORD dwFirst = LastWorker();
    UnplugDevice(b);
    PlugDevice(a);
    ASSERT_TRUE(PumpUntil([&] { return LastWorker() != dwFirst; }));
    ASSERT_TRUE(WaitForWorker());
    ExpectBurnEnded(true, 4);
    EXPECT_EQ(WithSerial(BurnImage(), "QX0000002"), sim::EepromImage(a));
    EXPECT_EQ(std::vector<std::string>{kSeveralDevices}, Asked());
}

// Started with two devices present: whichever was checked, none is burned.
TEST_F(TwoDevicesTest, StartWithTwoDevicesBurnsNone)
{
    SetIni("AutoBurn", "1");
    const int a = AddFreshDevice(1);
    const int b = AddFreshDevice(2);
    OpenDialog();
    LetDueTimersRun();

    EXPECT_EQ(std::vector<std::string>{kSeveralDevices}, Asked());
    EXPECT_FALSE(Enabled(IDC_BURN));
    EXPECT_EQ(0u, LastWorker());
    EXPECT_EQ(DeviceImage(""), sim::EepromImage(a));
    EXPECT_EQ(DeviceImage(""), sim::EepromImage(b));
}

// An image copied from one board to another with FILE -> EEPROM gives two
// devices one USB serial number. Windows names the one plugged in second from
// its port, so each is a device of its own: while both are there none is
// burned, and once one of them goes, the one left is checked and burned, and
// the one that went is not written.
TEST_F(TwoDevicesTest, DevicesWithOneSerialNumberAreTwoDevices)
{
    for (const bool firstLeaves : {true, false}) {
        SCOPED_TRACE(firstLeaves ? "the first one leaves" : "the second one leaves");
        StartOver();
        const std::vector<BYTE> copied = DeviceImage("QX0000042");
        const int a = AddDevice(L"QXA510", copied, kVid, kPid, 1);
        sim::SetPresent(a, false);
        sim::SetPresent(a, true);  // enumerated with the serial number its EEPROM gives
        OpenDialog();
        ASSERT_TRUE(Enabled(IDC_BURN));

        const int b = AddDevice(L"QXA510", copied, kVid, kPid, 2);
        sim::SetPresent(b, false);
        PlugDevice(b);
        EXPECT_EQ(std::vector<std::string>{kSeveralDevices}, Asked());
        EXPECT_FALSE(Enabled(IDC_BURN));
        m_questions->Clear();

        const int gone = firstLeaves ? a : b;
        const int left = firstLeaves ? b : a;
        UnplugDevice(gone);
        EXPECT_TRUE(Asked().empty());
        ASSERT_TRUE(Enabled(IDC_BURN));
        EXPECT_EQ("QX0000042", Text(IDC_DEVICE_SERIAL));
        Burn();
        ExpectBurnEnded(true, 4);
        EXPECT_EQ(WithSerial(BurnImage(), "QX0000001"), sim::EepromImage(left));
        EXPECT_EQ(copied, sim::EepromImage(gone));
    }
}

// CheckSN protects a serial number only when it can be read: an EEPROM that
// cannot be read refuses the device with CheckSN on, and changes nothing with
// it off.
TEST_F(TwoDevicesTest, UnreadableEepromIsRefusedUnderCheckSN)
{
    struct Case {
        const char* name;
        int failedWord;  // the EEPROM word whose reads fail; a transfer reports its last word's
        const char* checkSN;
        bool refused;
    };
    const Case cases[] = {
        {"header unreadable", 1, "1", true},
        {"image unreadable", EEPROM_WORD_COUNT - 1, "1", true},
        {"CheckSN off", 1, "0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        SetIni("AutoBurn", "1");
        SetIni("CheckSN", c.checkSN);
        const int id = AddDevice();
        sim::FailEepromRead(c.failedWord);
        OpenDialog();

        EXPECT_EQ(c.refused ? std::vector<std::string>{kSerialUnreadable} : std::vector<std::string>{}, Asked());
        EXPECT_EQ(!c.refused, Enabled(IDC_BURN));
        EXPECT_EQ(!c.refused, ::KillTimer(DialogWindow(), IDT_AUTOBURN) != FALSE);
        EXPECT_EQ(DeviceImage(), sim::EepromImage(id));
    }
}

// A is checked; B comes (the operator is told), then C; A goes. B and C are
// still there: the status says several devices are plugged in, whichever of
// them was checked, and none is burned, not even with AutoBurn. Once C goes,
// B is checked and burned.
TEST_F(TwoDevicesTest, StatusShowsSeveralDevicesWhicheverWasChecked)
{
    SetIni("AutoBurn", "1");
    const int a = AddFreshDevice(1);
    OpenDialog();
    const int b = PlugFreshDevice(2);
    EXPECT_EQ(kSeveralDevicesStatus, Text(IDC_STATUS));
    EXPECT_EQ(RGB(255, 0, 0), TextColour(IDC_STATUS));
    const int c = PlugFreshDevice(3);
    UnplugDevice(a);
    LetDueTimersRun();

    EXPECT_EQ(std::vector<std::string>{kSeveralDevices}, Asked());
    EXPECT_EQ(kSeveralDevicesStatus, Text(IDC_STATUS));
    EXPECT_EQ(RGB(255, 0, 0), TextColour(IDC_STATUS));
    EXPECT_FALSE(Enabled(IDC_BURN));
    EXPECT_EQ(0u, LastWorker());
    for (int id : {a, b, c}) EXPECT_EQ(DeviceImage(""), sim::EepromImage(id));

    UnplugDevice(c);
    EXPECT_EQ("Device connected", Text(IDC_STATUS));
    ASSERT_TRUE(PumpUntil([this] { return LastWorker() != 0; }));
    ASSERT_TRUE(WaitForWorker());
    ExpectBurnEnded(true, 4);
    EXPECT_EQ(WithSerial(BurnImage(), "QX0000001"), sim::EepromImage(b));
    EXPECT_EQ(std::vector<std::string>{kSeveralDevices}, Asked());
}

// The several devices, none of them checked, go together while a box is on
// screen: the status says no device once the box is answered.
TEST_F(TwoDevicesTest, StatusShowsNoDeviceOnceSeveralHaveGone)
{
    const int a = AddFreshDevice(1);
    OpenDialog();
    const int b = PlugFreshDevice(2);
    const int c = PlugFreshDevice(3);
    UnplugDevice(a);
    ASSERT_EQ(kSeveralDevicesStatus, Text(IDC_STATUS));
    m_questions->Clear();

    WhileNextAsked([&] {
        UnplugDevice(b);
        UnplugDevice(c);
    });
    WarnCountNotAdvanced();
    EXPECT_EQ(std::vector<std::string>{CountNotAdvanced()}, Asked());
    EXPECT_EQ("Device not found", Text(IDC_STATUS));
    EXPECT_FALSE(Enabled(IDC_BURN));
}
