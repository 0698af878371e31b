// A device plugged in function by function whose HID function, which tells
// the model, comes after the device has been checked: it is checked again
// when the function comes, burned once, and the operator sees one message
// at most, and only when the function never comes.
#include "BurnToolFixture.h"
#include "tests/common/NotifyOrders.h"

namespace {

const std::string kCannotFind = "Cannot find the device !!!";

class LateFunctionTest : public BurnToolTest {
protected:
    // The dialog up with no device (its start-up message answered), then a
    // device plugged in with its USB device and audio function told as
    // Windows tells them; its HID function is not there yet.
    int PlugWithoutHidFunction()
    {
        const int id = AddDevice();
        sim::SetPresent(id, false);
        OpenDialog();
        m_questions->Clear();
        sim::SetPlugged(id, true);
        sim::ArriveFunction(id, sim::DeviceFunction::Usb, sim::NotifyOrder::AfterListed);
        sim::ArriveFunction(id, sim::DeviceFunction::Audio, sim::NotifyOrder::AfterListed);
        PumpMessages();
        return id;
    }

    bool Ready() { return Dialog().m_bConnected && Enabled(IDC_BURN); }
};

TEST_F(LateFunctionTest, DeviceIsCheckedAgainWhenItsHidFunctionComesInAnyOrderAndBurnedOnce)
{
    for (const NamedNotifyOrder& c : kNotifyOrders) {
        SCOPED_TRACE(c.name);
        StartOver();
        const int id = PlugWithoutHidFunction();
        EXPECT_FALSE(Dialog().m_bConnected);
        EXPECT_FALSE(Enabled(IDC_BURN));
        EXPECT_TRUE(Asked().empty());

        sim::Advance(0.7);
        ASSERT_TRUE(sim::ArriveFunction(id, sim::DeviceFunction::Hid, c.order));
        PumpMessages();
        EXPECT_TRUE(Ready());
        EXPECT_TRUE(Asked().empty());

        Click(IDC_BURN);
        ASSERT_TRUE(PumpUntil([this] { return Dialog().m_bFinished != FALSE; }));
        EXPECT_TRUE(Dialog().m_bSucceeded);
        EXPECT_EQ(DeviceImage("QX0000001"), sim::EepromImage(id));
        EXPECT_EQ(std::vector<std::string>{}, Asked());

        // The wait is over: a later timer of it checks nothing and says nothing.
        ::SendMessageA(DialogWindow(), WM_TIMER, IDT_LATE_FUNCTION, 0);
        PumpMessages();
        EXPECT_EQ(std::vector<std::string>{}, Asked());
    }
}

// The function never comes: once the wait is over the device is refused,
// with one message, and later changes of the device tree say nothing more of
// it; a later arrival of the function is then checked as any device change is.
TEST_F(LateFunctionTest, HidFunctionThatNeverComesGivesOneMessageWhenTheWaitIsOver)
{
    const int id = PlugWithoutHidFunction();
    // Other changes during the wait check again, silently.
    DeviceTreeChanged();
    EXPECT_TRUE(Asked().empty());

    ::SendMessageA(DialogWindow(), WM_TIMER, IDT_LATE_FUNCTION, 0);
    PumpMessages();
    for (int n = 0; n < 3; ++n) DeviceTreeChanged();
    EXPECT_EQ(std::vector<std::string>{kCannotFind}, Asked());
    EXPECT_FALSE(Dialog().m_bConnected);

    m_questions->Clear();
    ASSERT_TRUE(sim::ArriveFunction(id, sim::DeviceFunction::Hid, sim::NotifyOrder::AfterListed));
    PumpMessages();
    EXPECT_TRUE(Ready());
    EXPECT_TRUE(Asked().empty());
}

// The function comes only after the wait is over (a driver being installed
// for a port Windows has not seen), in whichever order Windows tells of it:
// the device, refused once with its message, is watched until it leaves, so
// the function's arrival checks it at once, and AutoBurn burns it. Changes
// of the device tree before the function comes say nothing more.
TEST_F(LateFunctionTest, HidFunctionAfterTheWaitIsCheckedInAnyOrderAndBurned)
{
    for (const NamedNotifyOrder& c : kNotifyOrders) {
        SCOPED_TRACE(c.name);
        StartOver();
        SetIni("AutoBurn", "1");
        const int id = PlugWithoutHidFunction();
        sim::Advance(LATE_FUNCTION_WAIT_MS / 1000.0);
        ::SendMessageA(DialogWindow(), WM_TIMER, IDT_LATE_FUNCTION, 0);
        PumpMessages();
        DeviceTreeChanged();
        EXPECT_EQ(std::vector<std::string>{kCannotFind}, Asked());
        EXPECT_EQ("Device not found", Text(IDC_STATUS));

        sim::Advance(3.0);
        ASSERT_TRUE(sim::ArriveFunction(id, sim::DeviceFunction::Hid, c.order));
        PumpMessages();
        EXPECT_TRUE(Dialog().m_bConnected);
        EXPECT_EQ("Device connected", Text(IDC_STATUS));
        ASSERT_TRUE(PumpUntil([this] { return Dialog().m_bFinished != FALSE; }));
        EXPECT_TRUE(Dialog().m_bSucceeded);
        EXPECT_EQ(DeviceImage("QX0000001"), sim::EepromImage(id));
        EXPECT_EQ(std::vector<std::string>{kCannotFind}, Asked());
    }
}

// The device leaves while its function is waited for: no message, and
// plugged in again it is waited for afresh.
TEST_F(LateFunctionTest, DeviceLeavingDuringTheWaitIsNotRefused)
{
    const int id = PlugWithoutHidFunction();
    UnplugDevice(id);
    ::SendMessageA(DialogWindow(), WM_TIMER, IDT_LATE_FUNCTION, 0);
    PumpMessages();
    EXPECT_TRUE(Asked().empty());

    sim::SetPlugged(id, true);
    sim::ArriveFunction(id, sim::DeviceFunction::Usb, sim::NotifyOrder::AfterListed);
    sim::ArriveFunction(id, sim::DeviceFunction::Audio, sim::NotifyOrder::AfterListed);
    PumpMessages();
    EXPECT_TRUE(Asked().empty());
    ASSERT_TRUE(sim::ArriveFunction(id, sim::DeviceFunction::Hid, sim::NotifyOrder::InterfaceOnly));
    PumpMessages();
    EXPECT_TRUE(Ready());
    EXPECT_TRUE(Asked().empty());
}

// A model read and refused is told at once, as always.
TEST_F(LateFunctionTest, RefusedModelIsToldAtOnce)
{
    const int id = AddDevice(L"QXA561");
    sim::SetPresent(id, false);
    OpenDialog();
    m_questions->Clear();
    PlugDevice(id);  // the model is read once its HID function is there
    PumpMessages();
    EXPECT_EQ(std::vector<std::string>{"[Error String50] : *QXA561* should be *QXA510*.\r\n\r\n" + kCannotFind},
              Asked());
}

}  // namespace
