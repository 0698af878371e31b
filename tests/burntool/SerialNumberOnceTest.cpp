// One serial number, one device: a number is recorded as used before its burn
// writes a word, and when that cannot be done nothing is burned; a number
// recorded in this run and offered again by the INI file is refused; a
// verified burn whose count cannot be written is told. The real dialog and
// worker against the simulator.
#include "tests/burntool/BurnWorkerFixture.h"
#include "tests/burntool/ProfileWrites.h"

#include <functional>
#include <memory>

#include "device/DriverInterface.h"

namespace {

std::string UsedUp(const std::string& serial)
{
    return "The SerialNumber " + serial +
           " is the last number of the range of SN_StartNum and cannot be recorded as used, so nothing has been "
           "burned. \r\n\r\n Please check ini setting-[SN_StartNum].";
}

std::string ChangedByHand(const std::string& serial, const std::string& iniPath)
{
    return "The SerialNumber " + serial + " has been changed by hand in the INI file " + iniPath +
           " since the device was checked, so nothing has been burned. The device is checked again with the new "
           "number. \r\n\r\n Please check ini setting-[SN_StartNum].";
}

std::string NotRecorded(const std::string& serial, const std::string& iniPath)
{
    return "The SerialNumber " + serial + " cannot be recorded as used in the INI file " + iniPath +
           ", so nothing has been burned. \r\n\r\n Please check ini setting-[SN_StartNum].";
}

std::string AlreadyGiven(const std::string& serial)
{
    return "The SerialNumber " + serial +
           " has already been given to a device. \r\n\r\n Please check ini setting-[SN_StartNum].";
}

} // namespace

class SerialNumberOnceTest : public BurnWorkerTest {
protected:
    // The device leaves and comes back as the next one, fresh from the factory.
    void NextDevice(int id)
    {
        UnplugDevice(id);
        sim::SetEepromImage(id, DeviceImage(""));
        PlugDevice(id);
    }

    // Ways the INI file offers an earlier number again.
    void PutBackByHand() { SetIni("SN_StartNum", "0000001"); }
    void RestoreOlderBackup()
    {
        // A file cut short loses its VendorId: the next load puts the backup in its place.
        WriteFile("IniBackup.ini", std::string(kIniText));
        WriteFile("QxBurn.ini", std::string("[UPDATE_MAIN]\r\n"));
    }
};

