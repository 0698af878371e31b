// Register requests and the EEPROM word protocol, as the driver sees them.
#include "DeviceFixture.h"

#include "device/DriverInterface.h"
#include "device/EepromTransfer.h"
#include "device/config/VendorRequest.h"

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// The test checks that EEPROM_PAUSE_SECONDS equals this exactly; the timing checks allow at most
// 0.1 ms beyond it.
constexpr double kPause = 0.004999999888241291;

class VendorRequestTest : public DeviceTest {
protected:
    // Checks the fields of one recorded vendor request block; the kind must be VENDOR_REQUEST_KIND
    // and both reserved words zero.
    static void ExpectBlock(const sim::IoctlRecord& r, BYTE request, BYTE direction, WORD value, WORD length)
    {
        EXPECT_EQ(VENDOR_REQUEST_KIND, r.wKind);
        EXPECT_EQ(request, r.bRequest);
        EXPECT_EQ(direction, r.bDirection);
        EXPECT_EQ(value, r.wValue);
        EXPECT_EQ(length, r.wLength);
        EXPECT_EQ(0, r.wReserved1);
        EXPECT_EQ(0, r.wReserved2);
    }

    // Every request is followed by the full pause, the last one included.
    static void ExpectPausedAfterEach(const std::vector<sim::IoctlRecord>& requests)
    {
        for (size_t i = 0; i < requests.size(); ++i) {
            // The gap after the last request runs to the current simulated time, so a pause
            // missing after the final request fails too; each gap must exceed kPause by less than
            // 0.0001 s.
            const double next = i + 1 < requests.size() ? requests[i + 1].time : sim::Now();
            EXPECT_GT(next - requests[i].time, kPause) << "after request " << i;
            EXPECT_LT(next - requests[i].time, kPause + 0.0001) << "after request " << i;
        }
    }
};

