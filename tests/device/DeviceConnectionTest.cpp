#include <gtest/gtest.h>

#include <windows.h>
#include <dbt.h>

#include <functional>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "tests/common/OwnerWindow.h"
#include "device/config/DeviceConnection.h"
#include "device/DeviceGuids.h"
#include "device/config/DriverChannel.h"
#include "device/DriverInterface.h"
#include "device/VidPidPath.h"
#include "device/sys.h"

namespace {

const WORD kVid = 0x1E5A;
const WORD kPid = 0x0A10;  // not in the VID/PID table: the model string decides the chip

// ---------------------------------------------------------------- VID/PID of a path

struct ParseCase {
    const wchar_t* path;
    WORD vid, pid;
};

TEST(ParseVidPidFromPath, ReadsFourHexDigitsAfterEachTag)
{
    const ParseCase cases[] = {
        {L"\\\\?\\usb#vid_1e5a&pid_0b21#5&1a2b#{a5dcbf10-6530-11d2-901f-00c04fb951ed}", 0x1E5A, 0x0B21},
        {L"\\\\?\\USB#VID_1E5A&PID_0B21#x", 0x1E5A, 0x0B21},
        {L"\\\\?\\usb#vid_12G4&pid_0001#x", 0x0012, 0x0001},  // conversion stops at G
        {L"\\\\?\\usb#pid_0001#vid_1e", 0xFFFF, 0x0001},      // the VID tag ends two characters on
        {L"\\\\?\\usb#pid_0001#vid_1e5", 0xFFFF, 0x0001},     // seven characters from the tag
        {L"\\\\?\\usb#pid_0001#vid_1e5a", 0x1E5A, 0x0001},    // exactly the tag and four
        {L"\\\\?\\usb#vid_0001&pid_0002&vid_0003", 0x0001, 0x0002},  // the first tag counts
        {L"\\\\?\\root#media#0000", 0xFFFF, 0xFFFF},
        {L"vid_zzzz&pid_0b21", 0x0000, 0x0B21},  // nothing convertible gives 0
    };
    for (const ParseCase& c : cases) {
        WORD vid = 0xFFFF, pid = 0xFFFF;
        EXPECT_TRUE(ParseVidPidFromPath(c.path, vid, pid));
        EXPECT_EQ(c.vid, vid) << "path " << testing::PrintToString(std::wstring(c.path));
        EXPECT_EQ(c.pid, pid) << "path " << testing::PrintToString(std::wstring(c.path));
    }
}

TEST(ParseVidPidFromPath, TakesPathsUpTo259CharactersAndRefusesLongerOnes)
{
    std::wstring path = L"\\\\?\\usb#vid_1e5a&pid_0b21#";
    path.resize(VIDPID_PATH_MAX_CHARS, L'x');
    WORD vid = 0xFFFF, pid = 0xFFFF;
    EXPECT_TRUE(ParseVidPidFromPath(path.c_str(), vid, pid));
    EXPECT_EQ(0x1E5A, vid);

    path += L'x';
    vid = pid = 0xFFFF;
    EXPECT_FALSE(ParseVidPidFromPath(path.c_str(), vid, pid));
    EXPECT_EQ(0xFFFF, vid);
    EXPECT_EQ(0xFFFF, pid);
}

// Windows compares interface names without case; the instance part tells
// two devices of one VID and PID apart.
TEST(IsSameInterfacePath, IgnoresCaseButNotTheInstance)
{
    const wchar_t* a = L"\\\\?\\usb#vid_1e5a&pid_0a10#5&1a2b&0&1#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
    EXPECT_TRUE(IsSameInterfacePath(a, L"\\\\?\\USB#VID_1E5A&PID_0A10#5&1A2B&0&1#{A5DCBF10-6530-11D2-901F-00C04FB951ED}"));
    EXPECT_FALSE(IsSameInterfacePath(a, L"\\\\?\\usb#vid_1e5a&pid_0a10#5&1a2b&0&2#{a5dcbf10-6530-11d2-901f-00c04fb951ed}"));
}

TEST(PathMatchesVidPid, ComparesBothIdsWithTheWildcardWhereAsked)
{
    const std::wstring tooLong = L"\\\\?\\usb#root" + std::wstring(300, L'x');
    struct Case {
        const wchar_t* path;
        WORD vid, pid;
        BOOL zeroMatchesAny, expected;
    } cases[] = {
        {L"\\\\?\\usb#vid_1e5a&pid_0a10#x", kVid, kPid, FALSE, TRUE},
        {L"\\\\?\\usb#vid_1e5a&pid_0a11#x", kVid, kPid, FALSE, FALSE},
        {L"\\\\?\\usb#vid_1e5a&pid_0a10#x", 0, 0, FALSE, FALSE},
        {L"\\\\?\\usb#vid_1e5a&pid_0a10#x", 0, 0, TRUE, TRUE},
        {L"\\\\?\\usb#vid_1e5a#x", kVid, 0, TRUE, TRUE},        // no PID tag matches any PID
        {L"\\\\?\\root#media#0000", 0xFFFF, 0xFFFF, FALSE, TRUE},  // both tags missing
        {tooLong.c_str(), 0xFFFF, 0xFFFF, FALSE, FALSE},
        {tooLong.c_str(), 0, 0, TRUE, FALSE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, PathMatchesVidPid(c.path, c.vid, c.pid, c.zeroMatchesAny))
            << testing::PrintToString(std::wstring(c.path).substr(0, 40)) << " vid " << c.vid << " pid " << c.pid;
    }
}

// ---------------------------------------------------------------- connect

class ConnectionTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        sim::Driver().loadedWithoutService = true;
        ASSERT_TRUE(OpenDriver());
        sim::ClearIoctlLog();
    }

    int Connect(WORD vid = kVid, WORD pid = kPid)
    {
        return ConnectDevice(vid, pid, m_owner.m_hWnd, NULL, WM_DEVICE_ARRIVAL, WM_DEVICE_REMOVAL);
    }

    static std::vector<DWORD> IoctlCodes()
    {
        std::vector<DWORD> codes;
        for (const sim::IoctlRecord& r : sim::IoctlLog())
            codes.push_back(r.code);
        return codes;
    }

    // The attach form of a USB path, as the driver receives it.
    static std::wstring AttachForm(std::wstring path)
    {
        path[1] = L'?';
        return path;
    }

    COwnerWindow m_owner{HandleDeviceChange};
};

