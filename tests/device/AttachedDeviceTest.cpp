// Two or three devices of one VID and PID: the model and the chip type are
// read from the HID function of the device the connect attached, and a device
// that takes the attached one's place on its port is never taken for it.
#include <gtest/gtest.h>

#include <windows.h>
#include <dbt.h>

#include <map>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "tests/common/OwnerWindow.h"
#include "device/config/ChipIdentify.h"
#include "device/config/DeviceConnection.h"
#include "sim/boot/SampleImage.h"

namespace {

const WORD kVid = 0x1E5A;
const WORD kPid = 0x0A10;  // not in the VID/PID table: the model string decides the chip

class AttachedDeviceTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        sim::Driver().loadedWithoutService = true;
        ASSERT_TRUE(OpenDriver());
    }
    void TearDown() override
    {
        g_HidControl.Close();
        DeviceTest::TearDown();
    }

    // A device on a port; with a serial number its EEPROM holds the sample
    // image with it (and the device's instance ID comes from it), without
    // one it is erased (and the port names it).
    static int AddDevice(const wchar_t* model, int port, const char* serial = nullptr)
    {
        sim::DeviceSpec spec = sim::AcceptedDevice(kVid, kPid, model, port);
        if (serial) {
            const std::vector<BYTE> image = sim::SampleImage(kVid, kPid, serial);
            for (size_t i = 0; i + 1 < image.size(); i += 2)
                spec.chip.eeprom[i / 2] = MAKEWORD(image[i], image[i + 1]);
        }
        return sim::AddDevice(spec);
    }

    int Connect() { return ConnectDevice(kVid, kPid, m_owner.m_hWnd, NULL, WM_DEVICE_ARRIVAL, WM_DEVICE_REMOVAL); }

    static std::wstring AttachFormOf(int id)
    {
        std::wstring path = sim::Device(id).usbPath;
        path[1] = L'?';
        return path;
    }

    COwnerWindow m_owner{HandleDeviceChange};
};