// Register request codes follow the chip type at each call; only the QXA510 takes 8 and 0.
TEST_F(VendorRequestTest, RegisterRequestCodesFollowTheChipType)
{
    // QXA510 uses codes 8 for write and 0 for read; every other type, CHIP_NONE included, uses 1
    // and 2. Each case resets access state and attaches anew, since the code is chosen from the
    // current type at each call.
    struct Case {
        ChipType type;
        const wchar_t* model;
        BYTE writeCode, readCode;
    } cases[] = {
        {CHIP_QXA510, L"QXA510", 8, 0},
        {CHIP_QXA561, L"QXA561", 1, 2},
        {CHIP_QXA512, L"QXA512", 1, 2},
        {CHIP_NONE, L"QXA542", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chip type " << c.type);
        sim::Install();
        ResetDeviceAccessState();
        AttachDevice(c.type, c.model);

        BYTE out[2] = {0x5A, 0xA5};
        EXPECT_TRUE(VendorRequest(TRUE, 0x20, out, sizeof(out)));
        BYTE in[1] = {0xEE};
        EXPECT_TRUE(VendorRequest(FALSE, 0x1A, in, sizeof(in)));
        // The read request copies the simulated device's answer into the caller's byte.
        EXPECT_EQ(0x13, in[0]);

        const auto requests = sim::VendorRequests();
        ASSERT_EQ(2u, requests.size());
        ExpectBlock(requests[0], c.writeCode, VENDOR_DIR_HOST_TO_DEVICE, 0x20, 2);
        EXPECT_EQ(Bytes({0x5A, 0xA5}), requests[0].dataOut);
        ExpectBlock(requests[1], c.readCode, VENDOR_DIR_DEVICE_TO_HOST, 0x1A, 1);
    }
}

TEST_F(VendorRequestTest, RequestIsRefusedWithoutHandleAttachmentOrRoom)
{
    // Each refusal sends nothing: no driver handle, a length of 17 where 16 is the most allowed,
    // or g_bAttached cleared; once reattached, a 16-byte read goes out with wLength 16.
    BYTE data[17] = {};
    EXPECT_FALSE(VendorRequest(FALSE, 0x1A, data, 1));  // no driver handle

    AttachDevice(CHIP_QXA510);
    EXPECT_FALSE(VendorRequest(FALSE, 0x1A, data, 17));
    g_bAttached = FALSE;
    EXPECT_FALSE(VendorRequest(FALSE, 0x1A, data, 1));
    EXPECT_TRUE(sim::IoctlLog().empty());

    g_bAttached = TRUE;
    EXPECT_TRUE(VendorRequest(FALSE, 0x1A, data, 16));
    ASSERT_EQ(1u, sim::VendorRequests().size());
    EXPECT_EQ(16, sim::VendorRequests()[0].wLength);
}

TEST_F(VendorRequestTest, LengthWithoutABufferSendsNothing)
{
    // A nonzero length with a null buffer fails in both directions before any ioctl.
    AttachDevice(CHIP_QXA510);
    EXPECT_FALSE(VendorRequest(TRUE, 0x20, nullptr, 1));
    EXPECT_FALSE(VendorRequest(FALSE, 0x1A, nullptr, 16));
    EXPECT_TRUE(sim::IoctlLog().empty());
}

TEST_F(VendorRequestTest, FailedReadLeavesTheCallersBuffer)
{
    AttachDevice(CHIP_QXA510);
    // Every request fails, yet it is still sent once and the caller's bytes stay unchanged.
    sim::FailRequests([](const sim::IoctlRecord&, int) { return true; });

    BYTE data[4] = {1, 2, 3, 4};
    EXPECT_FALSE(VendorRequest(FALSE, 0x20, data, sizeof(data)));
    EXPECT_EQ(Bytes({1, 2, 3, 4}), Bytes(data, data + 4));
    EXPECT_EQ(1u, sim::VendorRequests().size());
}

TEST_F(VendorRequestTest, ChipEepromIsReachedOnlyForQxa510AndQxa561)
{
    // AccessChipEeprom sends a request only for QXA510 and QXA561 and returns FALSE for every
    // other type without sending one.
    struct Case {
        ChipType type;
        bool reached;
    } cases[] = {
        {CHIP_NONE, false},   {CHIP_QXA510, true},  {CHIP_QXA512, false}, {CHIP_QXA542, false},
        {CHIP_QXA545, false}, {CHIP_QXA550, false}, {CHIP_QXA561, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chip type " << c.type);
        sim::Install();
        ResetDeviceAccessState();
        AttachDevice(c.type, c.type == CHIP_QXA561 ? L"QXA561" : L"QXA510");

        BYTE data[2] = {0x34, 0x12};
        EXPECT_EQ(c.reached, AccessChipEeprom(TRUE, 5, data, 1) != FALSE);
        EXPECT_EQ(c.reached ? 1u : 0u, sim::VendorRequests().size());
    }
}

TEST_F(VendorRequestTest, EepromWriteSendsOneCommandPerWordAndPausesAfterEach)
{
    // Each word goes out as one 3-byte host-to-device request with code 8 and value 9: low data
    // byte, high data byte, then 0xC0 OR the word address; word 10 gives 0x11, 0x22, 0xCA and the
    // chip stores 0x2211.
    const int id = AttachDevice(CHIP_QXA510);
    BYTE data[6] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};

    EXPECT_TRUE(AccessEeprom(TRUE, 10, data, 3));

    const auto requests = sim::VendorRequests();
    ASSERT_EQ(3u, requests.size());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ExpectBlock(requests[i], 8, VENDOR_DIR_HOST_TO_DEVICE, 9, 3);
        EXPECT_EQ(Bytes({data[2 * i], data[2 * i + 1], BYTE(0xC0 | (10 + i))}), requests[i].dataOut);
    }
    ExpectPausedAfterEach(requests);
    EXPECT_EQ(0x2211, sim::Device(id).chip.eeprom[10]);
    EXPECT_EQ(0x6655, sim::Device(id).chip.eeprom[12]);
}

