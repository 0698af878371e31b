#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "BurnDeviceFixture.h"

namespace {

const BYTE kUntouched = 0xCC;
const ULONG kModelIndex = 80;
const UINT kNameBytes = 260;

class BurnHidTest : public BurnDeviceTest {
protected:
    // A present device whose HID strings 50 and 80 hold different models, so
    // a read shows which index it took.
    static int AddDeviceWithStrings()
    {
        sim::DeviceSpec spec = sim::AcceptedDevice(kVid, kPid);
        spec.hids[0].strings[50] = L"QXA510";
        spec.hids[0].strings[80] = L"RW400B";
        const int id = sim::AddDevice(spec);
        // As the search would have found it: its HID interface is the one OpenHid looks for.
        wcscpy(g_szDeviceInstance, sim::DeviceInstanceId(id).c_str());
        return id;
    }

    BYTE m_name[kNameBytes];

    void SetUp() override
    {
        BurnDeviceTest::SetUp();
        memset(m_name, kUntouched, sizeof(m_name));
    }

    std::wstring NameRead() const { return std::wstring(reinterpret_cast<const wchar_t*>(m_name)); }
    bool NameUntouched() const
    {
        for (BYTE b : m_name) {
            if (b != kUntouched)
                return false;
        }
        return true;
    }
};

TEST_F(BurnHidTest, OpenFindsTheInterfaceAndIdentifiesNothing)
{
    AddDeviceWithStrings();
    COwnerWindow owner;

    EXPECT_EQ(1, OpenHid(kVid, kPid, owner.m_hWnd));
    EXPECT_TRUE(g_bHidOpen);
    EXPECT_FALSE(g_bAttached);  // opening HID says nothing about the driver's attachment
    EXPECT_EQ(owner.m_hWnd, g_HidControl.m_hNotifyWnd);
    EXPECT_EQ(0, sim::SleepCalls());  // no model read
    EXPECT_TRUE(sim::IoctlLog().empty());
    EXPECT_EQ(BURN_HID_DONE, CloseHid());

    // A failed open clears the flag a successful one left.
    g_bHidOpen = TRUE;
    EXPECT_EQ(0, OpenHid(kVid, 0x0B21, NULL));
    EXPECT_FALSE(g_bHidOpen);
    EXPECT_EQ(owner.m_hWnd, g_HidControl.m_hNotifyWnd);  // NULL keeps the window
    EXPECT_EQ(0, sim::OpenHandleCount());
}

TEST_F(BurnHidTest, ChipNameComesFromTheStringItsCallerNames)
{
    AddDeviceWithStrings();
    ASSERT_EQ(1, OpenHid(kVid, kPid, NULL));

    EXPECT_EQ(BURN_HID_DONE, GetChipName(kModelIndex, m_name, kNameBytes));
    EXPECT_EQ(L"RW400B", NameRead());
    // The whole length comes from the zeroed work buffer: nothing of the old content stays.
    for (UINT i = 14; i < kNameBytes; ++i)
        ASSERT_EQ(0, m_name[i]) << "byte " << i;

    memset(m_name, kUntouched, sizeof(m_name));
    EXPECT_EQ(BURN_HID_DONE, GetChipName(50, m_name, 6));  // exactly the length given
    EXPECT_EQ(0, memcmp(m_name, L"QXA", 6));
    EXPECT_EQ(kUntouched, m_name[6]);
    EXPECT_EQ(0, sim::SleepCalls());
}

TEST_F(BurnHidTest, ChipNameRetriesTenTimesAndReportsDoneEvenWhenNothingCame)
{
    const struct {
        int failingReads;
        bool read;
        int sleeps;
    } cases[] = {
        {3, true, 3},
        {9, true, 9},
        {-1, false, 10},  // a pause after the tenth attempt too
    };
    for (const auto& c : cases) {
        sim::Install();
        ResetBurnDeviceState();
        memset(m_name, kUntouched, sizeof(m_name));
        const int id = AddDeviceWithStrings();
        sim::Device(id).hids[0].failReads[kModelIndex] = c.failingReads;
        ASSERT_EQ(1, OpenHid(kVid, kPid, NULL));

        SCOPED_TRACE(testing::Message() << "failing reads " << c.failingReads);
        EXPECT_EQ(BURN_HID_DONE, GetChipName(kModelIndex, m_name, kNameBytes));
        EXPECT_EQ(c.read, NameRead() == L"RW400B");
        EXPECT_EQ(!c.read, NameUntouched());
        EXPECT_EQ(c.sleeps, sim::SleepCalls());
        EXPECT_DOUBLE_EQ(c.sleeps * 0.1, sim::SleptSeconds());
        g_HidControl.Close();
    }
}

TEST_F(BurnHidTest, NoLengthOrNoInterfaceReadsNothing)
{
    const int id = AddDeviceWithStrings();
    sim::Device(id).hids[0].failReads[kModelIndex] = -1;  // any read would cost pauses

    EXPECT_EQ(BURN_HID_NOT_OPEN, GetChipName(kModelIndex, m_name, kNameBytes));  // before any open
    ASSERT_EQ(1, OpenHid(kVid, kPid, NULL));
    EXPECT_EQ(BURN_HID_NO_LENGTH, GetChipName(kModelIndex, m_name, 0));
    ASSERT_EQ(BURN_HID_DONE, CloseHid());
    EXPECT_EQ(BURN_HID_NOT_OPEN, GetChipName(kModelIndex, m_name, kNameBytes));

    EXPECT_EQ(0, sim::SleepCalls());
    EXPECT_TRUE(NameUntouched());
}

TEST_F(BurnHidTest, CloseTwiceClosesOnceAndThenReportsNotOpen)
{
    AddDeviceWithStrings();
    ASSERT_EQ(1, OpenHid(kVid, kPid, NULL));
    EXPECT_EQ(2, sim::OpenHandleCount());  // the interface and its read side

    EXPECT_EQ(BURN_HID_DONE, CloseHid());
    EXPECT_FALSE(g_bHidOpen);
    EXPECT_EQ(0, sim::OpenHandleCount());
    EXPECT_EQ(BURN_HID_NOT_OPEN, CloseHid());
}

// Device checks repeat the open and close with other HID devices around:
// every interface that is looked at and not taken is closed again.
TEST_F(BurnHidTest, RepeatedChecksLeaveNoOtherInterfaceOpen)
{
    sim::AddDevice(sim::AcceptedDevice(0x0D8C, 0x0014));
    sim::AddDevice(sim::AcceptedDevice(kVid, 0x0B21));
    AddDeviceWithStrings();
    for (int check = 0; check < 3; ++check) {
        ASSERT_EQ(1, OpenHid(kVid, kPid, NULL));
        EXPECT_EQ(2, sim::OpenHandleCount()) << "check " << check;
        ASSERT_EQ(BURN_HID_DONE, GetChipName(kModelIndex, m_name, kNameBytes));
        EXPECT_EQ(L"RW400B", NameRead());
        ASSERT_EQ(BURN_HID_DONE, CloseHid());
        EXPECT_EQ(0, sim::OpenHandleCount()) << "check " << check;
    }
    EXPECT_EQ(0, sim::LivePreparsedData());
    EXPECT_EQ(0, sim::OpenDeviceInfoLists());
}

// The events the burn tool's own HID control creates when it opens, named with
// the time of the open as "%d" of a signed 32-bit number of seconds.
TEST_F(BurnHidTest, OpenCreatesEventsNamedWithTheTimeAsA32BitNumber)
{
    AddDeviceWithStrings();
    const __int64 before = _time64(NULL);
    ASSERT_EQ(1, OpenHid(kVid, kPid, NULL));
    const __int64 after = _time64(NULL);

    for (const char* prefix : {"QX_HID_DEVICE_EVENT", "QX_HID_READ_EVENT"}) {
        int nFound = 0;
        for (__int64 t = before; t <= after; ++t) {
            char name[64];
            snprintf(name, sizeof(name), "%s %d", prefix, static_cast<int>(static_cast<__int32>(t)));
            HANDLE hEvent = OpenEventA(SYNCHRONIZE, FALSE, name);
            if (hEvent) {
                ++nFound;
                CloseHandle(hEvent);
            }
        }
        EXPECT_EQ(1, nFound) << prefix;
    }
    EXPECT_EQ(BURN_HID_DONE, CloseHid());
}

// Both event names carry the time as a signed 32-bit number of seconds, so
// from January 2038 on they show it negative.
TEST(BurnHidEventNames, CarryTheTimeAsASigned32BitNumber)
{
    const struct {
        __int64 now;
        const char* device;
        const char* read;
    } cases[] = {
        {2147483647LL, "QX_HID_DEVICE_EVENT 2147483647", "QX_HID_READ_EVENT 2147483647"},
        {2147483648LL, "QX_HID_DEVICE_EVENT -2147483648", "QX_HID_READ_EVENT -2147483648"},
        {2147483648LL + 86400, "QX_HID_DEVICE_EVENT -2147397248", "QX_HID_READ_EVENT -2147397248"},
    };
    for (const auto& c : cases) {
        char name[HID_EVENT_NAME_CHARS];
        CHidControl::FormatDeviceEventName(BURN_HID_EVENT_TIME, c.now, name);
        EXPECT_STREQ(c.device, name);
        CHidControl::FormatReadEventName(c.now, name);
        EXPECT_STREQ(c.read, name);
    }
}

}  // namespace
