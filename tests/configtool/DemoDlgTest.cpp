/*
 * Drives the real main dialog against the simulated world the fixture sets up: each test adds
 * devices, opens the dialog modeless, clicks and types, then checks the bottom controls, the
 * questions asked, the simulated ioctl log, the notification registrations and the driver service.
 * Connect, Stop, Refresh, Close and device removal or arrival are all traced through the dialog's
 * m_bConnected flag. Tables of cases call StartOver before each case and name it with
 * SCOPED_TRACE, so one case's device, injected failure or recorded question cannot leak into the
 * next. A separate fixture builds a bare parent window around a group box to check
 * CDemoApp::EnableGroupControls by how its children overlap the box.
 */
#include "ConfigToolFixture.h"

#include <algorithm>
#include <cstring>

#include "configtool/MiscPage.h"
#include "configtool/UsbCfgPage.h"
#include "configtool/VolumeCfgIds.h"
#include "device/EepromFormat.h"
#include "device/DriverInterface.h"
#include "device/TopologyMode.h"

namespace {

// The buttons that act on a connected device; ExpectConnectedControls expects each of them enabled
// exactly when the dialog is connected.
const int kCommandButtons[] = {IDC_SAVE_EEPROM, IDC_ERASE, IDC_REFRESH, IDC_EEPROM_TO_FILE, IDC_FILE_TO_EEPROM};
// The single message every failed connect shows, whatever made it fail, in the cases below.
const char kCannotFind[] = "Cannot find the device !!!";

// Counts only requests that succeeded since the log was last cleared, so a refused or failed
// attach attempt does not count as an attach.
int CountRequests(DWORD code)
{
    const auto& log = sim::IoctlLog();
    return static_cast<int>(std::count_if(log.begin(), log.end(), [code](const sim::IoctlRecord& r) {
        return r.code == code && r.succeeded;
    }));
}

} // namespace

class DemoDlgTest : public ConfigToolTest {
protected:
    // The two states of the bottom controls, each control named on failure.
    void ExpectConnectedControls(bool connected)
    {
        // The Connect button doubles as Stop, so its text is part of the state being checked.
        EXPECT_EQ(connected ? "Stop" : "Connect", Text(IDC_CONNECT));
        for (int id : kCommandButtons) EXPECT_EQ(connected, Enabled(id)) << "control " << id;
        // The VID and PID edits follow the opposite rule: they can be typed into only while the
        // dialog is disconnected.
        EXPECT_EQ(!connected, Enabled(IDC_EDIT_VID));
        EXPECT_EQ(!connected, Enabled(IDC_EDIT_PID));
        // m_bConnected is a BOOL, so the bool is mapped to TRUE or FALSE for EXPECT_EQ to compare
        // values of the same kind.
        EXPECT_EQ(connected ? TRUE : FALSE, Dialog().m_bConnected);
    }

    // TRUE while the device access watches and holds an attached device.
    static bool DeviceAccessAttached() { return !sim::AttachedPath().empty(); }
};