TEST_F(AttachedDeviceTest, ModelAndChipTypeComeFromTheAttachedDevice)
{
    struct Device {
        const wchar_t* model;
        int port;
        const char* serial;  // nullptr: none
    };
    struct Case {
        const char* name;
        std::vector<Device> devices;  // in the order added; the last one is attached
        int result;
        ChipType type;
        BOOL accepted;
    };
    const Case cases[] = {
        {"QXA561 after a QXA510", {{L"QXA510", 1, nullptr}, {L"QXA561", 2, nullptr}}, CONNECT_OK, CHIP_QXA561, FALSE},
        {"QXA510 after a QXA561", {{L"QXA561", 1, nullptr}, {L"QXA510", 2, nullptr}}, CONNECT_OK, CHIP_QXA510, TRUE},
        {"three, with and without serial numbers",
         {{L"QXA561", 1, "QX0000001"}, {L"QXA512", 3, nullptr}, {L"RW400B", 2, "QX0000003"}},
         CONNECT_OK,
         CHIP_QXA510,
         TRUE},
        {"three, the refused one last",
         {{L"RW400B", 1, "QX0000001"}, {L"QXA510", 3, nullptr}, {L"QXA561", 2, "QX0000002"}},
         CONNECT_OK,
         CHIP_QXA561,
         FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(TearDown());
        ASSERT_NO_FATAL_FAILURE(SetUp());
        int last = 0;
        for (const Device& d : c.devices)
            last = AddDevice(d.model, d.port, d.serial);

        EXPECT_EQ(c.result, Connect());
        EXPECT_EQ(AttachFormOf(last), sim::AttachedPath());
        EXPECT_EQ(c.type, g_nChipType);
        EXPECT_EQ(c.accepted, ReadAcceptedModel(kVid, kPid, NULL));
    }
}

// The attached device's HID function is not there (yet): the model cannot be
// read, whatever another device of the VID and PID would tell.
TEST_F(AttachedDeviceTest, WithoutTheAttachedDevicesHidFunctionTheModelIsNotFound)
{
    AddDevice(L"QXA510", 1);
    const int attached = AddDevice(L"QXA510", 2);
    sim::SetFunctionPresent(attached, sim::DeviceFunction::Hid, false);

    // Unidentified, the chip gets the generic probe code, which a QXA510 does not answer.
    EXPECT_EQ(CONNECT_PROBE_FAILED, Connect());
    EXPECT_EQ(AttachFormOf(attached), sim::AttachedPath());
    EXPECT_EQ(CHIP_NONE, g_nChipType);
    EXPECT_FALSE(OpenHid(kVid, kPid, NULL));
    EXPECT_FALSE(ReadAcceptedModel(kVid, kPid, NULL));
}

// The connected device A is swapped for B on the same port while the owner is
// busy: neither has a serial number, so B comes with A's paths, and the
// removal and the arrival are handled only afterwards. Whatever B's model, it
// is not attached and gets no request; the owner is told that A went.
TEST_F(AttachedDeviceTest, SamePortSwapHandledLateAttachesNothing)
{
    for (const wchar_t* modelOfB : {L"QXA510", L"QXA561"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(modelOfB)));
        ASSERT_NO_FATAL_FAILURE(TearDown());
        ASSERT_NO_FATAL_FAILURE(SetUp());
        const int a = AddDevice(L"QXA510", 1);
        const int b = AddDevice(modelOfB, 2);
        sim::SetPresent(b, false);
        ASSERT_EQ(CONNECT_OK, Connect());
        m_owner.Posted();
        const std::vector<BYTE> imageOfB = sim::EepromImage(b);

        ASSERT_TRUE(sim::SwapOnPort(a, b));
        ASSERT_EQ(sim::Device(a).usbPath, sim::Device(b).usbPath);
        sim::ClearIoctlLog();
        sim::SendInterfaceChange(a, DBT_DEVICEREMOVECOMPLETE);
        sim::SendInterfaceChange(b, DBT_DEVICEARRIVAL);

        EXPECT_EQ(std::vector<UINT>{WM_DEVICE_REMOVAL}, m_owner.Posted());
        EXPECT_FALSE(g_bAttached);
        EXPECT_EQ(L"", sim::AttachedPath());
        EXPECT_TRUE(sim::VendorRequests().empty());
        EXPECT_EQ(imageOfB, sim::EepromImage(b));
        EXPECT_TRUE(g_bMonitoring);
    }
}

// Without a notification registered nothing names what went: the reconnect
// timer finds B under A's path and checks its model before keeping it.
TEST_F(AttachedDeviceTest, SamePortSwapFoundByTheReconnectTimerIsCheckedLikeAConnect)
{
    sim::FailCall("RegisterDeviceNotificationW");
    const int a = AddDevice(L"QXA510", 1);
    const int b = AddDevice(L"QXA561", 2);
    sim::SetPresent(b, false);
    ASSERT_EQ(CONNECT_OK, Connect());
    ASSERT_EQ(NULL, g_hDevNotify);
    m_owner.Posted();

    ASSERT_TRUE(sim::SwapOnPort(a, b));
    HandleDeviceChange(DBT_DEVICEARRIVAL, 0);
    sim::Advance(2.1);
    sim::FireDueTimers();

    EXPECT_EQ(std::vector<UINT>{WM_DEVICE_REMOVAL}, m_owner.Posted());
    EXPECT_FALSE(g_bAttached);
    EXPECT_EQ(L"", sim::AttachedPath());
    EXPECT_EQ(CHIP_NONE, g_nChipType);
}

