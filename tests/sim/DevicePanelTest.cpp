// The "Simulated devices" window in process, beside a window that stands
// for the tool's: when it opens, where, whether it takes the focus, that
// its clicks reach the tool as device changes while the tool is busy
// handling one, and that it goes with the tool's window.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>

#include "NotifyWindow.h"
#include "sim/Sim.h"
#include "sim/boot/SampleImage.h"
#include "sim/panel/DevicePanel.h"
#include "sim/panel/PanelIds.h"

namespace {

std::vector<BYTE> SampleImage(WORD vid, WORD pid) { return sim::SampleImage(vid, pid); }

HWND FindPanel()
{
    HWND hPanel = ::FindWindowW(L"" SIM_PANEL_CLASS, L"" SIM_PANEL_CAPTION);
    return hPanel && ::IsWindowVisible(hPanel) ? hPanel : nullptr;
}

class DevicePanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::Install(sim::Clock::Real);
        m_device = sim::AddDevice(sim::AcceptedDevice());
        sim::panel::PanelSetup setup;
        setup.sampleImage = SampleImage;
        setup.firstDevice = m_device;
        sim::panel::StartPanel(setup);
    }
    void TearDown() override
    {
        sim::panel::StopPanel();
        m_pTool.reset();
        sim::Uninstall();
    }

    // The tool's window comes up, active, and the panel opens beside it.
    HWND ShowTool()
    {
        m_pTool.reset(new CNotifyWindow);
        m_pTool->RegisterForUsbDevices();
        ::ShowWindow(m_pTool->Handle(), SW_SHOW);
        ::SetForegroundWindow(m_pTool->Handle());
        HWND hPanel = nullptr;
        CNotifyWindow::PumpUntil([&] { return (hPanel = FindPanel()) != nullptr; });
        return hPanel;
    }

    std::unique_ptr<CNotifyWindow> m_pTool;
    int m_device = -1;
};

TEST_F(DevicePanelTest, OpensOnlyOnceTheToolsWindowIsUpBesideItWithoutTakingTheFocus)
{
    // The tool's window takes a while to come up: the panel looks for it and waits. Each look
    // counts once it has been decided, so a panel that opened on one would not count it.
    EXPECT_TRUE(CNotifyWindow::PumpUntil([] { return sim::panel::LooksWithoutToolWindow() >= 5; }))
        << "stopped looking for the tool's window";
    EXPECT_EQ(nullptr, FindPanel()) << "opened before the tool's window";

    HWND hPanel = ShowTool();
    ASSERT_NE(nullptr, hPanel);
    RECT tool = {}, panel = {};
    ::GetWindowRect(m_pTool->Handle(), &tool);
    ::GetWindowRect(hPanel, &panel);
    EXPECT_GE(panel.left, tool.right);
    EXPECT_EQ(tool.top, panel.top);
    EXPECT_EQ(m_pTool->Handle(), ::GetActiveWindow());
    EXPECT_NE(hPanel, ::GetForegroundWindow());

    // The first device is selected, so what acts on the selection is ready.
    EXPECT_EQ(0, ::SendMessageW(::GetDlgItem(hPanel, IDC_SIM_DEVICES), LB_GETCURSEL, 0, 0));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hPanel, IDC_SIM_UNPLUG)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hPanel, IDC_SIM_PLUG_AGAIN)));
}