TEST_F(DemoDlgTest, StartsDisconnectedWithTheDriverOpenAndTheEditingPagesBuilt)
{
    OpenMainDialog();

    // Zero-filled, so a caption that cannot be read compares as an empty string rather than as
    // garbage.
    char caption[128] = {};
    ::GetWindowTextA(DialogWindow(), caption, sizeof(caption));
    // The trailing space is part of the expected caption.
    EXPECT_STREQ("QX7xx & RW-4xx Configuration Tool ", caption);
    ExpectConnectedControls(false);
    // EM_GETLIMITTEXT returns 4 for both edits: each id is typed as at most four hex digits.
    EXPECT_EQ(4, ::SendDlgItemMessageA(DialogWindow(), IDC_EDIT_VID, EM_GETLIMITTEXT, 0, 0));
    EXPECT_EQ(4, ::SendDlgItemMessageA(DialogWindow(), IDC_EDIT_PID, EM_GETLIMITTEXT, 0, 0));

    // Configure starts checked and Demo unchecked, yet both radios are hidden and disabled below,
    // so the user cannot switch between them.
    EXPECT_EQ(BST_CHECKED, Dialog().m_radioConfigure.GetCheck());
    EXPECT_EQ(BST_UNCHECKED, Dialog().m_radioDemo.GetCheck());
    for (int id : {IDC_RADIO_CONFIGURE, IDC_RADIO_DEMO}) {
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(DialogWindow(), id))) << "radio " << id;
        EXPECT_FALSE(Enabled(id)) << "radio " << id;
    }

    // The driver is opened while the dialog is created, before any connect, and the simulation
    // counts exactly one open handle.
    EXPECT_TRUE(g_bDriverOpen);
    EXPECT_EQ(1, sim::OpenDriverHandles());

    // The property sheet is embedded as a child window of the dialog; WS_EX_CONTROLPARENT lets
    // dialog keyboard navigation reach the controls on its pages.
    CPropertySheet& sheet = Dialog().m_sheet;
    ASSERT_NE(nullptr, sheet.m_hWnd);
    EXPECT_EQ(DialogWindow(), ::GetParent(sheet.m_hWnd));
    EXPECT_TRUE(sheet.GetStyle() & WS_CHILD);
    EXPECT_TRUE(sheet.GetExStyle() & WS_EX_CONTROLPARENT);
    EXPECT_EQ(4, sheet.GetPageCount());
    EXPECT_EQ(&Dialog().m_pageUsb, sheet.GetActivePage());
    // The loads after a connect reach into these three windows.
    EXPECT_NE(nullptr, Dialog().m_pageUsb.m_hWnd);
    EXPECT_NE(nullptr, Dialog().m_pageVolume.m_hWnd);
    EXPECT_NE(nullptr, Dialog().m_pageMisc.m_hWnd);
    // A property sheet creates a page's window only when the page is first activated, so the About
    // page still has none while the three editing pages already do.
    EXPECT_EQ(nullptr, Dialog().m_pageAbout.m_hWnd);

    // The icon from the program's resources, for the caption and a minimised dialog.
    ASSERT_NE(nullptr, Dialog().m_hIcon);
    // The big icon, the small icon and the drag icon all come back as the same handle.
    EXPECT_EQ(Dialog().m_hIcon, reinterpret_cast<HICON>(Dialog().SendMessage(WM_GETICON, ICON_BIG)));
    EXPECT_EQ(Dialog().m_hIcon, reinterpret_cast<HICON>(Dialog().SendMessage(WM_GETICON, ICON_SMALL)));
    EXPECT_EQ(Dialog().m_hIcon, reinterpret_cast<HICON>(Dialog().SendMessage(WM_QUERYDRAGICON)));

    // The About page gets its window when its tab is first chosen.
    EXPECT_TRUE(sheet.SetActivePage(&Dialog().m_pageAbout));
    EXPECT_NE(nullptr, Dialog().m_pageAbout.m_hWnd);
    // Opening the dialog asks no question at all.
    EXPECT_TRUE(Asked().empty());
}

TEST_F(DemoDlgTest, ConnectReadsTheImageAndStopAsksBeforeDisconnecting)
{
    // AddDevice defaults to kVid and kPid, the same ids ConnectToDefaultDevice types, so this
    // connect finds the device.
    const int id = AddDevice();
    OpenMainDialog();

    ASSERT_TRUE(ConnectToDefaultDevice());
    EXPECT_TRUE(Asked().empty());
    ExpectConnectedControls(true);
    EXPECT_TRUE(DeviceAccessAttached());
    // The image held in memory equals the simulated EEPROM byte for byte, so every word was read.
    EXPECT_EQ(sim::EepromImage(id), HeldImage());
    EXPECT_FALSE(g_EepromImage.IsEmpty());
    // While connected a non-empty image reports a topology mode; after Stop it is back to
    // TOPOLOGY_NONE even though the bytes are kept.
    EXPECT_NE(TOPOLOGY_NONE, g_EepromImage.GetTopologyMode());

    // Stop, answered with Cancel: nothing changes.
    m_questions->Answer(IDCANCEL);
    Click(IDC_CONNECT);
    ASSERT_EQ(1u, m_questions->Count());
    EXPECT_EQ("Stop the connection without further saving ?", m_questions->Questions()[0].text);
    // Masking with 0xF keeps only the button set, so the question's icon flags do not affect the
    // check.
    EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL), m_questions->Questions()[0].type & 0xF);
    ExpectConnectedControls(true);
    EXPECT_TRUE(DeviceAccessAttached());

    // Stop, answered with OK: detached, watching ended, the image kept.
    m_questions->Clear();
    Click(IDC_CONNECT);
    EXPECT_EQ(std::vector<std::string>{"Stop the connection without further saving ?"}, Asked());
    ExpectConnectedControls(false);
    EXPECT_FALSE(DeviceAccessAttached());
    // Stopping also drops every device notification registration, so later plug or unplug events
    // are no longer watched.
    EXPECT_TRUE(sim::Registrations().empty());
    EXPECT_EQ(TOPOLOGY_NONE, g_EepromImage.GetTopologyMode());
    EXPECT_EQ(sim::EepromImage(id), HeldImage());
}

