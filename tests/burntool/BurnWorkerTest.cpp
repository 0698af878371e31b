// Burning end to end: the real dialog against the simulator, started by the
// Burn button or the AutoBurn timer, carried out by a real worker thread while
// the test pumps the dialog's messages; the worker's message boxes are
// answered through the test seam.
#include "tests/burntool/BurnWorkerFixture.h"

#include "device/DriverInterface.h"
#include "device/EepromFormat.h"
#include "device/EepromTransfer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

const std::string kFileInvalid = "BIN file is invalid.\r\n\r\n Please check ini setting-[BurnfileName].";
const std::string kFileSizeWrong = "BIN filesize must be 102 BYTE.\r\n\r\n Please check ini setting-[BurnfileName].";

// The next read of a whole image gets one byte less, as from a share that
// drops: the file delivers less than its length says.
std::atomic<int> g_nShortReads{0};

BOOL WINAPI ShortImageRead(HANDLE hFile, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED overlapped)
{
    if (size == EEPROM_IMAGE_SIZE && g_nShortReads++ == 0) --size;
    return ::ReadFile(hFile, buffer, size, read, overlapped);
}

// Runs an action in the dialog's window procedure when the worker's final
// WM_BURN_FINISHED arrives, before the dialog handles it: the moment between
// the worker's last use of the driver and the dialog's reading of the device,
// caught exactly, whatever the threads' timing.
class CBurnFinishedHook {
public:
    CBurnFinishedHook(HWND hWnd, std::function<void()> action)
        : m_hook(hWnd, [this, action](UINT message, WPARAM) {
              if (message != WM_BURN_FINISHED || m_bCalled) return;
              m_bCalled = true;
              action();
          })
    {
    }
    bool m_bCalled = false;

private:
    CDialogProcHook m_hook;
};

} // namespace

// ---------------------------------------------------------------- a verified burn

TEST_F(BurnWorkerTest, BurnWritesTheImageWithTheNewSerialAndVerifiesIt)
{
    const std::string serial = "QX00000000001";  // 13 characters: the field's capacity
    ASSERT_EQ(13u, serial.size());
    SetIni("SN_StartNum", "00000000001");
    const int id = AddDevice();
    OpenDialog();
    ASSERT_TRUE(Enabled(IDC_BURN));
    ASSERT_EQ(serial, Text(IDC_NEW_SERIAL));
    sim::ClearIoctlLog();

    Burn();

    EXPECT_TRUE(Asked().empty());
    ExpectBurnEnded(true, 4);
    const std::vector<BYTE> expected = WithSerial(BurnImage(), serial);
    EXPECT_EQ(28, expected[6]);
    EXPECT_EQ(expected, sim::EepromImage(id));
    // All 51 words once, in order.
    std::vector<int> allWords(EEPROM_WORD_COUNT);
    for (int i = 0; i < EEPROM_WORD_COUNT; ++i) allWords[static_cast<size_t>(i)] = i;
    EXPECT_EQ(allWords, WrittenWords());
    // The dialog read the device back after the burn.
    EXPECT_EQ(serial, Text(IDC_DEVICE_SERIAL));
    EXPECT_EQ(serial, Text(IDC_NEW_SERIAL));
    EXPECT_EQ("Device connected", Text(IDC_STATUS));
    // The image file is only read.
    FILE* file = std::fopen(Path(kImageName).c_str(), "rb");
    ASSERT_NE(nullptr, file);
    std::vector<BYTE> onDisk(EEPROM_IMAGE_SIZE + 1);
    onDisk.resize(std::fread(onDisk.data(), 1, onDisk.size(), file));
    std::fclose(file);
    EXPECT_EQ(BurnImage(), onDisk);
}