// Watching with nothing attached (the owner's connect found nothing), a
// device of a model no tool takes is plugged in. Its model is read from its
// own HID function once that function is there, and from then on the changes
// of the device tree that come whenever any device comes or goes reach it no
// more: no attach, no request, no further read of its model (each read of a
// model string that cannot be read holds the owner's thread for a second).
// Unplugged, whatever is plugged into its port next is looked at afresh.
TEST_F(AttachedDeviceTest, WatchingLeavesADeviceOfARefusedModelAloneUntilItIsUnplugged)
{
    struct Case {
        const char* name;
        std::map<ULONG, int> failReads;  // of its HID strings, as HidSpec has them
        int sleepsOfOneLook;             // a failed read of string 50 or 80 pauses 50 ms
    };
    const Case cases[] = {
        {"a QXA561 (string 50 unreadable, 80 read)", {{50, -1}}, 1},
        {"a model that cannot be read", {{50, -1}, {80, -1}}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(TearDown());
        ASSERT_NO_FATAL_FAILURE(SetUp());
        const int refused = AddDevice(L"QXA561", 1);
        sim::Device(refused).hids[0].failReads = c.failReads;
        const int next = AddDevice(L"QXA510", 2);
        const int other = sim::AddDevice(sim::AcceptedDevice(0x046D, 0xC077, L"USBMIC", 3));
        for (const int id : {refused, next, other})
            sim::SetPresent(id, false);
        ASSERT_EQ(CONNECT_NOT_FOUND, Connect());

        sim::Plug(refused);
        EXPECT_EQ(c.sleepsOfOneLook, sim::SleepCalls());
        sim::ClearIoctlLog();
        sim::SendDevNodesChanged();
        sim::Plug(other);
        sim::Unplug(other);
        sim::SendDevNodesChanged();
        EXPECT_TRUE(sim::IoctlLog().empty());
        EXPECT_EQ(c.sleepsOfOneLook, sim::SleepCalls());
        EXPECT_TRUE(m_owner.Posted().empty());
        EXPECT_FALSE(g_bAttached);

        // A device without a serial number plugged into its port has its paths.
        sim::Unplug(refused);
        ASSERT_TRUE(sim::SetPort(next, 1));
        sim::Plug(next);
        ASSERT_EQ(sim::Device(refused).usbPath, sim::Device(next).usbPath);
        EXPECT_EQ(std::vector<UINT>{WM_DEVICE_ARRIVAL}, m_owner.Posted());
        EXPECT_EQ(AttachFormOf(next), sim::AttachedPath());
        EXPECT_EQ(CHIP_QXA510, g_nChipType);
    }
}

// The owner's connect looks at every device afresh: a device whose model
// the watching could not read, connected by the owner once it reads, is not
// passed over by the reconnect that follows a probe it missed.
TEST_F(AttachedDeviceTest, OwnersConnectLooksAfreshAtADeviceTheWatchingRefused)
{
    ASSERT_EQ(CONNECT_NOT_FOUND, Connect());
    const int id = AddDevice(L"QXA510", 1);
    sim::Device(id).hids[0].failReads = {{50, -1}, {80, -1}};
    sim::SetPresent(id, false);
    sim::Plug(id);
    ASSERT_FALSE(g_bAttached);

    sim::Device(id).hids[0].failReads.clear();
    ASSERT_EQ(CONNECT_OK, Connect());
    m_owner.Posted();
    bool bMissed = false;
    sim::FailRequests([&](const sim::IoctlRecord& r, int) {
        const bool bFail = !bMissed && r.wValue == 1;  // the liveness probe, once
        bMissed = bMissed || bFail;
        return bFail;
    });
    const int other = sim::AddDevice(sim::AcceptedDevice(0x046D, 0xC077, L"USBMIC", 3));
    sim::SetPresent(other, false);
    sim::Plug(other);

    EXPECT_TRUE(bMissed);
    EXPECT_TRUE(m_owner.Posted().empty());
    EXPECT_TRUE(g_bAttached);
    EXPECT_EQ(AttachFormOf(id), sim::AttachedPath());
}

// The removal of another device's interface is no removal of the one attached.
TEST_F(AttachedDeviceTest, RemovalOfAnotherInterfaceLeavesTheAttachedDevice)
{
    const int other = AddDevice(L"QXA510", 2);
    const int attached = AddDevice(L"QXA510", 1);
    ASSERT_EQ(CONNECT_OK, Connect());
    ASSERT_EQ(AttachFormOf(attached), sim::AttachedPath());
    m_owner.Posted();

    sim::Unplug(other);

    EXPECT_TRUE(m_owner.Posted().empty());
    EXPECT_TRUE(g_bAttached);
    EXPECT_EQ(AttachFormOf(attached), sim::AttachedPath());
}

}  // namespace
