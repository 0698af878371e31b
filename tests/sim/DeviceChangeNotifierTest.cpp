// Device changes are told from a thread of their own, in order, the way
// Windows tells them; whoever asks to tell one never waits for a tool that
// is busy handling the one before.
#include <gtest/gtest.h>

#include "NotifyWindow.h"
#include "sim/Sim.h"
#include "sim/panel/DeviceChangeNotifier.h"

namespace {

const UINT WM_TOLD = WM_APP + 7;

class DeviceChangeNotifierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::Install();
        m_device = sim::AddDevice(sim::AcceptedDevice());
        m_tool.RegisterForUsbDevices();
        ASSERT_TRUE(m_notifier.Start(m_tool.Handle(), WM_TOLD));
    }
    void TearDown() override
    {
        m_notifier.Stop();
        sim::Uninstall();
    }

    // Pumps until the notifier has told everything.
    bool WaitTold()
    {
        return CNotifyWindow::PumpUntil([&] { return !m_notifier.Busy(); });
    }

    CNotifyWindow m_tool;
    sim::panel::CDeviceChangeNotifier m_notifier;
    int m_device = -1;
};

TEST_F(DeviceChangeNotifierTest, RemovalTellsTheInterfaceFirstAndArrivalTheDeviceNodeFirst)
{
    ASSERT_TRUE(sim::SetPresent(m_device, false));
    m_notifier.Tell(m_device, false);
    ASSERT_TRUE(WaitTold());
    ASSERT_TRUE(sim::SetPresent(m_device, true));
    m_notifier.Tell(m_device, true);
    ASSERT_TRUE(WaitTold());

    const std::vector<CDeviceChangeRecord> expected = {
        {DBT_DEVICEREMOVECOMPLETE, DBT_DEVTYP_DEVICEINTERFACE},
        {DBT_DEVNODES_CHANGED, 0},
        {DBT_DEVNODES_CHANGED, 0},
        {DBT_DEVICEARRIVAL, DBT_DEVTYP_DEVICEINTERFACE},
    };
    ASSERT_EQ(expected.size(), m_tool.Changes().size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].event, m_tool.Changes()[i].event) << i;
        EXPECT_EQ(expected[i].deviceType, m_tool.Changes()[i].deviceType) << i;
    }
}

TEST_F(DeviceChangeNotifierTest, AChangeAskedForWhileTheToolHandlesOneFollowsAfterItInOrder)
{
    // The tool sits in its handler (as in a message box) while the device is plugged in again.
    bool toldMeanwhile = false;
    m_tool.OnNextChange([&] {
        ASSERT_TRUE(sim::SetPresent(m_device, true));
        const ULONGLONG before = ::GetTickCount64();
        m_notifier.Tell(m_device, true);
        EXPECT_LT(::GetTickCount64() - before, 1000u) << "asking to tell waited for the tool";
        CNotifyWindow::PumpUntil([] { return false; }, 200);
        toldMeanwhile = m_tool.Changes().size() > 1;
    });
    ASSERT_TRUE(sim::SetPresent(m_device, false));
    m_notifier.Tell(m_device, false);
    ASSERT_TRUE(WaitTold());

    EXPECT_FALSE(toldMeanwhile) << "a message overtook the one being handled";
    ASSERT_EQ(4u, m_tool.Changes().size());
    EXPECT_EQ(static_cast<WPARAM>(DBT_DEVICEREMOVECOMPLETE), m_tool.Changes()[0].event);
    EXPECT_EQ(static_cast<WPARAM>(DBT_DEVICEARRIVAL), m_tool.Changes()[3].event);
    EXPECT_TRUE(sim::IsPresent(m_device));
}

TEST_F(DeviceChangeNotifierTest, StoppingDropsWhatIsNotToldYet)
{
    m_tool.OnNextChange([&] {
        sim::SetPresent(m_device, true);
        m_notifier.Tell(m_device, true);
    });
    sim::SetPresent(m_device, false);
    m_notifier.Tell(m_device, false);
    ASSERT_TRUE(CNotifyWindow::PumpUntil([&] { return !m_tool.Changes().empty(); }));
    // The removal under way is told to its end; the arrival asked for meanwhile is not.
    m_notifier.Stop();
    ASSERT_EQ(2u, m_tool.Changes().size());
    EXPECT_EQ(static_cast<WPARAM>(DBT_DEVICEREMOVECOMPLETE), m_tool.Changes()[0].event);
    EXPECT_EQ(static_cast<WPARAM>(DBT_DEVNODES_CHANGED), m_tool.Changes()[1].event);
}

}  // namespace