TEST_F(VendorRequestTest, EepromReadLatchesEachAddressThenReadsItAndPausesAfterEach)
{
    // Each word takes two requests: a command byte 0x80 OR the address with zero data bytes, then
    // a 3-byte device-to-host request with code 0; the word comes back low byte first, so 0xBEEF
    // lands as 0xEF, 0xBE. Codes 8 and 0 apply here even on a QXA561, unlike register requests.
    const int id = AttachDevice(CHIP_QXA561, L"QXA561");
    sim::Device(id).chip.eeprom[62] = 0xBEEF;
    sim::Device(id).chip.eeprom[63] = 0x1234;
    BYTE data[4] = {};

    EXPECT_TRUE(AccessEeprom(FALSE, 62, data, 2));

    EXPECT_EQ(Bytes({0xEF, 0xBE, 0x34, 0x12}), Bytes(data, data + 4));
    const auto requests = sim::VendorRequests();
    ASSERT_EQ(4u, requests.size());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ExpectBlock(requests[2 * i], 8, VENDOR_DIR_HOST_TO_DEVICE, 9, 3);
        EXPECT_EQ(Bytes({0x00, 0x00, BYTE(0x80 | (62 + i))}), requests[2 * i].dataOut);
        ExpectBlock(requests[2 * i + 1], 0, VENDOR_DIR_DEVICE_TO_HOST, 9, 3);
    }
    ExpectPausedAfterEach(requests);
}

// Only the low six address bits reach the chip, in both command forms.
TEST_F(VendorRequestTest, WordAddressesWrapAtSixtyFour)
{
    // Address 64 wraps to 0 (0xC0 and 0x80) and 0x85 to 5 (0xC5 and 0x85), and the word lands at
    // address AND 0x3F; the three requests are the write, then the read's command and answer.
    struct Case {
        int address;
        BYTE writeByte, readByte;
    } cases[] = {
        {63, 0xFF, 0xBF},
        {64, 0xC0, 0x80},
        {0x7F, 0xFF, 0xBF},
        {0x85, 0xC5, 0x85},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        sim::Install();
        ResetDeviceAccessState();
        const int id = AttachDevice(CHIP_QXA510);
        BYTE data[2] = {0xCD, 0xAB};

        EXPECT_TRUE(AccessEeprom(TRUE, c.address, data, 1));
        EXPECT_TRUE(AccessEeprom(FALSE, c.address, data, 1));
        const auto requests = sim::VendorRequests();
        ASSERT_EQ(3u, requests.size());
        EXPECT_EQ(c.writeByte, requests[0].dataOut[2]);
        EXPECT_EQ(c.readByte, requests[1].dataOut[2]);
        EXPECT_EQ(0xABCD, sim::Device(id).chip.eeprom[c.address & 0x3F]);
    }
}

// Every word gets its requests; the result is the last word's, and a word
// whose read failed keeps what the caller's buffer held.
TEST_F(VendorRequestTest, FailedWordsDoNotEndTheTransfer)
{
    // Word 21 failing still gives TRUE because word 22's request succeeded; word 22 failing gives
    // FALSE. Reads send 6 requests, writes 3. A failed write leaves the simulated word at 0x0101
    // times w, a failed read keeps the caller's two bytes, and good reads give w, w (0x1515 reads
    // as 21, 21).
    struct Case {
        BOOL write;
        int failingWord;
        BOOL result;
    } cases[] = {
        {FALSE, 21, TRUE},
        {FALSE, 22, FALSE},
        {TRUE, 21, TRUE},
        {TRUE, 22, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.write ? "write" : "read") << " failing word " << c.failingWord);
        sim::Install();
        ResetDeviceAccessState();
        const int id = AttachDevice(CHIP_QXA510);
        for (int w = 20; w < 23; ++w)
            sim::Device(id).chip.eeprom[w] = WORD(0x0101 * w);
        if (c.write)
            sim::FailEepromWrite(c.failingWord);
        else
            sim::FailEepromRead(c.failingWord);
        BYTE data[6] = {0xA0, 0xA1, 0xB0, 0xB1, 0xC0, 0xC1};
        const Bytes before(data, data + 6);

        EXPECT_EQ(c.result, AccessEeprom(c.write, 20, data, 3));
        EXPECT_EQ(c.write ? 3u : 6u, sim::VendorRequests().size());
        for (int i = 0; i < 3; ++i) {
            const int w = 20 + i;
            const bool failed = w == c.failingWord;
            if (c.write) {
                const WORD expected = failed ? WORD(0x0101 * w) : MAKEWORD(before[2 * i], before[2 * i + 1]);
                EXPECT_EQ(expected, sim::Device(id).chip.eeprom[w]) << "word " << w;
            } else {
                const Bytes expected = failed ? Bytes{before[2 * i], before[2 * i + 1]} : Bytes{BYTE(w), BYTE(w)};
                EXPECT_EQ(expected, Bytes(data + 2 * i, data + 2 * i + 2)) << "word " << w;
            }
        }
    }
}