TEST_F(DemoDlgTest, EditTextsConvertAsHexWithOtherCharactersCountingAsZero)
{
    // 12G4 is 0x1204; lower-case digits count like upper-case ones.
    AddDevice(0x1204, 0x0A1F);
    OpenMainDialog();

    // Worked example: in "12G4" the G counts as zero, giving digits 1, 2, 0, 4, that is 0x1204,
    // and "0a1f" gives 0x0A1F; the connect succeeds only because both parsed ids match the device
    // added above.
    EXPECT_TRUE(ConnectWith("12G4", "0a1f"));
    EXPECT_TRUE(Asked().empty());
}

TEST_F(DemoDlgTest, EveryFailedConnectSaysCannotFindTheDeviceAndStaysDisconnected)
{
    struct Case {
        const char* name;
        const char* vid;
        const char* pid;
        const wchar_t* model;  // null: no device at all
        // When set, calls to OpenSCManagerW fail in the simulation, so the driver cannot be
        // brought up.
        bool noDriver;
        // When set, HID reads on the device's first interface fail, so its model string cannot be
        // read.
        bool unreadableModel;
        // Set for the cases refused after an attach request has already succeeded, as checked
        // through the ioctl log below.
        bool attachedThenRefused;  // got past the attach and was detached again
    } cases[] = {
        {"no driver", "1E5A", "0A10", L"QXA510", true, false, false},
        {"no device with that VID", "1E5B", "0A10", L"QXA510", false, false, false},
        {"no device with that PID", "1E5A", "0A11", L"QXA510", false, false, false},
        {"empty edits look for 0000:0000", "", "", L"QXA510", false, false, false},
        {"nothing plugged in", "1E5A", "0A10", nullptr, false, false, false},
        {"model in lower case", "1E5A", "0A10", L"qxa510", false, false, true},
        {"model of five characters", "1E5A", "0A10", L"QXA51", false, false, true},
        {"model of another chip", "1E5A", "0A10", L"QXA512", false, false, true},
        {"model in full-width letters", "1E5A", "0A10", L"\xFF31\xFF38\xFF21\xFF15\xFF11\xFF10", false, false, true},
        {"model string unreadable", "1E5A", "0A10", L"QXA510", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs a world of its own: devices, injected call failures and recorded
        // questions would otherwise carry over.
        StartOver();
        if (c.model) {
            // The device always carries kVid and kPid, so the id cases fail only because of what
            // is typed; the empty edits convert to 0000 and 0000, which match no device.
            sim::DeviceSpec spec = sim::AcceptedDevice(kVid, kPid, c.model);
            spec.chip.answeredRequests = {0, 1, 2, 8};  // whatever the chip is taken for, it answers the probe
            if (c.unreadableModel) spec.hids[0].failReads = {{50, -1}, {80, -1}};
            sim::SetEepromImage(sim::AddDevice(spec), sim::SampleImage(kVid, kPid));
        }
        if (c.noDriver) sim::FailCall("OpenSCManagerW", 1, 10);
        OpenMainDialog();

        EXPECT_FALSE(ConnectWith(c.vid, c.pid));
        // Exactly one question, the same text, whatever the cause.
        EXPECT_EQ(std::vector<std::string>{kCannotFind}, Asked());
        ExpectConnectedControls(false);
        // Only the model refusals get as far as a successful attach; a missing driver, wrong ids
        // or no device fail before one is made.
        EXPECT_EQ(c.attachedThenRefused, CountRequests(IOCTL_VENDOR_ATTACH_DEVICE) > 0);
        if (c.attachedThenRefused) {
            // Refused after the attach: detached and no longer watching.
            EXPECT_FALSE(DeviceAccessAttached());
            EXPECT_TRUE(sim::Registrations().empty());
        }
    }
}

TEST_F(DemoDlgTest, AcceptsTheModelsByTheirFirstSixCharacters)
{
    // Only the first six characters are compared, so the third model, longer than six characters,
    // is accepted as well.
    for (const wchar_t* model : {L"QXA510", L"RW400B", L"QXA510-B2"}) {
        // A wchar_t pointer streamed into a narrow trace would print as an address; PrintToString
        // of a std::wstring prints the text.
        SCOPED_TRACE(testing::PrintToString(std::wstring(model)));
        StartOver();
        sim::DeviceSpec spec = sim::AcceptedDevice(kVid, kPid, model);
        spec.chip.answeredRequests = {0, 8};
        sim::SetEepromImage(sim::AddDevice(spec), sim::SampleImage(kVid, kPid));
        OpenMainDialog();

        EXPECT_TRUE(ConnectToDefaultDevice());
        EXPECT_TRUE(Asked().empty());
    }
}

TEST_F(DemoDlgTest, ConnectsEvenWhenTheEepromIsEmpty)
{
    // Every byte 0xFF, as an erased EEPROM reads; the connect still succeeds, but the user is told
    // the EEPROM is empty and the held image is marked empty.
    const std::vector<BYTE> erased(EEPROM_IMAGE_SIZE, 0xFF);
    AddDevice(kVid, kPid, L"QXA510", &erased);
    OpenMainDialog();

    EXPECT_TRUE(ConnectToDefaultDevice());
    EXPECT_EQ(std::vector<std::string>{"EEPROM Empty"}, Asked());
    ExpectConnectedControls(true);
    EXPECT_TRUE(g_EepromImage.IsEmpty());
}

TEST_F(DemoDlgTest, UnpluggingDisconnectsSilentlyAndReplugDoesNotReconnect)
{
    const int id = AddDevice();
    OpenMainDialog();
    ASSERT_TRUE(ConnectToDefaultDevice());

    // Removal while connected disconnects without asking anything.
    sim::Unplug(id);
    PumpMessages();
    EXPECT_TRUE(Asked().empty());
    ExpectConnectedControls(false);

    sim::Plug(id);
    PumpMessages();
    // The simulated clock is moved on and due timers are fired, and the dialog still stays
    // disconnected: nothing reconnects on its own.
    sim::Advance(5);
    sim::FireDueTimers();
    PumpMessages();
    EXPECT_TRUE(Asked().empty());
    ExpectConnectedControls(false);

    // The user connects again.
    EXPECT_TRUE(ConnectToDefaultDevice());
}

// A removal handled while the connect sequence waits in a message box comes
// before the dialog counts as connected, so it is ignored.
TEST_F(DemoDlgTest, RemovalInsideTheEepromEmptyBoxOfAConnectIsIgnored)
{
    const std::vector<BYTE> erased(EEPROM_IMAGE_SIZE, 0xFF);
    const int id = AddDevice(kVid, kPid, L"QXA510", &erased);
    OpenMainDialog();
    std::vector<std::string> texts;
    bool removalPosted = false;
    {
        // Replaces the fixture's script for this scope; the lambda runs while the message box is
        // up, as its own message loop would.
        CScopedModalAnswerer answers([&](mfc::ModalQuestion& q) -> INT_PTR {
            texts.push_back(q.text);
            // The box's own message loop runs what the unplug brings.
            sim::Unplug(id);
            MSG msg;
            // PM_NOREMOVE only checks that the removal message reached the dialog's queue, proving
            // it is pumped inside the box and not simply never sent.
            removalPosted =
                ::PeekMessageA(&msg, DialogWindow(), WM_DEVICE_REMOVAL, WM_DEVICE_REMOVAL, PM_NOREMOVE) != FALSE;
            PumpMessages();
            return IDOK;
        });
        ConnectToDefaultDevice();
    }

    EXPECT_EQ(std::vector<std::string>{"EEPROM Empty"}, texts);
    EXPECT_TRUE(removalPosted);
    // Still connected afterwards: the removal came before m_bConnected was set, so the handler
    // treated it as happening while disconnected.
    ExpectConnectedControls(true);
}

TEST_F(DemoDlgTest, RemovalWhileDisconnectedDoesNothing)
{
    AddDevice();
    OpenMainDialog();
    ASSERT_TRUE(ConnectToDefaultDevice());
    Click(IDC_CONNECT);  // Stop, answered OK
    ASSERT_FALSE(Dialog().m_bConnected);
    m_questions->Clear();
    // Cleared so the check below sees only what the hand-posted removal causes.
    sim::ClearIoctlLog();

    ::PostMessageA(DialogWindow(), WM_DEVICE_REMOVAL, 0, 0);
    // The removal message is posted by hand because the device is still plugged in.
    PumpMessages();

    EXPECT_TRUE(sim::IoctlLog().empty());  // not even a detach
    EXPECT_TRUE(Asked().empty());
    ExpectConnectedControls(false);
}

// The device access attaches a device that arrives after a failed connect and
// says so; the dialog waits for the user's Connect all the same.
TEST_F(DemoDlgTest, DeviceArrivingAfterAFailedConnectWaitsForConnect)
{
    const int id = AddDevice();
    // Unplugged before the dialog opens, so the first connect fails.
    sim::Unplug(id);
    OpenMainDialog();
    EXPECT_FALSE(ConnectToDefaultDevice());
    EXPECT_EQ(std::vector<std::string>{kCannotFind}, Asked());
    m_questions->Clear();

    // Watching continues after the failed connect: the arriving device is attached by the device
    // access, yet the dialog neither asks nor connects.
    sim::Plug(id);
    PumpMessages();
    EXPECT_TRUE(DeviceAccessAttached());
    EXPECT_TRUE(Asked().empty());
    ExpectConnectedControls(false);

    EXPECT_TRUE(ConnectToDefaultDevice());
    ExpectConnectedControls(true);
}

TEST_F(DemoDlgTest, RefreshAsksThenReadsTheDeviceAgain)
{
    const int id = AddDevice();
    OpenMainDialog();
    ASSERT_TRUE(ConnectToDefaultDevice());

    // Cancel: not a single request, nothing changes.
    sim::ClearIoctlLog();
    // Cleared first so the Cancel path can be shown to send no request at all.
    m_questions->Answer(IDCANCEL);
    Click(IDC_REFRESH);
    EXPECT_EQ(std::vector<std::string>{"All changes before save will be discarded !!!"}, Asked());
    EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL), m_questions->Questions()[0].type & 0xF);
    EXPECT_TRUE(sim::IoctlLog().empty());
    ExpectConnectedControls(true);

    // OK: the image comes from the device again, and every page shows it.
    std::vector<BYTE> changed = sim::SampleImage(kVid, kPid, "CHANGED7");
    // Clearing the boost bit from the default options is what the Volume page shows as "Mode 0".
    sim::PutImageWord(changed, EEPROM_OPTIONS, EEPROM_DEFAULT_OPTIONS & ~OPT_BOOST_MODE1);  // "Mode 0"
    sim::PutImageWord(changed, EEPROM_AUDIO_OPTIONS, AUDIO_STEREO_ADC);
    sim::SetEepromImage(id, changed);
    // Typed into the USB page after the last read; the refresh replaces it with the serial from
    // the device's image.
    SetText(Dialog().m_pageUsb.m_hWnd, IDC_USB_SERIAL, "TYPED");  // discarded by the refresh
    m_questions->Clear();
    Click(IDC_REFRESH);
    EXPECT_EQ(std::vector<std::string>{"All changes before save will be discarded !!!"}, Asked());
    ExpectConnectedControls(true);
    EXPECT_EQ(changed, HeldImage());
    // Each of the three editing pages is reloaded from the new image, not just the bytes held in
    // memory.
    EXPECT_EQ("CHANGED7", Text(Dialog().m_pageUsb.m_hWnd, IDC_USB_SERIAL));
    EXPECT_EQ("Mode 0", Text(Dialog().m_pageVolume.m_hWnd, IDC_VOL_BOOST_MODE));
    EXPECT_EQ("Stereo ADC", Text(Dialog().m_pageMisc.m_hWnd, IDC_MISC_ADC_PROPERTY));
}