const std::vector<UINT> kArrival = {WM_DEVICE_ARRIVAL};
const std::vector<UINT> kRemoval = {WM_DEVICE_REMOVAL};
const std::vector<UINT> kNothing = {};

TEST_F(ConnectionTest, ResultsTellWhatHappenedAndTheOwnerHearsOfAnArrival)
{
    struct Case {
        const char* name;
        std::function<void(sim::DeviceSpec&)> change;
        bool present;
        int result;
        BOOL attached;
        std::vector<UINT> posted;
        bool driverAttached;
    } cases[] = {
        {"answers", [](sim::DeviceSpec&) {}, true, CONNECT_OK, TRUE, kArrival, true},
        {"probe fails", [](sim::DeviceSpec& d) { d.chip.answersProbe = false; }, true, CONNECT_PROBE_FAILED, TRUE,
         kArrival, true},
        {"attach refused, HID open", [](sim::DeviceSpec& d) { d.refuseAttach = true; }, true,
         CONNECT_ATTACH_REFUSED, TRUE, kArrival, false},
        {"attach refused, no HID",
         [](sim::DeviceSpec& d) {
             d.refuseAttach = true;
             d.hids.clear();
         },
         true, CONNECT_ATTACH_REFUSED, FALSE, kNothing, false},
        {"no device", [](sim::DeviceSpec&) {}, false, CONNECT_NOT_FOUND, FALSE, kNothing, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Install();
        ResetDeviceAccessState();
        sim::Driver().loadedWithoutService = true;
        ASSERT_TRUE(OpenDriver());
        sim::DeviceSpec spec = sim::AcceptedDevice(kVid, kPid);
        c.change(spec);
        if (c.present)
            sim::AddDevice(spec);

        EXPECT_EQ(c.result, Connect());
        EXPECT_EQ(c.attached, g_bAttached);
        EXPECT_EQ(c.posted, m_owner.Posted());
        EXPECT_EQ(c.driverAttached ? AttachForm(spec.usbPath) : L"", sim::AttachedPath());
        EXPECT_EQ(c.driverAttached ? AttachForm(spec.usbPath) : L"", std::wstring(g_szDevicePath));
        // Watching in every case, through a notification for the USB class.
        EXPECT_TRUE(g_bMonitoring);
        ASSERT_EQ(1u, sim::Registrations().size());
        EXPECT_EQ(m_owner.m_hWnd, sim::Registrations()[0].window);
        EXPECT_TRUE(IsEqualGUID(GUID_DEVINTERFACE_USB_DEVICE, sim::Registrations()[0].classGuid));
    }
}

TEST_F(ConnectionTest, AttachesProbesDetachesAndAttachesAgain)
{
    const sim::DeviceSpec spec = sim::AcceptedDevice(kVid, kPid);
    sim::AddDevice(spec);

    ASSERT_EQ(CONNECT_OK, Connect());

    const std::vector<DWORD> expected = {IOCTL_VENDOR_ATTACH_DEVICE, IOCTL_VENDOR_REQUEST, IOCTL_VENDOR_DETACH_DEVICE,
                                         IOCTL_VENDOR_ATTACH_DEVICE};
    ASSERT_EQ(expected, IoctlCodes());
    const auto& log = sim::IoctlLog();
    const std::wstring attachForm = AttachForm(spec.usbPath);
    EXPECT_EQ(attachForm, log[0].path);
    EXPECT_EQ((attachForm.size() + 1) * sizeof(WCHAR), log[0].input.size());  // with its terminator
    EXPECT_EQ(attachForm, log[3].path);
    // The connect probe of a QXA510: request 0, value 0, 16 bytes in.
    EXPECT_EQ(0, log[1].bRequest);
    EXPECT_EQ(VENDOR_DIR_DEVICE_TO_HOST, log[1].bDirection);
    EXPECT_EQ(0, log[1].wValue);
    EXPECT_EQ(16, log[1].wLength);
    EXPECT_EQ(CHIP_QXA510, g_nChipType);
}

TEST_F(ConnectionTest, ConnectProbeRequestFollowsTheChipType)
{
    struct Case {
        WORD pid;
        const wchar_t* model;
        ChipType type;
        BYTE probeRequest;
    } cases[] = {
        {kPid, L"QXA510", CHIP_QXA510, 0},
        {kPid, L"QXA561", CHIP_QXA561, 0},
        {kPid, L"QXA545", CHIP_QXA545, 2},
        {0x0B21, L"QXA510", CHIP_QXA512, 2},  // the VID/PID table comes before the model string
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.model)) + " pid " + std::to_string(c.pid));
        sim::Install();
        ResetDeviceAccessState();
        sim::Driver().loadedWithoutService = true;
        ASSERT_TRUE(OpenDriver());
        sim::AddDevice(sim::AcceptedDevice(kVid, c.pid, c.model));
        sim::ClearIoctlLog();

        Connect(kVid, c.pid);

        EXPECT_EQ(c.type, g_nChipType);
        const std::vector<sim::IoctlRecord> requests = sim::VendorRequests();
        ASSERT_EQ(1u, requests.size());
        EXPECT_EQ(c.probeRequest, requests[0].bRequest);
    }
}

