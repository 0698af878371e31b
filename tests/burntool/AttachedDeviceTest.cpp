// The burn tool reads the model from the HID function of the device its
// search attached, not from another device of the same VID and PID that
// happens to be listed first (here one that does not answer the burn tool's
// discovery probe, so the search passes it over); and a device that takes
// the burned one's place on its port is not taken for it.
#include "BurnToolFixture.h"

#include "sim/boot/SampleImage.h"

namespace {

const std::string kCannotFind = "Cannot find the device !!!";

using AttachedDeviceDlgTest = BurnToolTest;

TEST_F(AttachedDeviceDlgTest, ModelIsTheAttachedDevices)
{
    const struct {
        const wchar_t* silentModel;    // listed first, not answering the probe
        const wchar_t* attachedModel;  // the one found
        bool connected;
        std::vector<std::string> told;
    } cases[] = {
        {L"QXA510", L"QXA561", false, {"[Error String50] : *QXA561* should be *QXA510*.\r\n\r\n" + kCannotFind}},
        {L"QXA561", L"QXA510", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.attachedModel)));
        StartOver();
        const int silent = AddDevice(c.silentModel, DeviceImage(), kVid, kPid, 1);
        sim::Device(silent).chip.answersProbe = false;
        const int found = AddDevice(c.attachedModel, DeviceImage(), kVid, kPid, 2);

        OpenDialog();

        EXPECT_EQ(c.connected, Dialog().m_bConnected != FALSE);
        EXPECT_EQ(c.told, Asked());
        EXPECT_EQ(c.connected, Enabled(IDC_BURN));
        if (c.connected) {
            Click(IDC_BURN);
            ASSERT_TRUE(PumpUntil([this] { return Dialog().m_bFinished != FALSE; }));
            EXPECT_EQ(DeviceImage("QX0000001"), sim::EepromImage(found));
        }
        EXPECT_EQ(DeviceImage(), sim::EepromImage(silent));
    }
}

// Devices fresh from the factory have no serial number, so the next one
// plugged into the port of the one just burned comes under its paths. The
// swap is told only after it happened, as to a dialog that was busy: the
// burned device is counted as gone, and the next one gets a number of its own.
TEST_F(AttachedDeviceDlgTest, DeviceSwappedOnTheSamePortAfterABurnGetsANumberOfItsOwn)
{
    const int a = AddDevice(L"QXA510", sim::FactoryImage(kVid, kPid), kVid, kPid, 1);
    const int b = AddDevice(L"QXA510", sim::FactoryImage(kVid, kPid), kVid, kPid, 2);
    sim::SetPresent(b, false);
    OpenDialog();
    ASSERT_TRUE(Dialog().m_bConnected && Enabled(IDC_BURN));
    Click(IDC_BURN);
    ASSERT_TRUE(PumpUntil([this] { return Dialog().m_bFinished != FALSE; }));
    ASSERT_EQ(DeviceImage("QX0000001"), sim::EepromImage(a));
    m_questions->Clear();

    ASSERT_TRUE(sim::SwapOnPort(a, b));
    ASSERT_EQ(sim::Device(a).audioPaths, sim::Device(b).audioPaths);
    sim::SendInterfaceChange(a, DBT_DEVICEREMOVECOMPLETE);
    sim::SendInterfaceChange(b, DBT_DEVICEARRIVAL);
    DeviceTreeChanged();
    PumpMessages();

    EXPECT_EQ("0000002", Ini("SN_StartNum"));
    ASSERT_TRUE(Dialog().m_bConnected && Enabled(IDC_BURN));
    EXPECT_EQ("QX0000002", Text(IDC_NEW_SERIAL));
    Click(IDC_BURN);
    ASSERT_TRUE(PumpUntil([this] { return Dialog().m_bFinished != FALSE; }));
    EXPECT_EQ(DeviceImage("QX0000002"), sim::EepromImage(b));
    EXPECT_TRUE(Asked().empty());
}

}  // namespace
