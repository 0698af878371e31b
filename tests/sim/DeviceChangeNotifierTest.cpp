// A device plugged in or unplugged reaches the tool as a composite USB device
// does on Windows: its functions come (USB device, audio, HID) or go (the
// other way round) one after another, on a clock of their own, each told on
// its own and in order; whoever plugs never waits for a tool that is busy
// handling a change, and a busy tool does not hold the functions up.
#include <gtest/gtest.h>

#include <memory>

#include "NotifyWindow.h"
#include "device/DeviceGuids.h"
#include "device/sys.h"
#include "sim/Sim.h"
#include "sim/panel/DeviceChangeNotifier.h"

namespace {

using sim::DeviceFunction;

const UINT WM_TOLD = WM_APP + 7;
const DWORD kArrivalGapMs = 200;
const DWORD kRemovalGapMs = 100;

// What the device offers when a message comes: bit 0 USB, 1 audio, 2 HID, 3 plugged in.
enum : int { USB = 1, AUDIO = 2, HID = 4, PLUGGED = 8 };

int DeviceState(int id)
{
    return (sim::IsFunctionPresent(id, DeviceFunction::Usb) ? USB : 0) |
           (sim::IsFunctionPresent(id, DeviceFunction::Audio) ? AUDIO : 0) |
           (sim::IsFunctionPresent(id, DeviceFunction::Hid) ? HID : 0) | (sim::IsPresent(id) ? PLUGGED : 0);
}

GUID HidClass()
{
    GUID guid;
    sys::HidD_GetHidGuid(&guid);
    return guid;
}

// One message as the test expects it: its event, the interface class (none
// for DBT_DEVNODES_CHANGED) and what the device offered when it came.
struct Expected {
    WPARAM event;
    const char* function;  // "usb", "audio", "hid" or "" for DBT_DEVNODES_CHANGED
    int state;
};

std::string FunctionOf(const CDeviceChangeRecord& r)
{
    if (r.deviceType != DBT_DEVTYP_DEVICEINTERFACE)
        return "";
    if (IsEqualGUID(r.classGuid, GUID_DEVINTERFACE_USB_DEVICE))
        return "usb";
    if (IsEqualGUID(r.classGuid, KSCATEGORY_AUDIO))
        return "audio";
    return IsEqualGUID(r.classGuid, HidClass()) ? "hid" : "other";
}

std::string Describe(const std::vector<CDeviceChangeRecord>& records)
{
    std::string text;
    for (const CDeviceChangeRecord& r : records) {
        const char* event = r.event == DBT_DEVICEARRIVAL          ? "arrival"
                            : r.event == DBT_DEVICEREMOVECOMPLETE ? "removal"
                            : r.event == DBT_DEVNODES_CHANGED     ? "nodes"
                                                                  : "?";
        text += std::string(event) + "(" + FunctionOf(r) + ") state " + std::to_string(r.state) + "; ";
    }
    return text;
}

class DeviceChangeNotifierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::Install();
        m_device = sim::AddDevice(sim::AcceptedDevice());
        for (const GUID& classGuid : {GUID_DEVINTERFACE_USB_DEVICE, KSCATEGORY_AUDIO, HidClass()})
            m_tool.RegisterFor(classGuid);
        m_tool.RecordState([this] { return DeviceState(m_device); });
        m_notifier.reset(new sim::panel::CDeviceChangeNotifier(sim::PlugTimings{kArrivalGapMs, kRemovalGapMs}));
        ASSERT_TRUE(m_notifier->Start(m_tool.Handle(), WM_TOLD));
    }
    void TearDown() override
    {
        m_notifier.reset();
        sim::Uninstall();
    }

    void Plug(bool in)
    {
        ASSERT_TRUE(sim::SetPlugged(m_device, in));
        m_notifier->Tell(m_device, in);
    }

    // Pumps until the notifier has done and told everything.
    bool WaitTold()
    {
        return CNotifyWindow::PumpUntil([&] { return !m_notifier->Busy(); });
    }

    void ExpectTold(const std::vector<Expected>& expected, size_t from = 0)
    {
        const std::vector<CDeviceChangeRecord> told(m_tool.Changes().begin() + from, m_tool.Changes().end());
        ASSERT_EQ(expected.size(), told.size()) << Describe(told);
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(expected[i].event, told[i].event) << i << ": " << Describe(told);
            EXPECT_EQ(expected[i].function, FunctionOf(told[i])) << i << ": " << Describe(told);
            EXPECT_EQ(expected[i].state, told[i].state) << i << ": " << Describe(told);
        }
    }

    CNotifyWindow m_tool;
    std::unique_ptr<sim::panel::CDeviceChangeNotifier> m_notifier;
    int m_device = -1;
};