TEST_F(ConnectionTest, WithTheDriverClosedNothingHappens)
{
    sim::AddDevice(sim::AcceptedDevice(kVid, kPid));
    ASSERT_TRUE(CloseDriver());
    sim::ClearIoctlLog();

    EXPECT_EQ(CONNECT_NOT_FOUND, Connect());

    EXPECT_FALSE(g_bMonitoring);
    EXPECT_FALSE(g_bAttached);
    EXPECT_EQ(0, g_wVid);
    EXPECT_TRUE(sim::Registrations().empty());
    EXPECT_TRUE(sim::IoctlLog().empty());
    EXPECT_EQ(kNothing, m_owner.Posted());
}

TEST_F(ConnectionTest, LastMatchingInterfaceWins)
{
    sim::DeviceSpec first = sim::AcceptedDevice(kVid, kPid);
    sim::DeviceSpec second = sim::AcceptedDevice(kVid, kPid);
    second.usbPath = L"\\\\?\\usb#vid_1e5a&pid_0a10#9&9f9f&0&2#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
    sim::DeviceSpec other = sim::AcceptedDevice(kVid, 0x0A11);
    sim::AddDevice(first);
    sim::AddDevice(second);
    sim::AddDevice(other);

    EXPECT_EQ(CONNECT_OK, Connect());
    EXPECT_EQ(AttachForm(second.usbPath), sim::AttachedPath());
}

TEST_F(ConnectionTest, UnreadableDetailEndsTheSearch)
{
    // The wanted device is enumerated second, after another one.
    sim::AddDevice(sim::AcceptedDevice(kVid, 0x0A11));
    const sim::DeviceSpec wanted = sim::AcceptedDevice(kVid, kPid);
    sim::AddDevice(wanted);

    // Call 2 is the first interface's detail read, call 1 its size query, which
    // then fails without telling a size: either way the enumeration ends there.
    for (int nth : {2, 1}) {
        SCOPED_TRACE(nth);
        sim::FailCall("SetupDiGetDeviceInterfaceDetailW", nth);
        EXPECT_EQ(CONNECT_NOT_FOUND, Connect());
        EXPECT_EQ(0, g_szDevicePath[0]);
        EXPECT_EQ(0, sim::OpenDeviceInfoLists());
    }

    // Without a fault the second interface is found.
    EXPECT_EQ(CONNECT_OK, Connect());
    EXPECT_EQ(AttachForm(wanted.usbPath), sim::AttachedPath());
}

TEST_F(ConnectionTest, NoInterfaceListStillWatches)
{
    sim::AddDevice(sim::AcceptedDevice(kVid, kPid));
    sim::FailCall("SetupDiGetClassDevsW");

    EXPECT_EQ(CONNECT_NOT_FOUND, Connect());
    EXPECT_TRUE(g_bMonitoring);
    EXPECT_EQ(kVid, g_wVid);
    EXPECT_EQ(1u, sim::Registrations().size());
}

TEST_F(ConnectionTest, PathTooLongForTheParserMatchesNothing)
{
    sim::DeviceSpec spec = sim::AcceptedDevice(kVid, kPid);
    spec.usbPath = L"\\\\?\\usb#vid_1e5a&pid_0a10#" + std::wstring(1100, L'7') + L"#{a5dcbf10-6530-11d2-901f-00c04fb951ed}";
    sim::AddDevice(spec);

    EXPECT_EQ(CONNECT_NOT_FOUND, Connect());
    EXPECT_EQ(CONNECT_NOT_FOUND, Connect(0xFFFF, 0xFFFF));
    EXPECT_EQ(0, g_szDevicePath[0]);
    EXPECT_TRUE(sim::IoctlLog().empty());
}