TEST_F(DevicePanelTest, StaysUsableWhileTheToolSitsInItsHandlerOfAChange)
{
    HWND hPanel = ShowTool();
    ASSERT_NE(nullptr, hPanel);

    // Inside the removal's handling, as inside a message box, the person plugs the device in again.
    bool pluggedMeanwhile = false;
    m_pTool->OnNextChange([&] {
        ::PostMessageW(::GetDlgItem(hPanel, IDC_SIM_PLUG_AGAIN), BM_CLICK, 0, 0);
        pluggedMeanwhile = CNotifyWindow::PumpUntil([&] { return sim::IsPresent(m_device); });
    });
    ::PostMessageW(::GetDlgItem(hPanel, IDC_SIM_UNPLUG), BM_CLICK, 0, 0);
    ASSERT_TRUE(CNotifyWindow::PumpUntil([&] { return m_pTool->Changes().size() >= 8; }));
    EXPECT_TRUE(pluggedMeanwhile);

    // Unplugged once more, until the removal of the USB device is told: the changes are told one
    // after another in the order they happen, so anything more from the first unplug and plug
    // would come before these.
    ::PostMessageW(::GetDlgItem(hPanel, IDC_SIM_UNPLUG), BM_CLICK, 0, 0);
    ASSERT_TRUE(CNotifyWindow::PumpUntil([&] {
        const auto& changes = m_pTool->Changes();
        return std::count_if(changes.begin(), changes.end(), [](const CDeviceChangeRecord& r) {
                   return r.event == DBT_DEVICEREMOVECOMPLETE;
               }) == 2;
    }));

    // A window registered for USB devices only: of the HID and audio functions it hears the device tree change.
    const WPARAM expected[] = {DBT_DEVNODES_CHANGED, DBT_DEVNODES_CHANGED, DBT_DEVICEREMOVECOMPLETE,
                               DBT_DEVNODES_CHANGED, DBT_DEVNODES_CHANGED, DBT_DEVICEARRIVAL,
                               DBT_DEVNODES_CHANGED, DBT_DEVNODES_CHANGED,
                               // the unplug once more
                               DBT_DEVNODES_CHANGED, DBT_DEVNODES_CHANGED, DBT_DEVICEREMOVECOMPLETE};
    const size_t count = sizeof(expected) / sizeof(expected[0]);
    ASSERT_LE(count, m_pTool->Changes().size());
    for (size_t i = 0; i < count; ++i)
        EXPECT_EQ(expected[i], m_pTool->Changes()[i].event) << i;
}

// The focus of the window's thread, wherever this thread's is.
HWND PanelFocus(HWND hPanel)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof(info);
    ::GetGUIThreadInfo(::GetWindowThreadProcessId(hPanel, nullptr), &info);
    return info.hwndFocus;
}

void PressKey(HWND hPanel, WPARAM key)
{
    HWND hFocus = PanelFocus(hPanel);
    ::PostMessageW(hFocus ? hFocus : hPanel, WM_KEYDOWN, key, 1);
    ::PostMessageW(hFocus ? hFocus : hPanel, WM_KEYUP, key, 0xC0000001);
}

TEST_F(DevicePanelTest, WorksFromTheKeyboard)
{
    HWND hPanel = ShowTool();
    ASSERT_NE(nullptr, hPanel);
    // Activated, it puts the focus on the list; Tab goes on to Unplug, and Enter presses it.
    ::SetForegroundWindow(hPanel);
    ASSERT_TRUE(CNotifyWindow::PumpUntil([&] { return PanelFocus(hPanel) == ::GetDlgItem(hPanel, IDC_SIM_DEVICES); }));
    PressKey(hPanel, VK_TAB);
    ASSERT_TRUE(CNotifyWindow::PumpUntil([&] { return PanelFocus(hPanel) == ::GetDlgItem(hPanel, IDC_SIM_UNPLUG); }));
    PressKey(hPanel, VK_RETURN);
    ASSERT_TRUE(CNotifyWindow::PumpUntil([&] { return !sim::IsPresent(m_device); }));
    // The dimmed Unplug hands the focus on to Plug in again; Space presses that.
    EXPECT_TRUE(CNotifyWindow::PumpUntil([&] { return PanelFocus(hPanel) == ::GetDlgItem(hPanel, IDC_SIM_PLUG_AGAIN); }));
    PressKey(hPanel, VK_SPACE);
    EXPECT_TRUE(CNotifyWindow::PumpUntil([&] { return sim::IsPresent(m_device); }));
}

TEST_F(DevicePanelTest, ClosesWithTheToolsWindow)
{
    HWND hPanel = ShowTool();
    ASSERT_NE(nullptr, hPanel);
    ::DestroyWindow(m_pTool->Handle());
    EXPECT_TRUE(CNotifyWindow::PumpUntil([&] { return !::IsWindow(hPanel); }));
}

}  // namespace