const WPARAM kArrival = DBT_DEVICEARRIVAL;
const WPARAM kRemoval = DBT_DEVICEREMOVECOMPLETE;
const WPARAM kNodes = DBT_DEVNODES_CHANGED;

TEST(PlugSequence, FunctionsComeUsbAudioHidAndGoTheOtherWayWithTheirGaps)
{
    const sim::PlugTimings timings{150, 30};
    const struct {
        bool plugIn;
        std::vector<DeviceFunction> order;
        DWORD gap;
    } cases[] = {
        {true, {DeviceFunction::Usb, DeviceFunction::Audio, DeviceFunction::Hid}, 150},
        {false, {DeviceFunction::Hid, DeviceFunction::Audio, DeviceFunction::Usb}, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plugIn ? "plug in" : "unplug");
        const std::vector<sim::PlugStep> steps = sim::PlugSequence(c.plugIn, timings);
        ASSERT_EQ(c.order.size(), steps.size());
        for (size_t i = 0; i < steps.size(); ++i) {
            EXPECT_EQ(c.order[i], steps[i].function) << i;
            EXPECT_EQ(c.plugIn, steps[i].arrives) << i;
            EXPECT_EQ(i == 0 ? 0u : c.gap, steps[i].delayMs) << i;
        }
    }
}

