// Connect found nothing, so the dialog goes on watching for the device. A
// QXA510 is then plugged in function by function, and its HID function,
// which tells its model, comes long after its USB device and its audio
// function (as while Windows installs a driver on a port it has not seen).
// Whichever way Windows tells of that function, the device is attached when
// it comes, and only the arrival message tells the dialog; no box is shown.
// The watching for that function ends with the watching itself and leaves
// no registration behind.
#include "ConfigToolFixture.h"

#include "device/DeviceGuids.h"
#include "device/sys.h"
#include "tests/common/NotifyOrders.h"

namespace {

class LateHidFunctionDlgTest : public ConfigToolTest {
protected:
    // The dialog watching after a Connect that found nothing, and a QXA510
    // plugged in with its USB device and audio function told in that order;
    // its HID function is not there yet.
    int PlugWithoutHidFunction(sim::NotifyOrder order)
    {
        const int id = AddDevice();
        sim::SetPresent(id, false);
        OpenMainDialog();
        EXPECT_FALSE(ConnectToDefaultDevice());
        m_questions->Clear();
        sim::SetPlugged(id, true);
        EXPECT_TRUE(sim::ArriveFunction(id, sim::DeviceFunction::Usb, order));
        EXPECT_TRUE(sim::ArriveFunction(id, sim::DeviceFunction::Audio, order));
        return id;
    }

    // The arrival messages posted to the dialog and not yet handled; taken
    // from its queue.
    int TakeArrivals()
    {
        int count = 0;
        for (MSG msg; ::PeekMessageW(&msg, DialogWindow(), WM_DEVICE_ARRIVAL, WM_DEVICE_ARRIVAL, PM_REMOVE);)
            ++count;
        return count;
    }

    static bool RegisteredFor(const GUID& classGuid)
    {
        for (const sim::Registration& r : sim::Registrations()) {
            if (IsEqualGUID(r.classGuid, classGuid)) return true;
        }
        return false;
    }
    static bool RegisteredForHid()
    {
        GUID hidClass;
        sys::HidD_GetHidGuid(&hidClass);
        return RegisteredFor(hidClass);
    }

    static std::wstring AttachFormOf(int id)
    {
        std::wstring path = sim::Device(id).usbPath;
        path[1] = L'?';
        return path;
    }
};

TEST_F(LateHidFunctionDlgTest, DeviceIsAttachedWhenItsHidFunctionComesInAnyOrderHoweverLate)
{
    for (const NamedNotifyOrder& c : kNotifyOrders) {
        SCOPED_TRACE(c.name);
        StartOver();
        const int id = PlugWithoutHidFunction(c.order);
        EXPECT_EQ(0, TakeArrivals());
        PumpMessages();
        EXPECT_EQ(L"", sim::AttachedPath());

        // Long after, with other changes meanwhile, the function comes.
        const int other = sim::AddDevice(sim::AcceptedDevice(0x046D, 0xC077, L"USBMIC", 2));
        sim::SetPresent(other, false);
        sim::Plug(other);
        sim::Advance(30.0);
        sim::FireDueTimers();
        sim::Unplug(other);
        PumpMessages();
        ASSERT_TRUE(sim::ArriveFunction(id, sim::DeviceFunction::Hid, c.order));

        EXPECT_EQ(1, TakeArrivals());
        PumpMessages();
        EXPECT_EQ(AttachFormOf(id), sim::AttachedPath());
        EXPECT_TRUE(Asked().empty());
        // The dialog does not act on the arrival: the user connects.
        EXPECT_EQ("Connect", Text(IDC_CONNECT));
        EXPECT_FALSE(RegisteredForHid());
        EXPECT_TRUE(RegisteredFor(GUID_DEVINTERFACE_USB_DEVICE));

        EXPECT_TRUE(ConnectToDefaultDevice());
        EXPECT_TRUE(Asked().empty());
        EXPECT_EQ(sim::EepromImage(id), HeldImage());
    }
}

// A device that leaves before its HID function came changes nothing: no box,
// nothing attached, and no HID registration is kept for it. Plugged in again
// whole, it is attached as any device is.
TEST_F(LateHidFunctionDlgTest, DeviceLeavingBeforeItsHidFunctionCameChangesNothing)
{
    for (const NamedNotifyOrder& c : kNotifyOrders) {
        SCOPED_TRACE(c.name);
        StartOver();
        const int id = PlugWithoutHidFunction(c.order);
        PumpMessages();
        sim::PlugTimings timings;
        timings.order = c.order;
        sim::Unplug(id, timings);
        PumpMessages();
        EXPECT_EQ(0, TakeArrivals());
        EXPECT_EQ(L"", sim::AttachedPath());
        EXPECT_FALSE(RegisteredForHid());
        EXPECT_TRUE(Asked().empty());

        sim::Plug(id, timings);
        EXPECT_EQ(1, TakeArrivals());
        PumpMessages();
        EXPECT_EQ(AttachFormOf(id), sim::AttachedPath());
        EXPECT_TRUE(Asked().empty());
    }
}

// The dialog closes, after a failed Connect, while the HID function is
// still awaited: the watching ends with it, and so does every registration.
TEST_F(LateHidFunctionDlgTest, ClosingTheDialogWhileAHidFunctionIsAwaitedLeavesNoRegistration)
{
    PlugWithoutHidFunction(sim::NotifyOrder::InterfaceOnly);
    PumpMessages();
    ASSERT_TRUE(RegisteredForHid());

    CloseMainDialog();
    PumpMessages();
    EXPECT_TRUE(sim::Registrations().empty());
    EXPECT_EQ(L"", sim::AttachedPath());
}

}  // namespace