TEST_F(ConnectionTest, RepeatedConnectsLeaveNothingOpen)
{
    sim::DeviceSpec spec = sim::AcceptedDevice(kVid, kPid);
    sim::HidSpec unmatched = spec.hids[0];  // another HID interface, opened and closed on every search
    unmatched.path = L"\\\\?\\hid#vid_046d&pid_c077#7&1111&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    unmatched.vid = 0x046D;
    unmatched.pid = 0xC077;
    spec.hids.insert(spec.hids.begin(), unmatched);
    sim::AddDevice(spec);
    const int driverHandles = sim::OpenHandleCount();

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CONNECT_OK, Connect());

    EXPECT_EQ(driverHandles, sim::OpenHandleCount());
    EXPECT_EQ(0, sim::OpenDeviceInfoLists());
    EXPECT_EQ(0, sim::LivePreparsedData());
    EXPECT_EQ(1u, sim::Registrations().size());
}

TEST_F(ConnectionTest, ConnectingAgainForgetsTheChipType)
{
    const int id = sim::AddDevice(sim::AcceptedDevice(kVid, kPid));
    ASSERT_EQ(CONNECT_OK, Connect());
    ASSERT_EQ(CHIP_QXA510, g_nChipType);

    // Its HID interface no longer opens, so nothing identifies the chip again:
    // the type of the attachment that ended does not carry over.
    sim::Device(id).hids[0].openable = false;
    sim::ClearIoctlLog();
    EXPECT_EQ(CONNECT_PROBE_FAILED, Connect());
    EXPECT_EQ(CHIP_NONE, g_nChipType);
    const auto requests = sim::VendorRequests();
    ASSERT_EQ(1u, requests.size());
    EXPECT_EQ(2, requests[0].bRequest);  // the probe of a chip of no known type
}

TEST_F(ConnectionTest, ConnectingAgainTellsOnlyOfAChange)
{
    const int id = sim::AddDevice(sim::AcceptedDevice(kVid, kPid));
    sim::FailCall("RegisterDeviceNotificationW", 1, 10);  // only the calls below look at the device
    ASSERT_EQ(CONNECT_OK, Connect());
    ASSERT_EQ(kArrival, m_owner.Posted());

    // Still there: attached again, nothing to tell.
    EXPECT_EQ(CONNECT_OK, Connect());
    EXPECT_EQ(kNothing, m_owner.Posted());

    // Attached and still there but no longer answering the probe: 12, still no message.
    sim::Device(id).chip.answersProbe = false;
    EXPECT_EQ(CONNECT_PROBE_FAILED, Connect());
    EXPECT_EQ(kNothing, m_owner.Posted());
    EXPECT_TRUE(g_bAttached);

    // Gone: one removal; gone still: nothing more.
    sim::Unplug(id);
    EXPECT_EQ(CONNECT_NOT_FOUND, Connect());
    EXPECT_EQ(kRemoval, m_owner.Posted());
    EXPECT_FALSE(g_bAttached);
    EXPECT_EQ(CONNECT_NOT_FOUND, Connect());
    EXPECT_EQ(kNothing, m_owner.Posted());
}

TEST_F(ConnectionTest, WithoutAWindowTheCallbackHearsAndTheRegistrationStays)
{
    static std::vector<UINT> heard;
    heard.clear();
    const DeviceNotifyProc record = [](UINT m, WPARAM, LPARAM) { heard.push_back(m); };
    const int id = sim::AddDevice(sim::AcceptedDevice(kVid, kPid));
    sim::Unplug(id);
    ASSERT_EQ(CONNECT_NOT_FOUND, Connect());
    ASSERT_EQ(1u, sim::Registrations().size());
    sim::Plug(id);  // attaches through the window's registration
    m_owner.Posted();
    DetachDevice();
    g_hDevNotify = RegisterInterfaceNotification(m_owner.m_hWnd, GUID_DEVINTERFACE_USB_DEVICE);

    EXPECT_EQ(CONNECT_OK, ConnectDevice(kVid, kPid, NULL, record, 0x8100, 0x8101));
    EXPECT_EQ(std::vector<UINT>{0x8100}, heard);
    EXPECT_EQ(1u, sim::Registrations().size());  // not attached on entry: the registration stays
    EXPECT_EQ(kNothing, m_owner.Posted());

    // Ending the attachment ends the registration, and none is made without a window.
    heard.clear();
    EXPECT_EQ(CONNECT_OK, ConnectDevice(kVid, kPid, NULL, record, 0x8100, 0x8101));
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(sim::Registrations().empty());
}

