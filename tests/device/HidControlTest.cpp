/*
 * Checks how model strings map to chip types and accepted names, how the HID event names carry the
 * open time, and how CHidControl and the configuration tool's OpenHid, DetectChipType, GetChipName
 * and CloseHid behave on simulated devices. The CHidControl and ChipIdentify tests run on the
 * DeviceTest fixture, whose sim layer answers the SetupDi, HID and kernel calls and counts open
 * handles, live preparsed data, device info lists and Sleep calls, so each test can prove nothing
 * is left behind. ChipIdentifyTest works through globals (g_szDeviceInstance, g_HidControl,
 * g_bHidOpen, g_bAttached, g_nChipType): AddFound must run before OpenHid, and TearDown closes
 * g_HidControl before the fixture's own teardown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <iterator>
#include <string>

#include "DeviceFixture.h"
#include "device/AcceptedModels.h"
#include "device/config/ChipIdentify.h"
#include "device/HidControl.h"

namespace {

// Vendor and product IDs of the device the tests expect to be found; tests that want no match pass
// other values.
const WORD kVid = 0x1E5A;
const WORD kPid = 0x0A10;

// Reads a chip name buffer as UTF-16, stopping at the first zero character or after
// CHIP_NAME_BYTES / sizeof(WCHAR) characters, so a name that fills all 20 bytes without a
// terminator still comes out whole as ten characters.
std::wstring NameOf(const BYTE (&chipName)[CHIP_NAME_BYTES])
{
    const WCHAR* text = reinterpret_cast<const WCHAR*>(chipName);
    return std::wstring(text, wcsnlen(text, CHIP_NAME_BYTES / sizeof(WCHAR)));
}

// ---------------------------------------------------------------- model strings

TEST(ChipTypeFromModel, FirstSixCharactersDecideExactly)
{
    // Matching is case-sensitive ("qxa510" gives none) and too short a string gives none, while
    // some other model strings ("RW400B", "8826", "QXA555") map onto another chip's type.
    const struct {
        const wchar_t* model;
        ChipType type;
    } cases[] = {
        {L"QXA510", CHIP_QXA510},   {L"QXA510-V2", CHIP_QXA510}, {L"RW400B", CHIP_QXA510},
        {L"qxa510", CHIP_NONE},     {L"QXA51", CHIP_NONE},       {L"QXA512", CHIP_QXA512},
        {L"QXA542", CHIP_QXA542},   {L"8826X", CHIP_QXA542},     {L"8826", CHIP_QXA542},
        {L"882", CHIP_NONE},        {L"QXA545", CHIP_QXA545},    {L"QXA550", CHIP_QXA550},
        {L"QXA555", CHIP_QXA550},   {L"QXA561", CHIP_QXA561},    {L"", CHIP_NONE},
    };
    // PrintToString of the wide model names the failing case in the message.
    for (const auto& c : cases)
        EXPECT_EQ(c.type, ChipTypeFromModel(c.model)) << testing::PrintToString(std::wstring(c.model));
}

TEST(AcceptedModels, NameMustEqualAnAcceptedModelByteForByte)
{
    // IsAcceptedModel compares the whole 8-bit name: another case, a missing or an extra character
    // all reject it; QXA512 is a known chip type but not an accepted model, and the empty name is
    // rejected.
    const struct {
        const char* name;
        BOOL accepted;
    } cases[] = {
        {"QXA510", TRUE}, {"RW400B", TRUE}, {"RW400b", FALSE}, {"QXA512", FALSE},
        {"QXA51", FALSE}, {"QXA5100", FALSE}, {"", FALSE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.accepted, IsAcceptedModel(c.name)) << '"' << c.name << '"';
}

TEST(AcceptedModels, ModelNameIsTheFirstSixCharactersOfTheString)
{
    // Ten characters without a terminator, as a full 20-byte read leaves them.
    const WCHAR full[10] = {L'R', L'W', L'4', L'0', L'0', L'B', L'-', L'X', L'Y', L'Z'};
    // maxChars caps how many WCHARs MakeModelName may look at, whatever the string holds: a cap of
    // 4 cuts "RW400B-XYZ" to "RW40", while a cap of 130 still stops at the terminator of "QXA".
    const struct {
        const WCHAR* model;
        size_t maxChars;
        ModelNameForm form;
        const char* name;
    } cases[] = {
        {full, 10, ModelNameForm::AnsiFirstSixChars, "RW400B"},
        {full, 10, ModelNameForm::OemFirstSixBytes, "RW400B"},
        {L"QXA", 10, ModelNameForm::AnsiFirstSixChars, "QXA"},
        {L"QXA", 130, ModelNameForm::OemFirstSixBytes, "QXA"},
        {L"", 10, ModelNameForm::AnsiFirstSixChars, ""},
        {full, 4, ModelNameForm::AnsiFirstSixChars, "RW40"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.name, MakeModelName(c.model, c.maxChars, c.form));
}

// Full-width letters and digits must never come out as the plain "QXA510" a
// best-fit mapping makes: on the Western code page they have no 8-bit form and
// give no name; the East Asian code pages hold them as double-byte characters.
TEST(AcceptedModels, FullWidthModelNamesKeepTheirOwnFormOnEachCodePage)
{
    const WCHAR* const fullWidth = L"\xFF31\xFF38\xFF21\xFF15\xFF11\xFF10";
    const WCHAR* const mixed = L"QXA\xFF15\x31\x30";
    // Expected results are raw bytes for each ANSI code page; on the Western page both strings
    // give an empty name rather than a partial one.
    const struct {
        UINT codePage;
        const char* fullWidth;
        const char* mixed;
    } cases[] = {
        {1252, "", ""},
        {936, "\xA3\xD1\xA3\xD8\xA3\xC1\xA3\xB5\xA3\xB1\xA3\xB0", "QXA\xA3\xB5" "10"},
        {950, "\xA2\xDF\xA2\xE6\xA2\xCF\xA2\xB4\xA2\xB0\xA2\xAF", "QXA\xA2\xB4" "10"},
        {932, "\x82\x70\x82\x77\x82\x60\x82\x54\x82\x50\x82\x4F", "QXA\x82\x54" "10"},
    };
    // The expectations depend on the machine's ANSI code page, so any other page skips the test
    // instead of failing it.
    const UINT cp = ::GetACP();
    const auto c = std::find_if(std::begin(cases), std::end(cases), [cp](const auto& k) { return k.codePage == cp; });
    if (c == std::end(cases)) GTEST_SKIP() << "needs code page 1252, 936, 950 or 932, not " << cp;
    EXPECT_EQ(c->fullWidth, MakeModelName(fullWidth, 10, ModelNameForm::AnsiFirstSixChars));
    EXPECT_EQ(c->mixed, MakeModelName(mixed, 10, ModelNameForm::AnsiFirstSixChars));
    // Whatever the code page, the converted full-width name must not pass as an accepted model.
    EXPECT_FALSE(IsAcceptedModel(MakeModelName(fullWidth, 10, ModelNameForm::AnsiFirstSixChars).c_str()));
}

// The burn tool cuts its name after six bytes of the OEM code page, but never
// inside a double-byte character: that one stays out whole.
TEST(AcceptedModels, BurnToolNameIsCutAfterSixBytesWithoutHalfACharacter)
{
    // The OEM form counts bytes, not characters: when the sixth byte would be the first half of a
    // double-byte character, that character is dropped and five bytes remain; on code page 437 the
    // character has no form and becomes a single '?', so six bytes fit.
    const struct {
        UINT codePage;
        const char* fifthAndSixth;  // "QXA51" + one double-byte character
        const char* fourthAndFifth; // "QXA5" + one double-byte character + "0"
    } cases[] = {
        {437, "QXA51?", "QXA5?0"},
        {936, "QXA51", "QXA5\xB9\xA6"},
        {950, "QXA51", "QXA5\xA5\x5C"},
        {932, "QXA51", "QXA5\x8C\xF7"},
    };
    // GetOEMCP rather than GetACP, because the burn-tool form converts with the OEM code page.
    const UINT cp = ::GetOEMCP();
    const auto c = std::find_if(std::begin(cases), std::end(cases), [cp](const auto& k) { return k.codePage == cp; });
    if (c == std::end(cases)) GTEST_SKIP() << "needs OEM code page 437, 936, 950 or 932, not " << cp;
    EXPECT_EQ(c->fifthAndSixth, MakeModelName(L"QXA51\u529F", 130, ModelNameForm::OemFirstSixBytes));
    EXPECT_EQ(c->fourthAndFifth, MakeModelName(L"QXA5\u529F" L"0", 130, ModelNameForm::OemFirstSixBytes));
}

TEST(HidEventNames, CarryTheTimeInTheToolsWidth)
{
    // FormatDeviceEventName follows the chosen time width, while FormatReadEventName always prints
    // a 32-bit value: at 2147483648 seconds the read name and the Seconds32 device name wrap to
    // -2147483648, and only the Seconds64 device name keeps the full count.
    const struct {
        HidEventTime style;
        __int64 now;
        const char* device;
        const char* read;
    } cases[] = {
        {HidEventTime::Seconds64, 1700000000, "QX_HID_DEVICE_EVENT 1700000000", "QX_HID_READ_EVENT 1700000000"},
        {HidEventTime::Seconds32, 1700000000, "QX_HID_DEVICE_EVENT 1700000000", "QX_HID_READ_EVENT 1700000000"},
        // From January 2038 the 32-bit forms turn negative.
        {HidEventTime::Seconds64, 2147483648LL, "QX_HID_DEVICE_EVENT 2147483648", "QX_HID_READ_EVENT -2147483648"},
        {HidEventTime::Seconds32, 2147483648LL, "QX_HID_DEVICE_EVENT -2147483648", "QX_HID_READ_EVENT -2147483648"},
    };
    for (const auto& c : cases) {
        // Buffers of HID_EVENT_NAME_CHARS, the size both formatters write into.
        char device[HID_EVENT_NAME_CHARS], read[HID_EVENT_NAME_CHARS];
        CHidControl::FormatDeviceEventName(c.style, c.now, device);
        CHidControl::FormatReadEventName(c.now, read);
        EXPECT_STREQ(c.device, device);
        EXPECT_STREQ(c.read, read);
    }
}

// ---------------------------------------------------------------- CHidControl

using HidControlTest = DeviceTest;

TEST_F(HidControlTest, FirstInterfaceWithBothReportsWinsAndOthersAreClosed)
{
    // Three interfaces in order: one that cannot be opened, one with no output report whose string
    // 50 reads WRONG1, then the accepted one with an input report length of 33; Open must pass
    // over the first two and keep the third, known by that length and its QXA510 name.
    sim::DeviceSpec spec = sim::AcceptedDevice(kVid, kPid);
    sim::HidSpec noOutput = spec.hids[0];
    noOutput.path = L"\\\\?\\hid#vid_1e5a&pid_0a10&mi_02#7&aaaa&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    noOutput.outputReportLength = 0;
    noOutput.strings[50] = L"WRONG1";
    sim::HidSpec locked = noOutput;  // cannot be opened at all
    locked.path = L"\\\\?\\hid#vid_1e5a&pid_0a10&mi_01#7&bbbb&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    locked.openable = false;
    locked.outputReportLength = 64;
    // Inserting both at the front moves the accepted interface to index 2.
    spec.hids.insert(spec.hids.begin(), {locked, noOutput});
    spec.hids[2].inputReportLength = 33;
    const int id = sim::AddDevice(spec);

    CHidControl hid(HidEventTime::Seconds64);
    ASSERT_TRUE(hid.Open(kVid, kPid, sim::DeviceInstanceId(id).c_str()));

    EXPECT_EQ(33, hid.m_Caps.InputReportByteLength);
    // Only two handles remain, and the preparsed data and device info lists used while enumerating
    // are all freed.
    EXPECT_EQ(2, sim::OpenHandleCount());  // the device handle and the read handle of the third interface
    EXPECT_EQ(0, sim::LivePreparsedData());
    EXPECT_EQ(0, sim::OpenDeviceInfoLists());
    BYTE name[CHIP_NAME_BYTES] = {};
    ASSERT_TRUE(hid.GetIndexedString(50, name, sizeof(name)));
    EXPECT_EQ(L"QXA510", NameOf(name));

    // Close resets every handle and both events to null, after which string reads fail.
    EXPECT_TRUE(hid.Close());
    EXPECT_EQ(0, sim::OpenHandleCount());
    EXPECT_EQ(nullptr, hid.m_hDevice);
    EXPECT_EQ(nullptr, hid.m_hReadHandle);
    EXPECT_EQ(nullptr, hid.m_hDeviceEvent);
    EXPECT_EQ(nullptr, hid.m_hReadEvent);
    EXPECT_FALSE(hid.GetIndexedString(50, name, sizeof(name)));
}

TEST_F(HidControlTest, InterfaceThatCannotBeReadIsPassedOverLeavingNothingBehind)
{
    // Two interfaces of the device: each fault strikes the first one only, so
    // the second is the one taken (known by its input report length).
    const struct {
        const char* name;
        const char* failingCall;  // null: the first interface has no input report
    } cases[] = {
        {"detail size", "SetupDiGetDeviceInterfaceDetailW"},
        {"attributes", "HidD_GetAttributes"},
        {"preparsed data", "HidD_GetPreparsedData"},
        {"capabilities", "HidP_GetCaps"},
        {"no input report", nullptr},
    };
    // For each fault, the first pass checks that Open moves on to the second interface and frees
    // what the first one opened; the second pass keeps only the faulty interface, so Open must
    // fail with nothing held.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Install();
        sim::DeviceSpec spec = sim::AcceptedDevice(kVid, kPid);
        sim::HidSpec second = spec.hids[0];
        second.path = L"\\\\?\\hid#vid_1e5a&pid_0a10&mi_04#7&cccc&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
        second.inputReportLength = 33;
        spec.hids.push_back(second);
        // With no failing call, the fault is an input report length of zero on the first
        // interface.
        if (!c.failingCall) spec.hids[0].inputReportLength = 0;
        const int id = sim::AddDevice(spec);
        // The fault is armed after AddDevice and, per the test's comment, strikes only the first
        // interface's call.
        if (c.failingCall) sim::FailCall(c.failingCall);

        CHidControl hid(HidEventTime::Seconds64);
        ASSERT_TRUE(hid.Open(kVid, kPid, sim::DeviceInstanceId(id).c_str()));
        EXPECT_EQ(33, hid.m_Caps.InputReportByteLength);
        EXPECT_EQ(2, sim::OpenHandleCount());  // the second interface's device and read handles
        EXPECT_EQ(0, sim::LivePreparsedData());
        EXPECT_EQ(0, sim::OpenDeviceInfoLists());
        hid.Close();

        // The same fault on a device with that one interface only: nothing opens, nothing stays.
        sim::Install();
        // Removes the added second interface, leaving the faulty first one alone.
        spec.hids.pop_back();
        const int aloneId = sim::AddDevice(spec);
        if (c.failingCall) sim::FailCall(c.failingCall);
        CHidControl alone(HidEventTime::Seconds64);
        EXPECT_FALSE(alone.Open(kVid, kPid, sim::DeviceInstanceId(aloneId).c_str()));
        EXPECT_EQ(nullptr, alone.m_hDevice);
        EXPECT_EQ(0, sim::OpenHandleCount());
        EXPECT_EQ(0, sim::LivePreparsedData());
        alone.Close();
    }
}

TEST_F(HidControlTest, NoMatchLeavesNothingOpenButTheDeviceEvent)
{
    // A device with other IDs and the model MOUSE: Open fails, yet the device event created at the
    // first interface opened stays until Close.
    sim::DeviceSpec spec = sim::AcceptedDevice(0x046D, 0xC077, L"MOUSE");
    const int id = sim::AddDevice(spec);

    CHidControl hid(HidEventTime::Seconds64);
    EXPECT_FALSE(hid.Open(kVid, kPid, sim::DeviceInstanceId(id).c_str()));
    EXPECT_EQ(0, sim::OpenHandleCount());
    EXPECT_EQ(nullptr, hid.m_hDevice);
    // Named at the first interface that opened, matching or not.
    EXPECT_NE(nullptr, hid.m_hDeviceEvent);
    EXPECT_EQ(nullptr, hid.m_hReadEvent);
    hid.Close();
}

TEST_F(HidControlTest, EventsAreNamedWithTheTimeOfTheOpen)
{
    const int id = sim::AddDevice(sim::AcceptedDevice(kVid, kPid));
    // Event names embed the time Open read, so for each time width the test tries every second
    // between readings taken before and after Open; at least one name of each kind must open, and
    // the OVERLAPPED structures must carry the same event handles.
    for (HidEventTime style : {HidEventTime::Seconds64, HidEventTime::Seconds32}) {
        CHidControl hid(style);
        const __int64 before = _time64(NULL);
        ASSERT_TRUE(hid.Open(kVid, kPid, sim::DeviceInstanceId(id).c_str()));
        const __int64 after = _time64(NULL);

        bool deviceFound = false, readFound = false;
        for (__int64 t = before; t <= after; ++t) {
            char device[HID_EVENT_NAME_CHARS], read[HID_EVENT_NAME_CHARS];
            CHidControl::FormatDeviceEventName(style, t, device);
            CHidControl::FormatReadEventName(t, read);
            // One loop body serves both names: the pointer picks which name to open and which flag
            // to set.
            for (auto* found : {&deviceFound, &readFound}) {
                HANDLE h = OpenEventA(SYNCHRONIZE, FALSE, found == &deviceFound ? device : read);
                if (h) {
                    *found = true;
                    CloseHandle(h);
                }
            }
        }
        EXPECT_TRUE(deviceFound);
        EXPECT_TRUE(readFound);
        EXPECT_EQ(hid.m_hDeviceEvent, hid.m_ovDevice.hEvent);
        EXPECT_EQ(hid.m_hReadEvent, hid.m_ovRead.hEvent);
        hid.Close();
    }
}

TEST(HidControlFields, StartAsTheClassDefines)
{
    // The constructor leaves a null device handle, creates the stop event at once and sets the
    // reserved fields to 0, 255 and 128.
    CHidControl hid(HidEventTime::Seconds32);
    EXPECT_EQ(nullptr, hid.m_hDevice);
    EXPECT_NE(nullptr, hid.m_hStopEvent);
    EXPECT_EQ(0, hid.m_nReserved1);
    EXPECT_EQ(255, hid.m_nReserved2);
    EXPECT_EQ(128, hid.m_nReserved3);
    hid.SetNotifyWindow(reinterpret_cast<HWND>(0x1234));
    hid.SetNotifyWindow(NULL);  // a NULL window keeps the one before
    EXPECT_EQ(reinterpret_cast<HWND>(0x1234), hid.m_hNotifyWnd);
}

// ---------------------------------------------------------------- the configuration tool's functions

class ChipIdentifyTest : public DeviceTest {
protected:
    // Adds the device as a connect would have found it: its HID interface is the one OpenHid looks for.
    static int AddFound(const sim::DeviceSpec& spec)
    {
        const int id = sim::AddDevice(spec);
        // OpenHid reads the device instance from g_szDeviceInstance, so the ID is copied there
        // before each OpenHid.
        wcscpy(g_szDeviceInstance, sim::DeviceInstanceId(id).c_str());
        return id;
    }

    void TearDown() override
    {
        // g_HidControl is a global that outlives each test, so it is closed before the fixture's
        // own teardown.
        g_HidControl.Close();
        DeviceTest::TearDown();
    }
};

TEST_F(ChipIdentifyTest, VidPidTableComesBeforeTheModelString)
{
    // PID 0x0B21 is decided by the VID/PID table before any string is read: the type is QXA512
    // despite a QXA510 model, no Sleep is called, and DetectChipType returns FALSE on that path;
    // for 0x0B22 the QXA550 string decides and it returns TRUE.
    AddFound(sim::AcceptedDevice(kVid, 0x0B21, L"QXA510"));
    ASSERT_TRUE(OpenHid(kVid, 0x0B21, NULL));

    EXPECT_FALSE(DetectChipType(kVid, 0x0B21));
    EXPECT_EQ(CHIP_QXA512, g_nChipType);
    EXPECT_EQ(0, sim::SleepCalls());
    CloseHid();

    // Another PID of the same vendor: the model string decides.
    AddFound(sim::AcceptedDevice(kVid, 0x0B22, L"QXA550"));
    ASSERT_TRUE(OpenHid(kVid, 0x0B22, NULL));
    EXPECT_TRUE(DetectChipType(kVid, 0x0B22));
    EXPECT_EQ(CHIP_QXA550, g_nChipType);
}

TEST_F(ChipIdentifyTest, OpenHidIdentifiesAndCountsTheDeviceAsAttached)
{
    AddFound(sim::AcceptedDevice(kVid, kPid, L"QXA561"));

    // A successful OpenHid sets the open and attached flags and the chip type; CloseHid returns
    // HID_DONE and frees every handle.
    EXPECT_TRUE(OpenHid(kVid, kPid, NULL));
    EXPECT_TRUE(g_bHidOpen);
    EXPECT_TRUE(g_bAttached);
    EXPECT_EQ(CHIP_QXA561, g_nChipType);
    EXPECT_EQ(HID_DONE, CloseHid());
    EXPECT_EQ(0, sim::OpenHandleCount());

    // No such interface: nothing is touched but the open flag.
    g_bAttached = FALSE;
    g_nChipType = CHIP_QXA545;
    // With 0x0A99 no interface matches: OpenHid clears g_bHidOpen but leaves g_bAttached and
    // g_nChipType as they were set, and both GetChipName and CloseHid report HID_NOT_OPEN.
    EXPECT_FALSE(OpenHid(kVid, 0x0A99, NULL));
    EXPECT_FALSE(g_bHidOpen);
    EXPECT_FALSE(g_bAttached);
    EXPECT_EQ(CHIP_QXA545, g_nChipType);
    BYTE name[CHIP_NAME_BYTES] = {};
    EXPECT_EQ(HID_NOT_OPEN, GetChipName(name, sizeof(name)));
    EXPECT_EQ(HID_NOT_OPEN, CloseHid());
}

TEST_F(ChipIdentifyTest, String80AnswersWhen50CannotBeRead)
{
    sim::DeviceSpec spec = sim::AcceptedDevice(kVid, kPid, L"QXA542");
    // String 50 fails, so identification falls back to string 80 after a single 0.05 s pause, and
    // GetChipName answers from 80 with the name zero-padded over the whole buffer, checked against
    // the 0xEE fill.
    spec.hids[0].failReads[50] = -1;
    spec.hids[0].strings[80] = L"8826A";
    AddFound(spec);

    ASSERT_TRUE(OpenHid(kVid, kPid, NULL));
    EXPECT_EQ(CHIP_QXA542, g_nChipType);
    EXPECT_EQ(1, sim::SleepCalls());  // one pause between 50 and 80
    EXPECT_DOUBLE_EQ(0.05, sim::SleptSeconds());

    BYTE name[CHIP_NAME_BYTES];
    memset(name, 0xEE, sizeof(name));
    EXPECT_EQ(HID_DONE, GetChipName(name, sizeof(name)));
    EXPECT_EQ(L"8826A", NameOf(name));
    EXPECT_EQ(0, name[12]);  // all 20 bytes written: the rest zero
    EXPECT_EQ(0, name[19]);
}

TEST_F(ChipIdentifyTest, UnreadableModelKeepsTheTypeAfterASecondOfRetries)
{
    sim::DeviceSpec spec = sim::AcceptedDevice(kVid, kPid);
    // With both strings failing, OpenHid sleeps 20 times, 1.0 s in all, before giving up, keeps
    // the type set beforehand, and GetChipName reports HID_READ_FAILED without writing to the
    // buffer.
    spec.hids[0].failReads[50] = -1;
    spec.hids[0].failReads[80] = -1;
    AddFound(spec);
    g_nChipType = CHIP_QXA545;

    ASSERT_TRUE(OpenHid(kVid, kPid, NULL));
    EXPECT_EQ(CHIP_QXA545, g_nChipType);
    EXPECT_EQ(20, sim::SleepCalls());
    EXPECT_NEAR(1.0, sim::SleptSeconds(), 1e-9);

    BYTE name[CHIP_NAME_BYTES];
    memset(name, 0xEE, sizeof(name));
    EXPECT_EQ(HID_READ_FAILED, GetChipName(name, sizeof(name)));
    EXPECT_EQ(0xEE, name[0]);  // left as it was
}

TEST_F(ChipIdentifyTest, LongModelStringFillsTheBufferWithoutTerminator)
{
    // A 16-character model fills the 20-byte buffer with its first ten characters and no
    // terminator; the two guard bytes show nothing past 20 is written, and MakeModelName with a
    // ten-character cap still takes QXA510 from it.
    AddFound(sim::AcceptedDevice(kVid, kPid, L"QXA510 USB Audio"));
    ASSERT_TRUE(OpenHid(kVid, kPid, NULL));
    EXPECT_EQ(CHIP_QXA510, g_nChipType);

    BYTE name[CHIP_NAME_BYTES + 2];
    memset(name, 0xEE, sizeof(name));
    EXPECT_EQ(HID_DONE, GetChipName(name, CHIP_NAME_BYTES));
    EXPECT_EQ(0, memcmp(name, L"QXA510 USB", CHIP_NAME_BYTES));
    EXPECT_EQ(0xEE, name[CHIP_NAME_BYTES]);  // exactly 20 bytes
    const WCHAR* text = reinterpret_cast<const WCHAR*>(name);
    EXPECT_STREQ("QXA510", MakeModelName(text, CHIP_NAME_BYTES / 2, ModelNameForm::AnsiFirstSixChars).c_str());
}

TEST_F(ChipIdentifyTest, ClosedInterfaceReadsNothingForASecond)
{
    AddFound(sim::AcceptedDevice(kVid, kPid));
    ASSERT_TRUE(OpenHid(kVid, kPid, NULL));
    EXPECT_EQ(HID_DONE, CloseHid());
    // The second CloseHid still returns HID_DONE because the open flag is not cleared, though
    // nothing is open; GetChipName then spends one second of pauses before HID_READ_FAILED,
    // measured from the sleep total after the closes.
    EXPECT_EQ(HID_DONE, CloseHid());  // the flag stays: closes nothing, still 1
    const double slept = sim::SleptSeconds();

    BYTE name[CHIP_NAME_BYTES] = {};
    EXPECT_EQ(HID_READ_FAILED, GetChipName(name, sizeof(name)));
    EXPECT_NEAR(1.0, sim::SleptSeconds() - slept, 1e-9);
    EXPECT_EQ(0, sim::OpenHandleCount());
}

TEST_F(ChipIdentifyTest, WithoutAnOpenInterfaceDetectLeavesTheType)
{
    AddFound(sim::AcceptedDevice(kVid, kPid));
    g_nChipType = CHIP_QXA561;  // whatever an earlier identification left
    // Without OpenHid, DetectChipType fails before reading anything, keeps the earlier type and
    // never sleeps.
    EXPECT_FALSE(DetectChipType(kVid, kPid));
    EXPECT_EQ(CHIP_QXA561, g_nChipType);
    EXPECT_EQ(0, sim::SleepCalls());
    BYTE name[CHIP_NAME_BYTES] = {};
    EXPECT_EQ(HID_NOT_OPEN, GetChipName(name, sizeof(name)));
}

}  // namespace