TEST_F(DeviceChangeNotifierTest, ArrivalAndRemovalComeFunctionByFunctionEachToldOnItsOwn)
{
    sim::SetPresent(m_device, false);
    const struct {
        const char* name;
        bool plugIn;
        DWORD gap;
        std::vector<Expected> told;
    } cases[] = {
        {"plug in",
         true,
         kArrivalGapMs,
         {{kNodes, "", PLUGGED | USB},
          {kArrival, "usb", PLUGGED | USB},
          {kNodes, "", PLUGGED | USB | AUDIO},
          {kArrival, "audio", PLUGGED | USB | AUDIO},
          {kNodes, "", PLUGGED | USB | AUDIO | HID},
          {kArrival, "hid", PLUGGED | USB | AUDIO | HID}}},
        {"unplug",
         false,
         kRemovalGapMs,
         {{kRemoval, "hid", USB | AUDIO},
          {kNodes, "", USB | AUDIO},
          {kRemoval, "audio", USB},
          {kNodes, "", USB},
          {kRemoval, "usb", 0},
          {kNodes, "", 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = m_tool.Changes().size();
        const ULONGLONG plugged = ::GetTickCount64();
        ASSERT_NO_FATAL_FAILURE(Plug(c.plugIn));
        ASSERT_TRUE(WaitTold());
        ExpectTold(c.told, before);
        // Each function a gap after the one before: the k-th is never told
        // before k gaps have passed since the plug. Measured from the plug, not
        // from the message before, so a message the tool took in late cannot
        // make the next one look early.
        const auto& told = m_tool.Changes();
        for (size_t i = before; i < told.size(); ++i) {
            const ULONGLONG function = (i - before) / 2;
            EXPECT_GE(told[i].tick - plugged + 10, function * c.gap) << i - before;
        }
    }
    EXPECT_EQ(2, sim::PlugGeneration(m_device));
}

TEST_F(DeviceChangeNotifierTest, AnUnplugCutsAPlugShortAndAPlugAnUnplug)
{
    sim::SetPresent(m_device, false);
    // Unplugged once the USB device is told: its audio and HID functions never come.
    ASSERT_NO_FATAL_FAILURE(Plug(true));
    ASSERT_TRUE(CNotifyWindow::PumpUntil([&] { return m_tool.Changes().size() >= 2; }));
    ASSERT_NO_FATAL_FAILURE(Plug(false));
    ASSERT_TRUE(WaitTold());
    ExpectTold({{kNodes, "", PLUGGED | USB}, {kArrival, "usb", PLUGGED | USB}, {kRemoval, "usb", 0}, {kNodes, "", 0}});

    // Plugged in again once its HID function is told gone: the rest goes at once, then the new plug comes.
    ASSERT_NO_FATAL_FAILURE(Plug(true));
    ASSERT_TRUE(WaitTold());
    const size_t before = m_tool.Changes().size();
    ASSERT_NO_FATAL_FAILURE(Plug(false));
    ASSERT_TRUE(CNotifyWindow::PumpUntil([&] { return m_tool.Changes().size() >= before + 1; }));
    const ULONGLONG replugged = ::GetTickCount64();
    ASSERT_NO_FATAL_FAILURE(Plug(true));
    ASSERT_TRUE(WaitTold());
    const std::vector<CDeviceChangeRecord> told(m_tool.Changes().begin() + before, m_tool.Changes().end());
    ASSERT_EQ(12u, told.size()) << Describe(told);
    EXPECT_EQ("removal(hid) removal(audio) removal(usb) arrival(usb) arrival(audio) arrival(hid) ",
              [&] {
                  std::string order;
                  for (const CDeviceChangeRecord& r : told) {
                      if (r.event != kNodes)
                          order += (r.event == kArrival ? "arrival(" : "removal(") + FunctionOf(r) + ") ";
                  }
                  return order;
              }());
    // The removals left over came at once, not a removal gap apart.
    EXPECT_LT(told[4].tick - replugged, static_cast<ULONGLONG>(kRemovalGapMs)) << Describe(told);
    EXPECT_EQ(PLUGGED | USB | AUDIO | HID, DeviceState(m_device));
    EXPECT_EQ(4, sim::PlugGeneration(m_device));
}

TEST_F(DeviceChangeNotifierTest, FunctionsComeWhileTheToolIsBusyAndAreToldAfterInOrder)
{
    // The tool sits in its handler (as in a message box) while the device is plugged in again.
    bool toldMeanwhile = false;
    bool heldMeanwhile = false;
    int stateMeanwhile = 0;
    m_tool.OnNextChange([&] {
        const ULONGLONG before = ::GetTickCount64();
        ASSERT_NO_FATAL_FAILURE(Plug(true));
        EXPECT_LT(::GetTickCount64() - before, 1000u) << "asking to tell waited for the tool";
        // Until every function of the unplug and of the plug has changed and waits to be told
        // (the two removals left and the three arrivals), while this handler still runs; a
        // change told meanwhile would never be waiting.
        heldMeanwhile = CNotifyWindow::PumpUntil([&] { return m_notifier->Untold() == 5; });
        toldMeanwhile = m_tool.Changes().size() > 1;
        stateMeanwhile = DeviceState(m_device);
    });
    ASSERT_NO_FATAL_FAILURE(Plug(false));
    ASSERT_TRUE(WaitTold());

    EXPECT_TRUE(heldMeanwhile) << "the functions' changes were not all waiting to be told";
    EXPECT_FALSE(toldMeanwhile) << "a message overtook the one being handled";
    // Windows brings the device's functions whether or not the tool has taken in the last change.
    EXPECT_EQ(PLUGGED | USB | AUDIO | HID, stateMeanwhile);
    ASSERT_EQ(12u, m_tool.Changes().size()) << Describe(m_tool.Changes());
    EXPECT_EQ(kRemoval, m_tool.Changes()[0].event);
    EXPECT_EQ("hid", FunctionOf(m_tool.Changes()[0]));
    EXPECT_EQ(kArrival, m_tool.Changes()[11].event);
    EXPECT_EQ("hid", FunctionOf(m_tool.Changes()[11]));
}

TEST_F(DeviceChangeNotifierTest, StoppingDropsWhatIsNotToldYet)
{
    m_tool.OnNextChange([&] { Plug(true); });
    ASSERT_NO_FATAL_FAILURE(Plug(false));
    ASSERT_TRUE(CNotifyWindow::PumpUntil([&] { return !m_tool.Changes().empty(); }));
    // The removal of the HID function under way is told to its end; nothing after it is.
    EXPECT_TRUE(m_notifier->Stop());
    ASSERT_EQ(2u, m_tool.Changes().size()) << Describe(m_tool.Changes());
    EXPECT_EQ("hid", FunctionOf(m_tool.Changes()[0]));
    EXPECT_EQ(kRemoval, m_tool.Changes()[0].event);
    EXPECT_EQ(kNodes, m_tool.Changes()[1].event);
}

// A tool window on a thread of its own, whose handler of the first change
// waits until the test lets it go, as a tool that hangs at its end.
struct CHangingTool {
    HANDLE hEntered = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE hRelease = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE hQuit = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE hThread = nullptr;
    std::vector<CDeviceChangeRecord> told;

    static DWORD WINAPI Run(LPVOID param)
    {
        auto* self = static_cast<CHangingTool*>(param);
        CNotifyWindow tool;
        tool.RegisterFor(HidClass());
        tool.OnNextChange([self] {
            ::SetEvent(self->hEntered);
            ::WaitForSingleObject(self->hRelease, INFINITE);
        });
        CNotifyWindow::PumpUntil([self] { return ::WaitForSingleObject(self->hQuit, 0) == WAIT_OBJECT_0; }, 30000);
        self->told = tool.Changes();
        return 0;
    }
    ~CHangingTool()
    {
        ::CloseHandle(hEntered);
        ::CloseHandle(hRelease);
        ::CloseHandle(hQuit);
        if (hThread)
            ::CloseHandle(hThread);
    }
};

TEST_F(DeviceChangeNotifierTest, ASendStillHangingWhenStoppedEndsLaterWithoutUsingWhatWentAndTellsNothingMore)
{
    CHangingTool hanging;
    HANDLE hStillSending = nullptr;
    hanging.hThread = ::CreateThread(nullptr, 0, CHangingTool::Run, &hanging, 0, nullptr);
    ASSERT_NE(nullptr, hanging.hThread);
    ASSERT_TRUE(CNotifyWindow::PumpUntil([] { return sim::Registrations().size() == 4; }));

    ASSERT_NO_FATAL_FAILURE(Plug(false));
    // Told first (it registered first), this thread must take its message meanwhile.
    ASSERT_TRUE(CNotifyWindow::PumpUntil([&] { return ::WaitForSingleObject(hanging.hEntered, 0) == WAIT_OBJECT_0; }));
    const ULONGLONG before = ::GetTickCount64();
    EXPECT_FALSE(m_notifier->Stop(300, &hStillSending)) << "the send had returned";
    EXPECT_LT(::GetTickCount64() - before, 2000u);
    ASSERT_NE(nullptr, hStillSending);
    m_notifier.reset();  // and with it everything the notifier owned

    // Let go, the sending thread ends; whatever it would still tell, it tells before that.
    ::SetEvent(hanging.hRelease);
    EXPECT_TRUE(CNotifyWindow::PumpUntil([&] { return ::WaitForSingleObject(hStillSending, 0) == WAIT_OBJECT_0; }))
        << "the sending thread did not end";
    ::CloseHandle(hStillSending);
    ::SetEvent(hanging.hQuit);
    ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), ::WaitForSingleObject(hanging.hThread, 40000));

    // The HID removal it hung in and at most the rest of that one change; the audio and USB removals never.
    ASSERT_GE(hanging.told.size(), 1u);
    EXPECT_LE(hanging.told.size(), 2u) << Describe(hanging.told);
    for (const CDeviceChangeRecord& r : hanging.told)
        EXPECT_TRUE(FunctionOf(r) == "hid" || r.event == kNodes) << Describe(hanging.told);
    for (const CDeviceChangeRecord& r : m_tool.Changes())
        EXPECT_TRUE(FunctionOf(r) == "hid" || r.event == kNodes) << Describe(m_tool.Changes());
}

}  // namespace