TEST_F(ConnectionTest, NotifyOwnerWithAVanishedWindowAndNoCallbackTellsNobody)
{
    static int calls = 0;
    calls = 0;
    g_hNotifyWnd = m_owner.m_hWnd;
    DestroyWindow(m_owner.m_hWnd);
    g_pfnNotify = NULL;
    NotifyOwner(WM_DEVICE_ARRIVAL);

    g_pfnNotify = [](UINT, WPARAM, LPARAM) { ++calls; };
    NotifyOwner(0);  // message 0 is never told
    EXPECT_EQ(0, calls);
    NotifyOwner(WM_DEVICE_ARRIVAL);
    EXPECT_EQ(1, calls);
}

TEST_F(ConnectionTest, DetachTwiceSendsTheDetachEachTimeAndPostsNothing)
{
    sim::AddDevice(sim::AcceptedDevice(kVid, kPid));
    ASSERT_EQ(CONNECT_OK, Connect());
    m_owner.Posted();
    sim::ClearIoctlLog();

    EXPECT_TRUE(DetachDevice());
    EXPECT_TRUE(DetachDevice());

    EXPECT_EQ((std::vector<DWORD>{IOCTL_VENDOR_DETACH_DEVICE, IOCTL_VENDOR_DETACH_DEVICE}), IoctlCodes());
    EXPECT_FALSE(g_bMonitoring);
    EXPECT_FALSE(g_bAttached);
    EXPECT_EQ(CHIP_NONE, g_nChipType);
    EXPECT_TRUE(sim::Registrations().empty());
    EXPECT_EQ(kNothing, m_owner.Posted());
    EXPECT_EQ(L"", sim::AttachedPath());

    ASSERT_TRUE(CloseDriver());
    EXPECT_FALSE(DetachDevice());  // no driver handle
}

// ---------------------------------------------------------------- watching

// Windows told of the removal of the interface attached: the device has gone.
// What comes back under its path (without a USB serial number, whatever is
// plugged into that port) waits for the owner's connect.
TEST_F(ConnectionTest, RegisteredOwnerIsToldOfTheRemovalAndTheReturnWaitsForItsConnect)
{
    const int id = sim::AddDevice(sim::AcceptedDevice(kVid, kPid));
    ASSERT_EQ(CONNECT_OK, Connect());
    m_owner.Posted();

    sim::Unplug(id);
    EXPECT_EQ(kRemoval, m_owner.Posted());
    EXPECT_FALSE(g_bAttached);
    EXPECT_TRUE(g_bMonitoring);

    sim::Plug(id);
    EXPECT_EQ(kNothing, m_owner.Posted());
    EXPECT_FALSE(g_bAttached);
    EXPECT_TRUE(sim::AttachedPath().empty());

    EXPECT_EQ(CONNECT_OK, Connect());
    EXPECT_EQ(kArrival, m_owner.Posted());
}

// Unplugged and plugged in again while the owner was busy: when the old
// plug's removal is handled, only the new plug's USB device is there, not yet
// its HID function that tells the model. The device access attaches to it
// unidentified, so it no longer answers as the device the owner connected to;
// the owner is told that device went.
TEST_F(ConnectionTest, DeviceBackOnlyInPartWhenTheChangeIsHandledIsToldAsGone)
{
    const int id = sim::AddDevice(sim::AcceptedDevice(kVid, kPid));
    ASSERT_EQ(CONNECT_OK, Connect());
    m_owner.Posted();

    sim::SetPresent(id, false);
    sim::SetPlugged(id, true);
    sim::SetFunctionPresent(id, sim::DeviceFunction::Usb, true);
    sim::SendInterfaceChange(id, DBT_DEVICEREMOVECOMPLETE, sim::DeviceFunction::Usb);
    EXPECT_EQ(kRemoval, m_owner.Posted());
    EXPECT_EQ(CHIP_NONE, g_nChipType);

    // The device complete, a connect finds it whole; a device that answers as before is not told of.
    sim::SetPresent(id, true);
    EXPECT_EQ(CONNECT_OK, Connect());
    m_owner.Posted();
    sim::SendInterfaceChange(id, DBT_DEVICEARRIVAL, sim::DeviceFunction::Usb);
    EXPECT_EQ(kNothing, m_owner.Posted());
}

TEST_F(ConnectionTest, FailedConnectAttachesADeviceThatComesLater)
{
    sim::DeviceSpec spec = sim::AcceptedDevice(kVid, kPid);
    const int id = sim::AddDevice(spec);
    sim::Unplug(id);
    ASSERT_EQ(CONNECT_NOT_FOUND, Connect());
    ASSERT_EQ(kNothing, m_owner.Posted());

    sim::Plug(id);
    EXPECT_EQ(kArrival, m_owner.Posted());
    EXPECT_EQ(AttachForm(spec.usbPath), sim::AttachedPath());
}