TEST_F(DemoDlgTest, RefreshThatCannotReconnectSaysSoAndStaysDisconnected)
{
    AddDevice();
    OpenMainDialog();
    ASSERT_TRUE(ConnectToDefaultDevice());

    // Making Attach fail shows that Refresh reconnects after asking: the reconnect cannot find the
    // device and the dialog ends disconnected.
    sim::FailCall("Attach");
    Click(IDC_REFRESH);
    EXPECT_EQ((std::vector<std::string>{"All changes before save will be discarded !!!", kCannotFind}), Asked());
    ExpectConnectedControls(false);
}

TEST_F(DemoDlgTest, CloseAsksFirstButEscapeClosesAtOnce)
{
    OpenMainDialog();

    m_questions->Answer(IDCANCEL);
    // WM_CLOSE asks first; answered with Cancel the dialog stays open and visible.
    Dialog().SendMessage(WM_CLOSE);
    PumpMessages();
    ASSERT_EQ(1u, m_questions->Count());
    EXPECT_EQ("Exit the configuration tool without further saving ?", m_questions->Questions()[0].text);
    EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL), m_questions->Questions()[0].type & 0xF);
    EXPECT_TRUE(::IsWindowVisible(DialogWindow()));

    m_questions->Clear();
    // Answered with OK, the modeless window is hidden rather than destroyed, so its handle is
    // still there to check.
    Dialog().SendMessage(WM_CLOSE);
    PumpMessages();
    EXPECT_EQ(std::vector<std::string>{"Exit the configuration tool without further saving ?"}, Asked());
    EXPECT_FALSE(::IsWindowVisible(DialogWindow()));  // ended as a Cancel ends it

    // Escape in an edit ends the dialog without the question.
    CloseMainDialog();
    // A fresh dialog, because the previous one has already ended.
    OpenMainDialog();
    m_questions->Clear();
    ::PostMessageA(::GetDlgItem(DialogWindow(), IDC_EDIT_VID), WM_KEYDOWN, VK_ESCAPE, 0);
    // The keystroke is posted to the edit and pumped like a real key press, so Escape goes through
    // the dialog's own keyboard handling; no exit question follows.
    PumpMessages();
    EXPECT_TRUE(Asked().empty());
    EXPECT_FALSE(::IsWindowVisible(DialogWindow()));
}

