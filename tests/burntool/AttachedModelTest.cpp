// The burn tool reads the model from the HID function of the device its
// search attached, not from another device of the same VID and PID that
// happens to be listed first (here one that does not answer the burn tool's
// discovery probe, so the search passes it over).
#include "BurnToolFixture.h"

namespace {

const std::string kCannotFind = "Cannot find the device !!!";

using AttachedModelTest = BurnToolTest;

TEST_F(AttachedModelTest, ModelIsTheAttachedDevices)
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

}  // namespace