// Watching, a device plugged in without its HID function yet: the window is
// registered for HID-class interfaces as well, and only until the function
// is no longer awaited: it came (the device is attached and told of), the
// device left first (nothing is told), or the owner detached.
TEST_F(ConnectionTest, MissingHidFunctionIsAwaitedOnlyWhileWatchingForThatDevice)
{
    const struct {
        const char* name;
        std::function<void(int)> end;
        std::vector<UINT> posted;
        size_t registrations;  // the USB class's while the watching goes on
    } cases[] = {
        {"the function comes",
         [](int id) { sim::ArriveFunction(id, sim::DeviceFunction::Hid, sim::NotifyOrder::InterfaceOnly); },
         kArrival, 1},
        {"the device leaves first", [](int id) { sim::Unplug(id); }, kNothing, 1},
        {"the owner detaches", [](int) { DetachDevice(); }, kNothing, 0},
    };
    GUID hidClass;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::Install();
        ResetDeviceAccessState();
        sim::Driver().loadedWithoutService = true;
        ASSERT_TRUE(OpenDriver());
        sys::HidD_GetHidGuid(&hidClass);
        const int id = sim::AddDevice(sim::AcceptedDevice(kVid, kPid));
        sim::SetPresent(id, false);
        ASSERT_EQ(CONNECT_NOT_FOUND, Connect());
        sim::SetPlugged(id, true);
        sim::ArriveFunction(id, sim::DeviceFunction::Usb, sim::NotifyOrder::InterfaceOnly);
        ASSERT_EQ(2u, sim::Registrations().size());
        EXPECT_TRUE(IsEqualGUID(hidClass, sim::Registrations()[1].classGuid));
        EXPECT_EQ(m_owner.m_hWnd, sim::Registrations()[1].window);
        EXPECT_EQ(kNothing, m_owner.Posted());

        c.end(id);
        EXPECT_EQ(c.posted, m_owner.Posted());
        ASSERT_EQ(c.registrations, sim::Registrations().size());
        if (c.registrations != 0) {
            EXPECT_TRUE(IsEqualGUID(GUID_DEVINTERFACE_USB_DEVICE, sim::Registrations()[0].classGuid));
        }
    }
}

TEST_F(ConnectionTest, AnotherDeviceComingWhileTheAttachedOneAnswersChangesNothing)
{
    sim::AddDevice(sim::AcceptedDevice(kVid, kPid));
    const int other = sim::AddDevice(sim::AcceptedDevice(0x046D, 0xC077, L"USBMIC"));
    sim::Unplug(other);
    ASSERT_EQ(CONNECT_OK, Connect());
    m_owner.Posted();
    sim::ClearIoctlLog();

    sim::Plug(other);  // its USB, audio and HID interfaces: only the USB one concerns us

    // Only the liveness probe went out: request 0, value 1, 15 bytes.
    ASSERT_EQ(std::vector<DWORD>{IOCTL_VENDOR_REQUEST}, IoctlCodes());
    EXPECT_EQ(0, sim::IoctlLog()[0].bRequest);
    EXPECT_EQ(1, sim::IoctlLog()[0].wValue);
    EXPECT_EQ(15, sim::IoctlLog()[0].wLength);
    EXPECT_EQ(kNothing, m_owner.Posted());
}

TEST_F(ConnectionTest, WithARegistrationOnlyUsbInterfaceChangesCount)
{
    const int id = sim::AddDevice(sim::AcceptedDevice(kVid, kPid));
    ASSERT_EQ(CONNECT_OK, Connect());
    sim::Device(id).chip.answersProbe = false;  // still there, no longer answering
    m_owner.Posted();
    sim::ClearIoctlLog();

    DEV_BROADCAST_DEVICEINTERFACE_W audio = {};
    audio.dbcc_size = sizeof(audio);
    audio.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    audio.dbcc_classguid = KSCATEGORY_AUDIO;
    DEV_BROADCAST_HDR volume = {};
    volume.dbch_size = sizeof(volume);
    volume.dbch_devicetype = DBT_DEVTYP_VOLUME;
    HandleDeviceChange(DBT_DEVICEARRIVAL, 0);
    HandleDeviceChange(DBT_DEVICEARRIVAL, reinterpret_cast<LPARAM>(&audio));
    HandleDeviceChange(DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(&volume));
    EXPECT_TRUE(sim::IoctlLog().empty());

    // The event code is not looked at: any USB change probes, and the failed probe reconnects.
    DEV_BROADCAST_DEVICEINTERFACE_W usb = audio;
    usb.dbcc_classguid = GUID_DEVINTERFACE_USB_DEVICE;
    HandleDeviceChange(DBT_DEVNODES_CHANGED, reinterpret_cast<LPARAM>(&usb));
    const std::vector<DWORD> reconnected = {IOCTL_VENDOR_REQUEST, IOCTL_VENDOR_DETACH_DEVICE,
                                            IOCTL_VENDOR_ATTACH_DEVICE, IOCTL_VENDOR_REQUEST,
                                            IOCTL_VENDOR_DETACH_DEVICE, IOCTL_VENDOR_ATTACH_DEVICE};
    EXPECT_EQ(reconnected, IoctlCodes());
    EXPECT_EQ(kNothing, m_owner.Posted());  // attached before and after
}