// The number cannot be recorded as used: another program holds the INI file,
// a write claims a success the file does not show, or the number is the last
// of its range. With AutoBurn on, the operator is told once, nothing is
// written to the device, and neither Burn nor the timer tries again. Once the
// file takes the number, the next device is burned.
TEST_F(SerialNumberOnceTest, NumberThatCannotBeRecordedIsNeverBurned)
{
    struct Case {
        const char* name;
        const char* startNum;
        bool hold;
        bool lose;
        std::string message;     // with the INI file's path for %s
        const char* afterwards;  // SN_StartNum set once freed; null: as it is
        const char* burned;
    };
    const Case cases[] = {
        {"held without sharing", "0000001", true, false, NotRecorded("QX0000001", "%s"), nullptr, "QX0000001"},
        {"write lost", "0000001", false, true, NotRecorded("QX0000001", "%s"), nullptr, "QX0000001"},
        {"range used up", "9999", false, false, UsedUp("QX9999"), "0005", "QX0005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        SetIni("AutoBurn", "1");
        SetIni("SN_StartNum", c.startNum);
        const int id = AddDevice();
        std::unique_ptr<CScopedProfileWrites> pLose(c.lose ? new CScopedProfileWrites(nullptr, "SN_StartNum") : nullptr);
        OpenDialog();
        // Held once the settings are read (a file held so reads as empty), before the timer comes due.
        const HANDLE hHolder = c.hold ? HoldIni() : INVALID_HANDLE_VALUE;
        ASSERT_TRUE(PumpUntil([this] { return LastWorker() != 0; }));
        ASSERT_TRUE(WaitForWorker());
        const DWORD dwWorker = LastWorker();
        LetDueTimersRun();
        if (hHolder != INVALID_HANDLE_VALUE) ::CloseHandle(hHolder);
        pLose.reset();

        std::string message = c.message;
        const size_t at = message.find("%s");
        if (at != std::string::npos) message.replace(at, 2, Path("QxBurn.ini"));
        EXPECT_EQ(std::vector<std::string>{message}, Asked());
        EXPECT_EQ(dwWorker, LastWorker());
        EXPECT_TRUE(WrittenWords().empty());
        EXPECT_EQ(DeviceImage(), sim::EepromImage(id));
        EXPECT_FALSE(Enabled(IDC_BURN));
        EXPECT_EQ(c.startNum, Ini("SN_StartNum"));
        EXPECT_EQ("0", Ini("UpdateCount"));

        m_questions->Clear();
        if (c.afterwards) SetIni("SN_StartNum", c.afterwards);
        NextDevice(id);
        ASSERT_TRUE(PumpUntil([&] { return LastWorker() != dwWorker; }));
        ASSERT_TRUE(WaitForWorker());
        ExpectBurnEnded(true, 4);
        EXPECT_EQ(WithSerial(BurnImage(), c.burned), sim::EepromImage(id));
        EXPECT_TRUE(Asked().empty());
    }
}

// SN_StartNum edited by hand after the device was checked: the burn records
// nothing and writes nothing, says so, and the same device, still plugged
// in, is checked again at once with the file's number and burned with it.
TEST_F(SerialNumberOnceTest, NumberChangedByHandSinceTheCheckChecksTheDeviceAgain)
{
    SetIni("AutoBurn", "1");
    const int id = AddDevice(L"QXA510", DeviceImage(""));
    OpenDialog();
    SetIni("SN_StartNum", "0000100");
    ASSERT_TRUE(PumpUntil([this] { return LastWorker() != 0; }));
    ASSERT_TRUE(WaitForWorker());
    const DWORD dwRefused = LastWorker();
    EXPECT_EQ(std::vector<std::string>{ChangedByHand("QX0000001", Path("QxBurn.ini"))}, Asked());

    // No re-plug: the next burn is the one with the file's number.
    ASSERT_TRUE(PumpUntil([&] { return LastWorker() != dwRefused; }));
    ASSERT_TRUE(WaitForWorker());
    ExpectBurnEnded(true, 4);
    EXPECT_EQ(WithSerial(BurnImage(), "QX0000100"), sim::EepromImage(id));
    EXPECT_EQ("0000101", Ini("SN_StartNum"));
    EXPECT_EQ(std::vector<std::string>{ChangedByHand("QX0000001", Path("QxBurn.ini"))}, Asked());
}

// A number recorded in this run is refused when the INI file offers it again,
// whatever its burn came to, until the file gives one not yet used;
// RollingCode 0 records nothing and refuses nothing. Whatever the case, a
// device may be burned again, with its number, while it stays plugged in.
TEST_F(SerialNumberOnceTest, NumberRecordedInThisRunIsRefusedUntilTheIniFileGivesANewOne)
{
    struct Case {
        const char* name;
        const char* rollingCode;
        std::function<void()> offerAgain;  // after the device has gone; empty: nothing
        bool failedBurn;
        bool refused;
    };
    const Case cases[] = {
        {"put back by hand", "1", [this] { PutBackByHand(); }, false, true},
        {"older backup restored", "1", [this] { RestoreOlderBackup(); }, false, true},
        {"a failed burn's number put back by hand", "1", [this] { PutBackByHand(); }, true, true},
        {"RollingCode 0", "0", nullptr, false, false},
    };
    std::atomic<bool> bFailReads{false};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        SetIni("RollingCode", c.rollingCode);
        const int id = AddDevice();
        OpenDialog();
        if (c.failedBurn) {
            bFailReads = true;
            sim::FailRequests([&bFailReads](const sim::IoctlRecord& r, int word) {
                return bFailReads && r.bDirection == VENDOR_DIR_DEVICE_TO_HOST && word == EEPROM_AUDIO_OPTIONS;
            });
            Burn();
            bFailReads = false;
            ExpectBurnEnded(false, 2);
        } else {
            for (int nBurn = 1; nBurn <= 2; ++nBurn) {
                SCOPED_TRACE(nBurn);
                sim::SetEepromImage(id, DeviceImage(""));
                Burn();
                ExpectBurnEnded(true, 4);
            }
        }
        EXPECT_EQ(WithSerial(BurnImage(), "QX0000001"), sim::EepromImage(id));
        m_questions->Clear();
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

// A verified burn whose count cannot be written is told once the worker has
// ended; the device carries its number, which stays on record.
TEST_F(SerialNumberOnceTest, CountThatCannotBeWrittenIsTold)
{
    const int id = AddDevice();
    OpenDialog();
    {
        CScopedProfileWrites failing("UpdateCount", nullptr);
        Burn();
        PumpMessages();
    }
    EXPECT_EQ(std::vector<std::string>{CountNotAdvanced()}, Asked());
    ExpectBurnEnded(true, 4);
    EXPECT_EQ(WithSerial(BurnImage(), "QX0000001"), sim::EepromImage(id));
    EXPECT_EQ("0000002", Ini("SN_StartNum"));
    EXPECT_EQ("0", Ini("UpdateCount"));
}

// Closing writes nothing and asks nothing: every number was recorded before
// its burn began, and every verified burn counted as it was verified.
TEST_F(SerialNumberOnceTest, ClosingWithTheBurnedDevicePluggedInWritesNothing)
{
    AddDevice();
    OpenDialog();
    Burn();
    ExpectBurnEnded(true, 4);
    m_questions->Clear();
    EXPECT_EQ("0000002", Ini("SN_StartNum"));
    EXPECT_EQ("1", Ini("UpdateCount"));

    CScopedProfileWrites writes(nullptr, nullptr);
    ::SendMessageA(DialogWindow(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_FALSE(::IsWindowVisible(DialogWindow()));
    CloseDialog();
    EXPECT_TRUE(Asked().empty());
    EXPECT_EQ(0, CScopedProfileWrites::Writes());
}

// The burned device goes while the dialog cannot look (a burn holds device
// changes off), and another comes meanwhile on the same port, under the same
// interface path: the dialog never sees the change, yet the number of the
// device that went is not given to the one that came.
TEST_F(SerialNumberOnceTest, NumberGoesWithItsDeviceAlsoWhenItsRemovalIsDropped)
{
    const int id = AddDevice();
    OpenDialog();
    Burn();
    ExpectBurnEnded(true, 4);
    ASSERT_EQ("0000002", Ini("SN_StartNum"));

    Dialog().m_bBurning = TRUE;
    UnplugDevice(id);
    sim::SetEepromImage(id, DeviceImage(""));
    PlugDevice(id);
    Dialog().m_bBurning = FALSE;
    DeviceTreeChanged();
    ASSERT_TRUE(Dialog().m_bConnected);

    Burn();
    EXPECT_EQ("QX0000002", Dialog().m_strBurnSerial);
    EXPECT_EQ("0000003", Ini("SN_StartNum"));
}

// The number is on the disk, in the INI file and then in the backup file,
// before the first word of the burn: written, read back and flushed, then
// written to the backup file and flushed. Where one of them fails, nothing is
// burned and the operator is told which file it was.
TEST_F(SerialNumberOnceTest, NumberIsOnTheDiskInBothFilesBeforeTheFirstWord)
{
    const struct {
        const char* name;
        const char* lostKey;      // the INI file's write reports success and writes nothing
        const char* failFlushes;  // the flushes of this file fail
        const char* failWrites;   // the writes to this file fail
        std::vector<std::string> log;
        std::string message;  // with the INI file's path for %s, the backup file's for %b
    } cases[] = {
        {"recorded",
         nullptr,
         nullptr,
         nullptr,
         {"write SN_StartNum=0000002 to QxBurn.ini after 0 words", "flush QxBurn.ini after 0 words",
          "write SN_StartNum=0000002 to IniBackup.ini after 0 words", "flush IniBackup.ini after 0 words",
          "write UpdateCount=1 to QxBurn.ini after 51 words", "flush QxBurn.ini after 51 words",
          "write UpdateCount=1 to IniBackup.ini after 51 words", "flush IniBackup.ini after 51 words"},
         ""},
        {"not read back", "SN_StartNum", nullptr, nullptr,
         {"write SN_StartNum=0000002 to QxBurn.ini after 0 words"}, NotRecorded("QX0000001", "%s")},
        {"INI file not flushed", nullptr, "QxBurn.ini", nullptr,
         {"write SN_StartNum=0000002 to QxBurn.ini after 0 words", "flush QxBurn.ini after 0 words"},
         NotRecorded("QX0000001", "%s")},
        {"backup file not written", nullptr, nullptr, "IniBackup.ini",
         {"write SN_StartNum=0000002 to QxBurn.ini after 0 words", "flush QxBurn.ini after 0 words",
          "write SN_StartNum=0000002 to IniBackup.ini after 0 words"},
         "The SerialNumber QX0000001 cannot be recorded as used in the backup file %b, so nothing has been "
         "burned. \r\n\r\n Please check ini setting-[SN_StartNum]."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        WriteFile("IniBackup.ini", std::string(kIniText));
        const int id = AddDevice();
        OpenDialog();
        CScopedProfileWrites writes(nullptr, c.lostKey);
        if (c.failFlushes) CScopedProfileWrites::FailFlushesOf(c.failFlushes);
        if (c.failWrites) CScopedProfileWrites::FailWritesTo(c.failWrites);
        CScopedProfileWrites::NoteWith([] { return " after " + std::to_string(WrittenWords().size()) + " words"; });

        Burn();
        PumpMessages();

        EXPECT_EQ(c.log, CScopedProfileWrites::Log());
        std::string message = c.message;
        for (const auto& [mark, file] : {std::make_pair("%s", "QxBurn.ini"), std::make_pair("%b", "IniBackup.ini")}) {
            const size_t at = message.find(mark);
            if (at != std::string::npos) message.replace(at, 2, Path(file));
        }
        EXPECT_EQ(message.empty() ? std::vector<std::string>{} : std::vector<std::string>{message}, Asked());
        EXPECT_EQ(message.empty() ? WithSerial(BurnImage(), "QX0000001") : DeviceImage(), sim::EepromImage(id));
    }
}

// A power cut while the INI file is rewritten leaves it empty after a verified
// burn; the next start restores it from the backup file, which offers the
// number after the last one recorded, not one a device already carries.
TEST_F(SerialNumberOnceTest, IniFileEmptiedAfterABurnIsRestoredWithTheNextNumber)
{
    // As a repair long ago left it.
    WriteFile("IniBackup.ini", std::string(kIniText));
    const int id = AddDevice();
    OpenDialog();
    Burn();
    ExpectBurnEnded(true, 4);
    ASSERT_EQ(WithSerial(BurnImage(), "QX0000001"), sim::EepromImage(id));
    CloseDialog();

    WriteFile("QxBurn.ini", std::string());
    UnplugDevice(id);
    sim::SetEepromImage(id, DeviceImage(""));
    PlugDevice(id);
    m_questions->Clear();
    OpenDialog();

    EXPECT_EQ("QX0000002", Text(IDC_NEW_SERIAL));
    EXPECT_EQ("1", Ini("UpdateCount"));
    EXPECT_TRUE(Asked().empty());
    Burn();
    ExpectBurnEnded(true, 4);
    EXPECT_EQ(WithSerial(BurnImage(), "QX0000002"), sim::EepromImage(id));
}

// A damaged INI file at the start, as a power cut while it was rewritten may
// leave it, two devices in turn: cut after SN_StartNum, with the backup file
// whole or without one; VendorId lost, with another lot's section below the
// tool's; VendorId left as NUL bytes. No number is given twice (QX0000001 is
// on a device already), none by a RollingCode the file did not say, and the
// backup file keeps its values.
TEST_F(SerialNumberOnceTest, DamagedIniFileGivesNoNumberTwice)
{
    std::string kNext = kIniText;  // after QX0000001 was burned and counted
    kNext.replace(kNext.find("SN_StartNum=0000001"), 19, "SN_StartNum=0000002");
    kNext.replace(kNext.find("UpdateCount=0"), 13, "UpdateCount=1");
    const size_t afterStartNum = kNext.find("RollingCode=");
    std::string noVendorId = kNext;
    noVendorId.erase(noVendorId.find("VendorId=1E5A\r\n"), 15);
    std::string nulVendorId = kNext;
    nulVendorId.replace(nulVendorId.find("1E5A"), 4, std::string(4, '\0'));
    const struct {
        const char* name;
        std::string ini;
        bool bBackup;  // IniBackup.ini holds kNext
        std::vector<std::string> burned;  // empty: nothing is burned, and the refusal is told
    } cases[] = {
        {"cut after SN_StartNum", kNext.substr(0, afterStartNum), true, {"QX0000002", "QX0000003"}},
        {"cut after SN_StartNum, no backup file", kNext.substr(0, afterStartNum), false, {}},
        {"another lot below", noVendorId + "[LOT_A]\r\nSN_StartNum=0000001\r\n", true, {"QX0000002", "QX0000003"}},
        {"VendorId as NUL bytes", nulVendorId, true, {"QX0000002", "QX0000003"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        WriteFile("QxBurn.ini", c.ini);
        if (c.bBackup) WriteFile("IniBackup.ini", kNext);
        const int id = AddDevice(L"QXA510", DeviceImage(""));
        OpenDialog();
        for (int nDevice = 0; nDevice < 2; ++nDevice) {
            SCOPED_TRACE(nDevice);
            if (nDevice > 0) NextDevice(id);
            m_questions->Clear();
            Burn();
            if (c.burned.empty()) {
                EXPECT_EQ(std::vector<std::string>{"The INI file " + Path("QxBurn.ini") +
                                                   " holds no RollingCode, so nothing has been burned. \r\n\r\n "
                                                   "Please check ini setting-[RollingCode]."},
                          Asked());
                ExpectBurnEnded(false, 0);
                EXPECT_EQ(DeviceImage(""), sim::EepromImage(id));
                continue;
            }
            ExpectBurnEnded(true, 4);
            EXPECT_EQ(WithSerial(BurnImage(), c.burned[nDevice]), sim::EepromImage(id));
            EXPECT_TRUE(Asked().empty());
        }
        if (c.bBackup) {
            char szVendorId[MAX_PATH] = {};
            ::GetPrivateProfileStringA("UPDATE_MAIN", "VendorId", "", szVendorId, MAX_PATH, Path("IniBackup.ini").c_str());
            EXPECT_STREQ("1E5A", szVendorId);
            EXPECT_EQ("1", Ini("RollingCode"));
        }
    }
}