// The read command's own flag is never looked at: the answer request follows
// it anyway, and the transfer's result is the last answer's.
TEST_F(VendorRequestTest, FailedReadCommandStillAsksForTheAnswer)
{
    // The callback gets each record and its word, failing only the code-8 command of one word; six
    // requests still go out and AccessEeprom returns TRUE from the last answer. The failed word's
    // bytes are not checked.
    for (int failingWord : {21, 22}) {
        SCOPED_TRACE(testing::Message() << "read command of word " << failingWord << " fails");
        sim::Install();
        ResetDeviceAccessState();
        const int id = AttachDevice(CHIP_QXA510);
        for (int w = 20; w < 23; ++w)
            sim::Device(id).chip.eeprom[w] = WORD(0x0101 * w);
        sim::FailRequests([failingWord](const sim::IoctlRecord& r, int word) {
            return r.bRequest == 8 && word == failingWord;
        });
        BYTE data[6] = {};

        EXPECT_TRUE(AccessEeprom(FALSE, 20, data, 3));
        const auto requests = sim::VendorRequests();
        ASSERT_EQ(6u, requests.size());
        for (size_t i = 0; i < requests.size(); ++i) {
            const bool command = i % 2 == 0;
            ExpectBlock(requests[i], command ? 8 : 0, command ? VENDOR_DIR_HOST_TO_DEVICE : VENDOR_DIR_DEVICE_TO_HOST, 9,
                        3);
            EXPECT_EQ(!(command && 20 + int(i / 2) == failingWord), requests[i].succeeded) << "request " << i;
        }
        // The words whose command went through arrive as they are.
        EXPECT_EQ(Bytes({20, 20}), Bytes(data, data + 2));
        if (failingWord == 22) {
            EXPECT_EQ(Bytes({21, 21}), Bytes(data + 2, data + 4));
        }
    }
}

TEST_F(VendorRequestTest, EepromTransferNeedsHandleDataAndWordsButNotTheAttachFlag)
{
    // Null data, a zero or negative word count, or no driver handle refuse without any ioctl, but
    // unlike VendorRequest a cleared g_bAttached does not stop a read, which sends its two
    // requests.
    BYTE data[2] = {};
    EXPECT_FALSE(AccessEeprom(FALSE, 0, data, 1));  // no driver handle

    AttachDevice(CHIP_QXA510);
    EXPECT_FALSE(AccessEeprom(FALSE, 0, nullptr, 1));
    EXPECT_FALSE(AccessEeprom(FALSE, 0, data, 0));
    EXPECT_FALSE(AccessEeprom(TRUE, 0, data, -1));
    EXPECT_TRUE(sim::IoctlLog().empty());

    g_bAttached = FALSE;
    EXPECT_TRUE(AccessEeprom(FALSE, 0, data, 1));
    EXPECT_EQ(2u, sim::VendorRequests().size());
}

TEST_F(VendorRequestTest, DelaySecondsSpinsWithoutSleeping)
{
    // DelaySeconds busy-waits on the simulated clock: even 0 advances it, ending at the first
    // differing reading within 0.1 ms, and the EEPROM pause runs past kPause with no Sleep call.
    double start = sim::Now();
    DelaySeconds(0);
    EXPECT_GT(sim::Now(), start);
    EXPECT_LT(sim::Now() - start, 0.0001);  // the first reading that differs ends it

    start = sim::Now();
    DelaySeconds(EEPROM_PAUSE_SECONDS);
    EXPECT_EQ(kPause, EEPROM_PAUSE_SECONDS);
    EXPECT_GT(sim::Now() - start, kPause);
    EXPECT_EQ(0, sim::SleepCalls());
}

}  // namespace