TEST_F(ConnectionTest, NotWatchingIgnoresEvenTheDevicesOwnArrival)
{
    const int id = sim::AddDevice(sim::AcceptedDevice(kVid, kPid));
    ASSERT_EQ(CONNECT_OK, Connect());
    DetachDevice();
    m_owner.Posted();
    sim::ClearIoctlLog();

    HandleDeviceChange(DBT_DEVICEARRIVAL, 0);  // would start the timer while watching without a registration
    // Registered again by hand, so the window still hears of the device.
    g_hDevNotify = RegisterInterfaceNotification(m_owner.m_hWnd, GUID_DEVINTERFACE_USB_DEVICE);
    ASSERT_NE(nullptr, g_hDevNotify);
    sim::Unplug(id);
    sim::Plug(id);

    EXPECT_TRUE(sim::IoctlLog().empty());
    EXPECT_TRUE(sim::Timers().empty());
    EXPECT_EQ(kNothing, m_owner.Posted());
}

// ---------------------------------------------------------------- the reconnect timer

class ReconnectTimerTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        m_id = sim::AddDevice(sim::AcceptedDevice(kVid, kPid));
        sim::FailCall("RegisterDeviceNotificationW");
        ASSERT_EQ(CONNECT_OK, Connect());
        ASSERT_EQ(NULL, g_hDevNotify);
        m_owner.Posted();
    }
    int m_id = 0;
};

TEST_F(ReconnectTimerTest, SeveralChangesGiveOneReconnectTwoSecondsAfterTheLast)
{
    sim::SetPresent(m_id, false);  // gone without a word: the changes are told below, by hand
    ASSERT_TRUE(sim::Timers().empty());

    HandleDeviceChange(DBT_DEVICEREMOVECOMPLETE, 0);
    sim::Advance(1.5);
    HandleDeviceChange(DBT_DEVICEARRIVAL, 0);
    sim::Advance(1.5);
    HandleDeviceChange(DBT_DEVNODES_CHANGED, 0);
    ASSERT_EQ(1u, sim::Timers().size());
    EXPECT_EQ(g_uReconnectTimer, sim::Timers()[0].id);
    EXPECT_EQ(2000u, sim::Timers()[0].elapse);

    sim::Advance(1.9);
    sim::FireDueTimers();
    EXPECT_EQ(kNothing, m_owner.Posted());
    EXPECT_TRUE(g_bAttached);

    sim::Advance(0.2);
    sim::FireDueTimers();
    EXPECT_EQ(kRemoval, m_owner.Posted());
    EXPECT_FALSE(g_bAttached);
    EXPECT_TRUE(sim::Timers().empty());
    EXPECT_EQ(0u, g_uReconnectTimer);

    // It fires once.
    sim::Advance(5);
    sim::FireDueTimers();
    EXPECT_EQ(kNothing, m_owner.Posted());
}

TEST_F(ReconnectTimerTest, AnswerToTheProbeMeansNoReconnect)
{
    HandleDeviceChange(DBT_DEVICEARRIVAL, 0);
    sim::ClearIoctlLog();
    sim::Advance(2.1);
    sim::FireDueTimers();

    ASSERT_EQ(std::vector<DWORD>{IOCTL_VENDOR_REQUEST}, IoctlCodes());
    EXPECT_EQ(1, sim::IoctlLog()[0].wValue);  // the liveness probe only
    EXPECT_TRUE(sim::Timers().empty());
}

TEST_F(ReconnectTimerTest, CallbackOfAnotherTimerIsIgnored)
{
    HandleDeviceChange(DBT_DEVICEARRIVAL, 0);
    sim::Unplug(m_id);
    sim::ClearIoctlLog();

    ReconnectTimerProc(NULL, WM_TIMER, g_uReconnectTimer + 1, 0);

    EXPECT_TRUE(sim::IoctlLog().empty());
    EXPECT_EQ(1u, sim::Timers().size());
    EXPECT_TRUE(g_bAttached);
}

TEST_F(ReconnectTimerTest, PendingTimerOutlivesADetachAndThenConnectsAgain)
{
    HandleDeviceChange(DBT_DEVICEARRIVAL, 0);
    DetachDevice();
    ASSERT_EQ(1u, sim::Timers().size());

    sim::Advance(2.1);
    sim::FireDueTimers();

    EXPECT_EQ(kArrival, m_owner.Posted());
    EXPECT_TRUE(g_bAttached);
    EXPECT_TRUE(g_bMonitoring);
}

// ---------------------------------------------------------------- two devices of one VID and PID

// Devices A and B of the same VID and PID on ports of their own; B is
// enumerated after A, so a search that takes the last match would take B.
class TwoDevicesTest : public ConnectionTest {
protected:
    void SetUp() override
    {
        ConnectionTest::SetUp();
        m_a = sim::AddDevice(sim::AcceptedDevice(kVid, kPid, L"QXA510", 1));
        m_b = sim::AddDevice(sim::AcceptedDevice(kVid, kPid, L"QXA510", 2));
        sim::Unplug(m_b);
        ASSERT_EQ(CONNECT_OK, Connect());
        ASSERT_EQ(AttachFormOf(m_a), sim::AttachedPath());
        m_owner.Posted();
    }