TEST_F(DemoDlgTest, DestroyingTheDialogDetachesAndRemovesTheDriver)
{
    AddDevice();
    OpenMainDialog();
    ASSERT_TRUE(ConnectToDefaultDevice());
    // The service exists before the close, so its absence afterwards is caused by destroying the
    // dialog.
    ASSERT_TRUE(sim::Service().exists);

    CloseMainDialog();
    EXPECT_FALSE(DeviceAccessAttached());
    EXPECT_TRUE(sim::Registrations().empty());
    EXPECT_EQ(0, sim::OpenDriverHandles());
    // Destruction detaches the device, drops the registrations, closes the driver handle and
    // removes the service, all without a question.
    EXPECT_FALSE(sim::Service().exists);
    EXPECT_TRUE(Asked().empty());
}

// ---------------------------------------------------------------- EnableGroupControls

class GroupControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HINSTANCE hInst = ::GetModuleHandleA(nullptr);
        // A plain parent window, never shown; the children are placed by client coordinates inside
        // it.
        m_hParent = ::CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr, hInst, nullptr);
        ASSERT_NE(nullptr, m_hParent);
        // The group box spans x 10 to 210 and y 10 to 130; the controls below are placed to lie
        // inside, across the corner or outside it.
        m_hGroup = Child("BUTTON", BS_GROUPBOX, 10, 10, 200, 120);
        m_hCheck = Child("BUTTON", BS_AUTOCHECKBOX, 20, 30, 80, 16);
        m_hCombo = Child("COMBOBOX", CBS_DROPDOWNLIST, 20, 60, 80, 100);
        m_hLabel = Child("STATIC", SS_LEFT, 110, 30, 60, 16);
        m_hInnerButton = Child("BUTTON", BS_PUSHBUTTON, 110, 60, 60, 20);
        // Spans x 200 to 240 and y 120 to 140, so only its top-left corner overlaps the group box,
        // and that is enough to be changed.
        m_hEdgeEdit = Child("EDIT", ES_AUTOHSCROLL, 200, 120, 40, 20);   // overlaps the corner
        // At y 200, wholly below the group box, so it is never changed.
        m_hOutside = Child("BUTTON", BS_AUTOCHECKBOX, 20, 200, 80, 16);
    }
    void TearDown() override { ::DestroyWindow(m_hParent); }

    HWND Child(const char* cls, DWORD style, int x, int y, int cx, int cy)
    {
        return ::CreateWindowExA(0, cls, "", WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, m_hParent, nullptr,
                                 ::GetModuleHandleA(nullptr), nullptr);
    }

    // Which of the children are enabled, in creation order.
    std::vector<bool> EnabledStates() const
    {
        std::vector<bool> states;
        for (HWND h : {m_hGroup, m_hCheck, m_hCombo, m_hLabel, m_hInnerButton, m_hEdgeEdit, m_hOutside})
            states.push_back(::IsWindowEnabled(h) != FALSE);
        return states;
    }

    HWND m_hParent = nullptr;
    HWND m_hGroup = nullptr, m_hCheck = nullptr, m_hCombo = nullptr, m_hLabel = nullptr;
    HWND m_hInnerButton = nullptr, m_hEdgeEdit = nullptr, m_hOutside = nullptr;
};