// Only the serial field and header bit 1 change, whatever else the file holds.
// Afterwards the dialog shows what it reads back; an EEPROM without a valid
// header, or a serial field left empty, leaves what it showed before.
TEST_F(BurnWorkerTest, BurnChangesOnlyTheSerialFieldAndItsHeaderBit)
{
    const std::vector<BYTE> withOldSerial = sim::SampleImage(kVid, kPid, "OLD-SERIAL-12");
    std::vector<BYTE> invalidHeader(EEPROM_IMAGE_SIZE);
    for (size_t i = 0; i < invalidHeader.size(); ++i) invalidHeader[i] = static_cast<BYTE>(i * 37 + 11);
    invalidHeader[0] = 0x34;  // header 0x1234: no signature, serial bit clear
    invalidHeader[1] = 0x12;

    struct Case {
        const char* name;
        std::vector<BYTE> file;
        const char* checkSN;
        const char* title;
        const char* startNum;
        const char* deviceSerial;  // the device's before the burn
        const char* shownAfter;
    };
    const Case cases[] = {
        {"one character", BurnImage(), "0", "", "7", "", "7"},
        {"replaces the file's serial", withOldSerial, "0", "QX", "0000001", kDeviceSerial, "QX0000001"},
        {"empty serial clears field and bit", withOldSerial, "1", "", "", "", ""},
        {"header without signature", invalidHeader, "0", "QX", "0000001", kDeviceSerial, kDeviceSerial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        WriteFile(kImageName, c.file);
        SetIni("CheckSN", c.checkSN);
        SetIni("SN_Title", c.title);
        SetIni("SN_StartNum", c.startNum);
        const int id = AddDevice(L"QXA510", DeviceImage(c.deviceSerial));
        OpenDialog();
        ASSERT_TRUE(Enabled(IDC_BURN));

        Burn();
        EXPECT_TRUE(Asked().empty());
        ExpectBurnEnded(true, 4);
        EXPECT_EQ(WithSerial(c.file, std::string(c.title) + c.startNum), sim::EepromImage(id));
        EXPECT_EQ(c.shownAfter, Text(IDC_DEVICE_SERIAL));
        EXPECT_EQ("Talvex Electronics Inc.", Text(IDC_MANUFACTURER));
        EXPECT_EQ("USB Audio Device", Text(IDC_PRODUCT));
    }
}

// ---------------------------------------------------------------- failures

TEST_F(BurnWorkerTest, ImageFileProblemsAreReportedAndNothingIsWritten)
{
    struct Case {
        const char* name;
        const char* burnFileName;
        int size;  // bytes written to image.bin; -1: none
        bool heldOpen;
        bool readShort;  // the file delivers one byte less than its length
        std::string message;
    };
    const Case cases[] = {
        {"missing file", "missing.bin", -1, false, false, kFileInvalid},
        {"empty BurnfileName", "", -1, false, false, kFileInvalid},
        {"held open by another program", kImageName, EEPROM_IMAGE_SIZE, true, false, kFileInvalid},
        {"101 bytes", kImageName, EEPROM_IMAGE_SIZE - 1, false, false, kFileSizeWrong},
        {"103 bytes", kImageName, EEPROM_IMAGE_SIZE + 1, false, false, kFileSizeWrong},
        {"empty file", kImageName, 0, false, false, kFileSizeWrong},
        {"short read", kImageName, EEPROM_IMAGE_SIZE, false, true, kFileInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        SetIni("BurnfileName", c.burnFileName);
        ::DeleteFileA(Path(kImageName).c_str());
        if (c.size >= 0) {
            std::vector<BYTE> bytes = BurnImage();
            bytes.resize(static_cast<size_t>(c.size), 0x5A);
            WriteFile(kImageName, bytes);
        }
        HANDLE hHolder = INVALID_HANDLE_VALUE;
        if (c.heldOpen) {
            hHolder = ::CreateFileA(Path(kImageName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, hHolder);
        }
        const int id = AddDevice();
        OpenDialog();
        Dialog().m_pTip->ShowWindow(SW_SHOW);
        sim::ClearIoctlLog();

        RecordBurningWhileAsked();
        g_nShortReads = 0;
        {
            CScopedFileRead reads(c.readShort ? ShortImageRead : nullptr);
            Burn();
        }
        EXPECT_EQ(c.readShort ? 1 : 0, g_nShortReads.load());
        if (hHolder != INVALID_HANDLE_VALUE) ::CloseHandle(hHolder);

        ASSERT_EQ(1u, m_questions->Count());
        const mfc::ModalQuestion question = m_questions->Questions()[0];
        EXPECT_EQ(c.message, question.text);
        EXPECT_EQ(DialogWindow(), question.owner);
        EXPECT_EQ(static_cast<UINT>(MB_OK), question.type);
        EXPECT_EQ(std::string(AfxGetAppName()), question.caption);
        // Device changes stay held off while the operator reads it.
        EXPECT_TRUE(m_bBurningWhileAsked);

        ExpectBurnEnded(false, 0);
        EXPECT_TRUE(WrittenWords().empty());
        EXPECT_EQ(DeviceImage(), sim::EepromImage(id));

        // Burnable again only after the device was unplugged and plugged in;
        // no number was used, since none could reach the device.
        UnplugDevice(id);
        EXPECT_EQ("0000001", Ini("SN_StartNum"));
        PlugDevice(id);
        EXPECT_TRUE(Enabled(IDC_BURN));
    }
}

// An image file named in more than 259 bytes (on 936, 950 and 932) but well
// under MAX_PATH characters is burned from that very name, not from the name
// its first 259 bytes would make.
TEST_F(BurnWorkerTest, ImageFileNamedInMoreThan259BytesIsBurnedFromItsWholeName)
{
    // Names of 40 characters each: the file system under Wine takes 255 bytes a name.
    std::string folders;
    for (int n = 0; n < 3; ++n) {
        folders += NonAsciiName(40) + "\\";
        ASSERT_TRUE(::CreateDirectoryA(Path(folders).c_str(), nullptr)) << folders;
    }
    const std::string name = folders + NonAsciiName(40) + ".bin";
    if (IsDoubleByteCodePage()) {
        ASSERT_GT(name.size(), 259u);
    }
    WriteFile(name, BurnImage());
    SetIni("BurnfileName", name.c_str());
    const int id = AddDevice();
    OpenDialog();
    ASSERT_TRUE(Enabled(IDC_BURN));

    Burn();

    EXPECT_TRUE(Asked().empty());
    ExpectBurnEnded(true, 4);
    EXPECT_EQ(WithSerial(BurnImage(), "QX0000001"), sim::EepromImage(id));
}

// A setting too long to be read whole (more than 259 characters) names no
// image file and no number to burn: its cut part is never used. The burn is
// refused as an image file error is, naming the key and the INI file, before
// a number is recorded.
TEST_F(BurnWorkerTest, BurnRefusedWhileASettingIsTooLongToBeRead)
{
    const struct {
        const char* key;
        int characters;
    } cases[] = {
        {"BurnfileName", 400},  // on 936, 950 and 932 more bytes than the settings are read into
        {"SN_Title", MAX_PATH},
        {"SN_StartNum", 300},
    };
    const auto iniText = [this] {
        std::string text;
        FILE* file = std::fopen(Path("QxBurn.ini").c_str(), "rb");
        if (!file) return text;
        char buffer[512];
        for (size_t n; (n = std::fread(buffer, 1, sizeof(buffer), file)) > 0;) text.append(buffer, n);
        std::fclose(file);
        return text;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        StartOver();
        SetIni(c.key, NonAsciiName(c.characters).c_str());
        const std::string before = iniText();
        const int id = AddDevice();
        OpenDialog();
        ASSERT_TRUE(Enabled(IDC_BURN));
        sim::ClearIoctlLog();

        Burn();

        EXPECT_EQ(std::vector<std::string>{"The INI file " + Path("QxBurn.ini") +
                                           " holds a value of more than 259 characters, which cannot be read "
                                           "whole, so nothing has been burned. \r\n\r\n Please check ini setting-[" +
                                           c.key + "]."},
                  Asked());
        ExpectBurnEnded(false, 0);
        EXPECT_TRUE(WrittenWords().empty());
        EXPECT_EQ(DeviceImage(), sim::EepromImage(id));
        EXPECT_EQ(before, iniText());
    }
}

// A VendorId or DeviceId too long to be read whole is not the ID of any
// device, though its first digits are: no device passes the check, and
// nothing is burned.
TEST_F(BurnWorkerTest, BurnOfNoDeviceWhileItsIdIsTooLongToBeRead)
{
    for (const char* key : {"VendorId", "DeviceId"}) {
        SCOPED_TRACE(key);
        StartOver();
        SetIni("AutoBurn", "1");
        SetIni(key, (std::string(key[0] == 'V' ? "00001E5A" : "00000A10") + std::string(MAX_PATH, 'x')).c_str());
        const int id = AddDevice();
        OpenDialog();
        LetDueTimersRun();

        EXPECT_EQ(std::vector<std::string>{"Cannot find the device !!!"}, Asked());
        EXPECT_FALSE(Enabled(IDC_BURN));
        EXPECT_EQ("0x", Text(key[0] == 'V' ? IDC_VID : IDC_PID));
        EXPECT_TRUE(WrittenWords().empty());
        EXPECT_EQ(DeviceImage(), sim::EepromImage(id));
    }
}

// Wherever a burn stops, its number was recorded as used before the first word
// reached the device, and counts nothing: the device pulled out before the
// serial words were written or after them, a read-back or a compare that
// fails. The next device gets the next number.
TEST_F(BurnWorkerTest, WhereverABurnStopsTheNextDeviceGetsTheNextNumber)
{
    using Fault = bool (*)(const sim::IoctlRecord& r, int word);
    struct Case {
        const char* name;
        int goneFromWord;  // the device answers nothing from the request for this word on; -1: stays
        Fault fault;       // further requests that fail; null: none
        std::string message;
        int progress;
    };
    // A transfer reports the flag of its last word only; a word lost earlier
    // on the way shows in the compare.
    const Case cases[] = {
        {"pulled before the serial words", EEPROM_SERIAL, nullptr, "Fail to write EEPROM", 1},
        {"pulled after the serial words", EEPROM_PRODUCT, nullptr, "Fail to write EEPROM", 1},
        {"write", -1, [](const sim::IoctlRecord& r, int word) {
             return r.bDirection == VENDOR_DIR_HOST_TO_DEVICE && word == EEPROM_AUDIO_OPTIONS;
         }, "Fail to write EEPROM", 1},
        {"read back", -1, [](const sim::IoctlRecord& r, int word) {
             return r.bDirection == VENDOR_DIR_DEVICE_TO_HOST && word == EEPROM_AUDIO_OPTIONS;
         }, "Fail to read EEPROM", 2},
        {"compare after a lost write", -1, [](const sim::IoctlRecord& r, int word) {
             return r.bDirection == VENDOR_DIR_HOST_TO_DEVICE && word == EEPROM_PRODUCT;
         }, "Fail to compare EEPROM", 3},
        {"compare after a lost read", -1, [](const sim::IoctlRecord& r, int word) {
             return r.bDirection == VENDOR_DIR_DEVICE_TO_HOST && word == EEPROM_PRODUCT;
         }, "Fail to compare EEPROM", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        const int id = AddDevice();
        OpenDialog();
        Dialog().m_pTip->ShowWindow(SW_SHOW);
        // A fresh chip: a word that is not written differs from the image.
        sim::SetEepromImage(id, std::vector<BYTE>(EEPROM_IMAGE_SIZE, 0xFF));
        // The fault lasts for this burn; meanwhile the INI file is read as
        // the first word is written.
        std::string startNumAtFirstWrite;
        std::atomic<bool> bFaulty{true};
        std::atomic<bool> bGone{false};
        sim::FailRequests([&](const sim::IoctlRecord& r, int word) {
            if (startNumAtFirstWrite.empty() && r.bDirection == VENDOR_DIR_HOST_TO_DEVICE && word == EEPROM_HEADER)
                startNumAtFirstWrite = Ini("SN_StartNum");
            if (!bFaulty) return false;
            if (c.goneFromWord >= 0 && word >= c.goneFromWord) bGone = true;
            return bGone || (c.fault && c.fault(r, word));
        });

        RecordBurningWhileAsked();
        Burn();

        EXPECT_EQ("0000002", startNumAtFirstWrite);
        EXPECT_EQ(std::vector<std::string>{c.message}, Asked());
        // Device changes are handled again while the operator reads it.
        EXPECT_FALSE(m_bBurningWhileAsked);
        ExpectBurnEnded(false, c.progress);
        EXPECT_EQ("0", Ini("UpdateCount"));

        // The device must be plugged in again; as it comes back it is another
        // device, offered the next number.
        bFaulty = false;
        UnplugDevice(id);
        EXPECT_EQ("0000002", Ini("SN_StartNum"));
        EXPECT_EQ("0", Ini("UpdateCount"));
        sim::SetEepromImage(id, DeviceImage(""));
        PlugDevice(id);
        EXPECT_EQ("QX0000002", Text(IDC_NEW_SERIAL));
        ASSERT_TRUE(Enabled(IDC_BURN));
        Burn();
        ExpectBurnEnded(true, 4);
        EXPECT_EQ(WithSerial(BurnImage(), "QX0000002"), sim::EepromImage(id));
        EXPECT_EQ("0000003", Ini("SN_StartNum"));
        EXPECT_EQ("1", Ini("UpdateCount"));
    }
}

// ---------------------------------------------------------------- repeated burns, one device

// Burned again while it stays plugged in, a device keeps its number: no new
// one is recorded and the verified burn is counted once, also after a later
// burn of it failed. The next device gets the next number.
TEST_F(BurnWorkerTest, SameDeviceBurnedAgainKeepsItsNumberAndIsCountedOnce)
{
    const int id = AddDevice();
    OpenDialog();
    std::atomic<bool> bFailWrites{false};
    sim::FailRequests([&](const sim::IoctlRecord& r, int word) {
        return bFailWrites && r.bDirection == VENDOR_DIR_HOST_TO_DEVICE && word == EEPROM_AUDIO_OPTIONS;
    });

    for (int nBurn = 1; nBurn <= 2; ++nBurn) {
        SCOPED_TRACE(nBurn);
        sim::SetEepromImage(id, DeviceImage());
        Burn();
        ExpectBurnEnded(true, 4);
        EXPECT_EQ(WithSerial(BurnImage(), "QX0000001"), sim::EepromImage(id));
        EXPECT_EQ("QX0000001", Text(IDC_DEVICE_SERIAL));
        EXPECT_EQ("QX0000001", Text(IDC_NEW_SERIAL));
        EXPECT_EQ("0000002", Ini("SN_StartNum"));
        EXPECT_EQ("1", Ini("UpdateCount"));
        EXPECT_EQ("1", Text(IDC_UPDATE_COUNT));
    }
    bFailWrites = true;
    Burn();
    EXPECT_EQ(std::vector<std::string>{"Fail to write EEPROM"}, Asked());
    ExpectBurnEnded(false, 1);
    EXPECT_EQ("0000002", Ini("SN_StartNum"));
    EXPECT_EQ("1", Ini("UpdateCount"));
    bFailWrites = false;
    m_questions->Clear();

    UnplugDevice(id);
    EXPECT_EQ("0000002", Ini("SN_StartNum"));
    EXPECT_EQ("1", Ini("UpdateCount"));

    // The next device is shown with, and burned with, the next serial number.
    sim::SetEepromImage(id, DeviceImage());
    PlugDevice(id);
    EXPECT_EQ("QX0000002", Text(IDC_NEW_SERIAL));
    EXPECT_EQ("1", Text(IDC_UPDATE_COUNT));
    EXPECT_FALSE(::IsWindowVisible(TipWindow()));
    Burn();
    ExpectBurnEnded(true, 4);
    EXPECT_EQ(WithSerial(BurnImage(), "QX0000002"), sim::EepromImage(id));
    EXPECT_EQ("2", Ini("UpdateCount"));
    EXPECT_TRUE(Asked().empty());
}

// The device is unplugged as the burn ends: the removal comes after the
// worker's last EEPROM request, once its burning state is over, and before its
// final message is handled. The verified burn is counted all the same,
// nothing is read from the device that went, and the dialog then shows a
// missing device.
TEST_F(BurnWorkerTest, DeviceGoneAsTheBurnEndsIsCountedAndShowsNoDevice)
{
    const int id = AddDevice();
    OpenDialog();
    Dialog().m_pTip->ShowWindow(SW_HIDE);

    // The device goes the moment the worker's final message reaches the
    // dialog: the worker has used the driver for the last time and waits in
    // its send, and the dialog has not yet handled the message.
    BOOL bBurningAtFinish = TRUE;
    int nPosAtFinish = -1;
    CBurnFinishedHook hook(DialogWindow(), [&] {
        bBurningAtFinish = Dialog().m_bBurning;
        nPosAtFinish = Dialog().m_ctrlProgress.GetPos();
        UnplugDevice(id);
        sim::ClearIoctlLog();
    });
    ClickWithoutPumping(IDC_BURN);
    ASSERT_TRUE(WaitForWorker());
    ASSERT_TRUE(hook.m_bCalled);
    EXPECT_FALSE(bBurningAtFinish);
    EXPECT_EQ(4, nPosAtFinish);
    EXPECT_EQ("0000002", Ini("SN_StartNum"));
    EXPECT_EQ("1", Ini("UpdateCount"));
    EXPECT_TRUE(Asked().empty());
    EXPECT_FALSE(Dialog().m_bConnected);
    EXPECT_EQ("Device not found", Text(IDC_STATUS));
    for (int nID : {IDC_MANUFACTURER, IDC_PRODUCT, IDC_DEVICE_SERIAL, IDC_NEW_SERIAL}) EXPECT_EQ("", Text(nID)) << nID;
    EXPECT_FALSE(Enabled(IDC_BURN));
    EXPECT_FALSE(Enabled(IDC_PROGRESS));
    EXPECT_EQ(0, Dialog().m_ctrlProgress.GetPos());
    EXPECT_FALSE(::IsWindowVisible(TipWindow()));
    // Nothing is asked of the device that has gone.
    EXPECT_TRUE(sim::VendorRequests().empty());
    EXPECT_EQ("1", Text(IDC_UPDATE_COUNT));
}

// The device is re-plugged while the failed burn's message is on screen, and
// no AutoBurn follows: the worker's final message is for the device that went.
// The device now connected has not been burned, so it keeps the colours of an
// unburned device, Burn stays enabled for it and no tip shows; it gets the
// next number.
TEST_F(BurnWorkerTest, FinalMessageOfAGoneDeviceLeavesTheNextOneUnburned)
{
    const int id = AddDevice();
    std::atomic<bool> bFailWrites{true};
    sim::FailRequests([&bFailWrites](const sim::IoctlRecord& r, int word) {
        return bFailWrites && r.bDirection == VENDOR_DIR_HOST_TO_DEVICE && word == EEPROM_AUDIO_OPTIONS;
    });
    OpenDialog();
    WhileNextAsked([&] {
        // On the worker thread, while "Fail to write EEPROM" is on screen.
        bFailWrites = false;
        UnplugDevice(id);
        sim::SetEepromImage(id, DeviceImage());
        PlugDevice(id);
    });
    Burn();

    EXPECT_EQ(std::vector<std::string>{"Fail to write EEPROM"}, Asked());
    EXPECT_TRUE(Dialog().m_bConnected);
    EXPECT_FALSE(Dialog().m_bFinished) << "the device now connected shows as burned";
    EXPECT_TRUE(Enabled(IDC_BURN));
    EXPECT_EQ(0, Dialog().m_ctrlProgress.GetPos());
    EXPECT_FALSE(::IsWindowVisible(TipWindow()));
    EXPECT_EQ(kDeviceSerial, Text(IDC_DEVICE_SERIAL));
    EXPECT_EQ("QX0000002", Text(IDC_NEW_SERIAL));

    // It is burned as any other device.
    Burn();
    ExpectBurnEnded(true, 4);
    EXPECT_EQ(WithSerial(BurnImage(), "QX0000002"), sim::EepromImage(id));
}

// ---------------------------------------------------------------- starting

TEST_F(BurnWorkerTest, AutoBurnStartsByItselfOnceAndPausesTheDialog)
{
    SetIni("AutoBurn", "1");
    const int id = AddDevice();
    OpenDialog();
    const auto ready = std::chrono::steady_clock::now();
    ASSERT_TRUE(Dialog().m_bConnected);
    const int nSleeps = sim::SleepCalls();
    const double slept = sim::SleptSeconds();

    // The real timer, 500 ms after the device was found ready: no click.
    ASSERT_TRUE(PumpUntil([this] { return Dialog().m_hBurnThread != nullptr; }));
    const auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - ready);
    // Timers may come due a few milliseconds early, and late on a busy machine.
    EXPECT_GE(delay.count(), 450);
    EXPECT_LT(delay.count(), 900);
    ASSERT_TRUE(WaitForWorker());
    ExpectBurnEnded(true, 4);
    EXPECT_EQ(WithSerial(BurnImage(), "QX0000001"), sim::EepromImage(id));
    EXPECT_EQ(nSleeps + 1, sim::SleepCalls());
    EXPECT_DOUBLE_EQ(slept + 0.2, sim::SleptSeconds());
    // One-shot.
    EXPECT_FALSE(::KillTimer(DialogWindow(), IDT_AUTOBURN));
}

// A burn started by hand is the one the pending timer was for: the device is
// burned once, and a failed burn is not tried again by itself.
TEST_F(BurnWorkerTest, BurnClickedBeforeTheTimerTakesItsPlace)
{
    SetIni("AutoBurn", "1");
    AddDevice();
    OpenDialog();
    sim::FailEepromWrite(EEPROM_AUDIO_OPTIONS);

    Click(IDC_BURN);
    ASSERT_TRUE(WaitForWorker());
    const DWORD dwWorker = ::GetThreadId(Dialog().m_hBurnThread);
    LetDueTimersRun();
    EXPECT_EQ(dwWorker, ::GetThreadId(Dialog().m_hBurnThread));
    EXPECT_EQ(std::vector<std::string>{"Fail to write EEPROM"}, Asked());
    ExpectBurnEnded(false, 1);
}

// The timer may come due for a device that has gone since it was set, even
// while the next one is refused.
TEST_F(BurnWorkerTest, TimerBurnsOnlyAReadyDeviceWithAutoBurn)
{
    struct Case {
        const char* name;
        const char* autoBurn;
        bool device;
        const char* checkSN;  // "1": the device's serial number refuses it
    };
    const Case cases[] = {
        {"AutoBurn off", "0", true, "0"},
        {"no device", "1", false, "0"},
        {"refused device", "1", true, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        SetIni("AutoBurn", c.autoBurn);
        SetIni("CheckSN", c.checkSN);
        if (c.device) AddDevice();
        OpenDialog();
        ASSERT_EQ(c.device, Dialog().m_bConnected != FALSE);
        const double slept = sim::SleptSeconds();

        ::SendMessageA(DialogWindow(), WM_TIMER, IDT_AUTOBURN, 0);
        EXPECT_EQ(nullptr, Dialog().m_hBurnThread);
        EXPECT_FALSE(Dialog().m_bBurning);
        // The pause comes all the same.
        EXPECT_DOUBLE_EQ(slept + 0.2, sim::SleptSeconds());
    }
}

// The device is re-plugged while the failed burn's message is still on screen:
// the change is looked at once the burn is over, and the device is checked as
// any new one. With AutoBurn on it is burned once, with the next number.
TEST_F(BurnWorkerTest, AutoBurnBurnsADeviceReplugedUnderAFailedBurnsMessageOnce)
{
    SetIni("AutoBurn", "1");
    const int id = AddDevice();
    std::atomic<bool> bFailWrites{true};
    sim::FailRequests([&bFailWrites](const sim::IoctlRecord& r, int word) {
        return bFailWrites && r.bDirection == VENDOR_DIR_HOST_TO_DEVICE && word == EEPROM_AUDIO_OPTIONS;
    });
    bool bConnectedUnderTheBox = false;
    WhileNextAsked([&] {
        // While "Fail to write EEPROM" is on screen.
        bFailWrites = false;
        UnplugDevice(id);
        sim::SetEepromImage(id, DeviceImage());
        PlugDevice(id);
        bConnectedUnderTheBox = Dialog().m_bConnected != FALSE;
    });
    OpenDialog();

    HANDLE hFirst = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (hFirst = Dialog().m_hBurnThread) != nullptr; }));
    const DWORD dwFirst = ::GetThreadId(hFirst);
    ASSERT_TRUE(WaitForWorker());
    // Nothing was looked at under the box: the window still showed the device burned.
    EXPECT_TRUE(bConnectedUnderTheBox);
    EXPECT_EQ(std::vector<std::string>{"Fail to write EEPROM"}, Asked());
    sim::ClearIoctlLog();

    // A second worker burns the re-plugged device, with the next number.
    ASSERT_TRUE(PumpUntil([&] { return ::GetThreadId(Dialog().m_hBurnThread) != dwFirst; }));
    ASSERT_TRUE(WaitForWorker());
    ExpectBurnEnded(true, 4);
    EXPECT_EQ(WithSerial(BurnImage(), "QX0000002"), sim::EepromImage(id));
    // Once: no further worker follows.
    const DWORD dwSecond = ::GetThreadId(Dialog().m_hBurnThread);
    LetDueTimersRun();
    EXPECT_EQ(dwSecond, ::GetThreadId(Dialog().m_hBurnThread));
    EXPECT_EQ(static_cast<size_t>(EEPROM_WORD_COUNT), WrittenWords().size());
    EXPECT_EQ(std::vector<std::string>{"Fail to write EEPROM"}, Asked());
}

// A second click or timer right after a start, before the worker has even
// disabled the Burn button, must not start another one.
TEST_F(BurnWorkerTest, OnlyOneWorkerRunsAtATime)
{
    SetIni("AutoBurn", "1");
    const int id = AddDevice();
    OpenDialog();
    ::KillTimer(DialogWindow(), IDT_AUTOBURN);
    sim::ClearIoctlLog();

    ClickWithoutPumping(IDC_BURN);
    ASSERT_NE(nullptr, Dialog().m_hBurnThread);
    const DWORD dwWorker = ::GetThreadId(Dialog().m_hBurnThread);
    EXPECT_TRUE(Dialog().m_bBurning);
    ClickWithoutPumping(IDC_BURN);
    ::SendMessageA(DialogWindow(), WM_TIMER, IDT_AUTOBURN, 0);
    EXPECT_EQ(dwWorker, ::GetThreadId(Dialog().m_hBurnThread));

    ASSERT_TRUE(WaitForWorker());
    ExpectBurnEnded(true, 4);
    EXPECT_EQ(static_cast<size_t>(EEPROM_WORD_COUNT), WrittenWords().size());
    EXPECT_EQ(WithSerial(BurnImage(), "QX0000001"), sim::EepromImage(id));
}

// ---------------------------------------------------------------- closing while a worker lives

// The worker uses the dialog, the driver and the device until it has
// returned from its final message. A close asked for while it lives, however
// far it has come, is carried out once it has ended, and no burn starts
// meanwhile, neither by Burn nor by the AutoBurn timer; a close after its
// final message has been handled waits for it to return.
TEST_F(BurnWorkerTest, CloseWhileAWorkerLivesIsCarriedOutOnceItHasEnded)
{
    // A stand-in for a worker that has started but not yet set its burning
    // state (it waits for hGo), or has had its final message handled and is
    // still on its way out (it sleeps after its send).
    struct FakeWorker {
        HWND hDlg;
        HANDLE hGo;
        DWORD dwAfterSendMs;
        std::atomic<bool> bReturned{false};
    };
    const auto fakeWorkerProc = [](LPVOID param) -> DWORD {
        auto* w = static_cast<FakeWorker*>(param);
        ::WaitForSingleObject(w->hGo, INFINITE);
        ::SendMessageA(w->hDlg, WM_BURN_FINISHED, 0, 0);
        ::Sleep(w->dwAfterSendMs);
        w->bReturned = true;
        return 0;
    };
    const HANDLE hGo = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::unique_ptr<FakeWorker> pFake;
    const auto startFake = [&](DWORD dwAfterSendMs) {
        pFake.reset(new FakeWorker{DialogWindow(), hGo, dwAfterSendMs});
        Dialog().m_hBurnThread = ::CreateThread(nullptr, 0, fakeWorkerProc, pFake.get(), 0, nullptr);
        ASSERT_NE(nullptr, Dialog().m_hBurnThread);
    };
    std::atomic<bool> bAsked{false};

    // Neither a close nor a burn takes effect while the worker lives.
    const auto tryToCloseAndBurn = [&](DWORD dwWorker) {
        for (int nCommand : {IDCANCEL, IDOK}) {
            ::SendMessageA(DialogWindow(), WM_COMMAND, MAKEWPARAM(nCommand, BN_CLICKED), 0);
            EXPECT_TRUE(::IsWindowVisible(DialogWindow())) << nCommand;
        }
        ClickWithoutPumping(IDC_BURN);
        ::SendMessageA(DialogWindow(), WM_TIMER, IDT_AUTOBURN, 0);
        EXPECT_EQ(dwWorker, ::GetThreadId(Dialog().m_hBurnThread));
        EXPECT_FALSE(::KillTimer(DialogWindow(), IDT_AUTOBURN)) << "an AutoBurn is still to come";
    };

    struct Case {
        const char* name;
        std::function<void()> start;    // leaves a worker alive
        std::function<void()> release;  // lets it end; null: it ends by itself
        bool closeWaitsForTheWorker;    // the close itself waits, and is carried out
        bool triedUnderItsMessage;      // the close was tried while the worker's message was on screen
    };
    const Case cases[] = {
        {"burning, its first message not yet handled", [&] { ClickWithoutPumping(IDC_BURN); }, nullptr, false,
         false},
        {"started, not yet burning by its own account", [&] { startFake(0); }, [&] { ::SetEvent(hGo); }, false,
         false},
        {"its failed burn's message on screen",
         [&] {
             sim::FailEepromWrite(EEPROM_AUDIO_OPTIONS);
             WhileNextAsked([&] {
                 bAsked = true;
                 tryToCloseAndBurn(::GetThreadId(Dialog().m_hBurnThread));
             });
             ClickWithoutPumping(IDC_BURN);
             ASSERT_TRUE(PumpUntil([&] { return bAsked.load(); }));
         },
         nullptr, false, true},
        {"its final message handled, not yet returned",
         [&] {
             ::SetEvent(hGo);
             startFake(300);
             ASSERT_TRUE(PumpUntil([&] { return Dialog().m_bFinished != FALSE; }));
         },
         nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        ::ResetEvent(hGo);
        bAsked = false;
        SetIni("AutoBurn", "1");
        AddDevice();
        OpenDialog();
        ::KillTimer(DialogWindow(), IDT_AUTOBURN);
        ASSERT_NO_FATAL_FAILURE(c.start());
        const DWORD dwWorker = ::GetThreadId(Dialog().m_hBurnThread);

        if (c.closeWaitsForTheWorker) {
            ::SendMessageA(DialogWindow(), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            EXPECT_TRUE(pFake->bReturned);
            EXPECT_FALSE(::IsWindowVisible(DialogWindow()));
            continue;
        }
        if (!c.triedUnderItsMessage) tryToCloseAndBurn(dwWorker);

        if (c.release) c.release();
        ASSERT_TRUE(WaitForWorker());
        EXPECT_TRUE(PumpUntil([this] { return !::IsWindowVisible(DialogWindow()); }));
        EXPECT_TRUE(Dialog().m_bFinished);
        EXPECT_EQ(dwWorker, ::GetThreadId(Dialog().m_hBurnThread));
    }
    ::CloseHandle(hGo);
}

// A window destroyed from outside during a burn lets the worker finish, serving
// its messages, before the device and the driver go.
TEST_F(BurnWorkerTest, DestroyDuringABurnWaitsForTheWorker)
{
    const int id = AddDevice();
    OpenDialog();
    sim::ClearIoctlLog();

    // The worker still waits for its first progress message to be handled.
    ClickWithoutPumping(IDC_BURN);
    Dialog().DestroyWindow();

    EXPECT_TRUE(Dialog().m_bFinished);
    EXPECT_TRUE(Dialog().m_bSucceeded);
    EXPECT_EQ(nullptr, Dialog().m_hBurnThread);
    EXPECT_EQ(WithSerial(BurnImage(), "QX0000001"), sim::EepromImage(id));
    const auto& log = sim::IoctlLog();
    const auto detach = std::find_if(log.begin(), log.end(), [](const sim::IoctlRecord& r) {
        return r.code == IOCTL_VENDOR_DETACH_DEVICE;
    });
    ASSERT_NE(log.end(), detach);
    // Every EEPROM request came before the device was let go.
    EXPECT_TRUE(std::none_of(detach, log.end(), [](const sim::IoctlRecord& r) { return r.code == IOCTL_VENDOR_REQUEST; }));
    EXPECT_EQ(0, sim::OpenDriverHandles());
}