    static std::wstring AttachFormOf(int id) { return AttachForm(sim::Device(id).usbPath); }

    int m_a = 0;
    int m_b = 0;
};

TEST_F(TwoDevicesTest, ReconnectAttachesOnlyTheDeviceAttachedBefore)
{
    struct Case {
        const char* name;
        std::function<void(int a, int b)> changes;
        std::vector<UINT> posted;
        bool attachedToA;  // otherwise attached to nothing
    } cases[] = {
        // Windows told of the removal of the interface attached: whatever
        // comes back, even under its path, waits for the owner's connect.
        {"same device back", [](int a, int) { sim::Unplug(a); sim::Plug(a); }, kRemoval, false},
        {"another device only", [](int a, int b) { sim::Unplug(a); sim::Plug(b); }, kRemoval, false},
        {"another device came, the attached one left", [](int a, int b) { sim::Plug(b); sim::Unplug(a); }, kRemoval,
         false},
        {"both, the attached one back", [](int a, int b) { sim::Plug(b); sim::Unplug(a); sim::Plug(a); }, kRemoval,
         false},
        // Still there but not answering when the other one comes: attached
        // again (probe failed, 12), told nothing.
        {"both, the attached one silent",
         [](int a, int b) {
             sim::Device(a).chip.answersProbe = false;
             sim::Plug(b);
         },
         kNothing, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(SetUp());

        c.changes(m_a, m_b);

        EXPECT_EQ(c.posted, m_owner.Posted());
        EXPECT_EQ(c.attachedToA ? AttachFormOf(m_a) : L"", sim::AttachedPath());
        EXPECT_EQ(c.attachedToA ? TRUE : FALSE, g_bAttached);
        EXPECT_TRUE(g_bMonitoring);  // still watching, for A's return
    }
}

TEST_F(TwoDevicesTest, ReconnectByTheTimerAttachesOnlyTheDeviceAttachedBefore)
{
    sim::FailCall("RegisterDeviceNotificationW");
    ASSERT_EQ(CONNECT_OK, Connect());
    ASSERT_EQ(NULL, g_hDevNotify);
    sim::Plug(m_b);
    sim::Unplug(m_a);
    HandleDeviceChange(DBT_DEVICEREMOVECOMPLETE, 0);
    sim::Advance(2.1);
    sim::FireDueTimers();

    EXPECT_EQ(kRemoval, m_owner.Posted());
    EXPECT_EQ(L"", sim::AttachedPath());

    sim::Plug(m_a);
    HandleDeviceChange(DBT_DEVICEARRIVAL, 0);
    sim::Advance(2.1);
    sim::FireDueTimers();
    EXPECT_EQ(kArrival, m_owner.Posted());
    EXPECT_EQ(AttachFormOf(m_a), sim::AttachedPath());
}

// The owner's own connect chooses afresh: the last match, here B.
TEST_F(TwoDevicesTest, ConnectOfTheOwnerSearchesAfresh)
{
    sim::Unplug(m_a);
    sim::Plug(m_b);
    ASSERT_EQ(L"", sim::AttachedPath());
    m_owner.Posted();

    EXPECT_EQ(CONNECT_OK, Connect());
    EXPECT_EQ(kArrival, m_owner.Posted());
    EXPECT_EQ(AttachFormOf(m_b), sim::AttachedPath());

    // From now on B is the one followed.
    sim::Plug(m_a);
    sim::Unplug(m_b);
    EXPECT_EQ(kRemoval, m_owner.Posted());
    EXPECT_EQ(L"", sim::AttachedPath());
}

// Connecting to the same device again, as a refresh does, takes only the
// device attached before, even after a detach and with another one present.
TEST_F(TwoDevicesTest, ConnectSameDeviceTakesNoOther)
{
    sim::Plug(m_b);
    DetachDevice();
    m_owner.Posted();

    EXPECT_EQ(CONNECT_OK, ConnectSameDevice(kVid, kPid, m_owner.m_hWnd, NULL, WM_DEVICE_ARRIVAL, WM_DEVICE_REMOVAL));
    EXPECT_EQ(AttachFormOf(m_a), sim::AttachedPath());
    EXPECT_EQ(kArrival, m_owner.Posted());

    DetachDevice();
    sim::Unplug(m_a);
    EXPECT_EQ(CONNECT_NOT_FOUND,
              ConnectSameDevice(kVid, kPid, m_owner.m_hWnd, NULL, WM_DEVICE_ARRIVAL, WM_DEVICE_REMOVAL));
    EXPECT_EQ(L"", sim::AttachedPath());
    EXPECT_EQ(kNothing, m_owner.Posted());
}

}  // namespace