TEST_F(GroupControlsTest, ChangesEveryOverlappingControlButStaticTexts)
{
    const std::vector<bool> allOn(7, true);
    ASSERT_EQ(allOn, EnabledStates());

    // The group box itself is disabled along with every overlapping control, while the static
    // label and the control outside keep their state.
    CDemoApp::EnableGroupControls(m_hGroup, FALSE);
    // group, check, combo, label, inner button, edge edit, outside
    EXPECT_EQ((std::vector<bool>{false, false, false, true, false, false, true}), EnabledStates());

    CDemoApp::EnableGroupControls(m_hGroup, TRUE);
    EXPECT_EQ(allOn, EnabledStates());
}

TEST_F(GroupControlsTest, DoesNothingWithoutALiveGroupBox)
{
    ::EnableWindow(m_hLabel, FALSE);  // shows that even a disabled static is left alone
    // Taken with the label disabled, so any change to it would also show up in the comparison.
    const std::vector<bool> before = EnabledStates();
    // Created and destroyed at once, leaving a handle that names no window.
    HWND hGone = ::CreateWindowExA(0, "BUTTON", "", WS_CHILD | BS_GROUPBOX, 10, 10, 200, 120, m_hParent, nullptr,
                                   ::GetModuleHandleA(nullptr), nullptr);
    ::DestroyWindow(hGone);

    // A null handle, a push button, a check box, a static, a combo box and a dead handle: none is
    // a live group box, so the call changes nothing.
    for (HWND h : {static_cast<HWND>(nullptr), m_hInnerButton, m_hCheck, m_hLabel, m_hCombo, hGone}) {
        CDemoApp::EnableGroupControls(h, FALSE);
        EXPECT_EQ(before, EnabledStates()) << "window " << h;
    }
}
