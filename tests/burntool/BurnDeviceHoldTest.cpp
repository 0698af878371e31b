// The burn tool's device access with two devices of one VID and PID: the
// connect operation keeps to the device the dialog checked, tells its removal
// even while another is present, and counts devices, not interfaces.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "BurnDeviceFixture.h"
#include "device/VidPidPath.h"
#include "device/DeviceGuids.h"

namespace {

std::wstring AttachForm(std::wstring path)
{
    path[1] = L'?';
    return path;
}

// A device plugged into its own port, present at once.
int AddDeviceOnPort(int port)
{
    return sim::AddDevice(sim::AcceptedDevice(0x1E5A, 0x0A10, L"QXA510", port));
}

std::wstring Identity(const std::wstring& path)
{
    WCHAR identity[BURN_DEVICE_PATH_CHARS];
    DeviceIdentityOf(path.c_str(), identity, ARRAYSIZE(identity));
    return identity;
}

} // namespace

using BurnDeviceHoldTest = BurnConnectTest;

TEST_F(BurnDeviceHoldTest, IdentityIsTheInstancePartOfAnyInterfaceOfTheDevice)
{
    const std::wstring global = L"\\\\?\\usb#vid_1e5a&pid_0a10&mi_00#6&2b3c&0&0000#{6994ad04-93ef-11d0-a3cc-00a0c9223196}\\global";
    const std::wstring wave = L"\\\\?\\USB#VID_1E5A&PID_0A10&MI_00#6&2B3C&0&0000#{6994AD04-93EF-11D0-A3CC-00A0C9223196}\\wave";
    const std::wstring otherPort = L"\\\\?\\usb#vid_1e5a&pid_0a10&mi_00#6&2b3c&1&0000#{6994ad04-93ef-11d0-a3cc-00a0c9223196}\\global";

    EXPECT_EQ(L"USB#VID_1E5A&PID_0A10&MI_00#6&2B3C&0&0000", Identity(global));
    EXPECT_EQ(Identity(global), Identity(wave));
    EXPECT_EQ(Identity(global), Identity(AttachForm(global)));
    EXPECT_NE(Identity(global), Identity(otherPort));
    EXPECT_EQ(L"", Identity(L"\\\\?\\"));
}

// The device checked is held: whichever other device comes or stays, the
// driver is attached to it alone, and its going is told as a removal.
TEST_F(BurnDeviceHoldTest, HeldDeviceIsTheOnlyOneAttached)
{
    const int a = AddDeviceOnPort(1);
    ASSERT_EQ(1, Connect());
    HoldAttachedDevice();
    m_owner.Posted();
    const std::wstring pathA = AttachForm(sim::Device(a).audioPaths[0]);

    const struct {
        const char* step;
        int plug;    // port of a device to add first, 0: none
        bool unplugA;
        int result;
        int devices;
        std::vector<UINT> posted;
    } steps[] = {
        {"another device comes after it", 2, false, 1, 2, {}},
        {"and a third", 3, false, 1, 3, {}},
        {"the held device goes, the others stay", 0, true, 0, 2, {WM_DEVICE_REMOVAL}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        if (s.plug) AddDeviceOnPort(s.plug);
        if (s.unplugA) sim::Unplug(a);
        EXPECT_EQ(s.result, Connect());
        EXPECT_EQ(s.devices, g_nDevicesFound);
        EXPECT_EQ(s.result ? pathA : L"", sim::AttachedPath());
        EXPECT_EQ(s.posted, m_owner.Posted());
    }

    // Let go, the device access takes the device that is there.
    DetachDevice();
    EXPECT_EQ(L"", std::wstring(g_szHeldDevice));
    EXPECT_EQ(1, Connect());
    EXPECT_NE(L"", sim::AttachedPath());
    EXPECT_NE(pathA, sim::AttachedPath());
}

// A device with several audio interfaces is one device; held, the last of its
// interfaces that answered is attached.
TEST_F(BurnDeviceHoldTest, InterfacesOfOneDeviceCountOnce)
{
    sim::DeviceSpec spec = sim::AcceptedDevice(kVid, kPid, L"QXA510", 1);
    const std::wstring global = spec.audioPaths[0];
    std::wstring wave = global;
    wave.replace(wave.rfind(L"\\global"), 7, L"\\wave");
    spec.audioPaths.push_back(wave);
    sim::AddDevice(spec);

    EXPECT_EQ(2, FindAudioDevice(KSCATEGORY_AUDIO, kVid, kPid));
    EXPECT_EQ(1, g_nDevicesFound);
    ASSERT_EQ(1, Connect());
    HoldAttachedDevice();
    AddDeviceOnPort(2);

    EXPECT_EQ(1, Connect());
    EXPECT_EQ(2, g_nDevicesFound);
    EXPECT_EQ(AttachForm(wave), sim::AttachedPath());
}
