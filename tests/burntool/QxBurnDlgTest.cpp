// The burn tool's main dialog against the simulator: start-up, the chip-model
// check, the serial-number checks, device changes, the end of a burn, the
// device strings, the text colours, the completion tip and the dialog's end.
#include "tests/burntool/BurnToolFixture.h"
#include "tests/common/CodePage.h"

#include "device/DriverInterface.h"
#include "device/EepromFormat.h"
#include "device/EepromTransfer.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

const std::string kCannotFind = "Cannot find the device !!!";
const std::string kSerialExists =
    "The device SN already exists and cannot be updated. \r\n\r\n Please check ini setting-[CheckSN].";
const std::string kSerialEmpty =
    "The SerialNumber string cannot be empty. \r\n\r\n Please check ini setting-[SN_Title + SN_StartNum].";
const std::string kSerialTooLong =
    "The SerialNumber must be less than 13 characters. \r\n\r\n Please check ini setting-[SN_Title + SN_StartNum].";

std::string WrongModel(const std::string& name)
{
    return "[Error String50] : *" + name + "* should be *QXA510*.\r\n\r\n" + kCannotFind;
}

size_t DetachRequests()
{
    const auto& log = sim::IoctlLog();
    return static_cast<size_t>(std::count_if(log.begin(), log.end(), [](const sim::IoctlRecord& r) {
        return r.code == IOCTL_VENDOR_DETACH_DEVICE;
    }));
}

std::vector<BYTE> ImageWithStrings(WORD header, const char* manufacturer, const char* product, const char* serial)
{
    std::vector<BYTE> image(EEPROM_IMAGE_SIZE, 0);
    sim::PutImageWord(image, EEPROM_HEADER, header);
    if (manufacturer) sim::PutImageString(image, EEPROM_MANUFACTURER_OFFSET, EEPROM_MANUFACTURER_SIZE, manufacturer);
    if (product) sim::PutImageString(image, EEPROM_PRODUCT_OFFSET, EEPROM_PRODUCT_SIZE, product);
    if (serial) sim::PutImageString(image, EEPROM_SERIAL_OFFSET, EEPROM_SERIAL_SIZE, serial);
    return image;
}

} // namespace

using QxBurnDlgTest = BurnToolTest;

// ---------------------------------------------------------------- start-up

TEST_F(QxBurnDlgTest, StartWithoutDeviceReportsItAndShowsNothingToBurn)
{
    OpenDialog();

    ASSERT_EQ(1u, m_questions->Count());
    const mfc::ModalQuestion question = m_questions->Questions()[0];
    EXPECT_EQ(kCannotFind, question.text);
    EXPECT_EQ(DialogWindow(), question.owner);
    EXPECT_EQ(static_cast<UINT>(MB_OK), question.type);
    EXPECT_EQ(std::string(AfxGetAppName()), question.caption);
    // Three tries, 200 ms apart, before giving up.
    EXPECT_GE(sim::SleptSeconds(), 0.6);

    EXPECT_EQ("0x1E5A", Text(IDC_VID));
    EXPECT_EQ("0x0A10", Text(IDC_PID));
    EXPECT_EQ("Device not found", Text(IDC_STATUS));
    for (int nID : {IDC_MANUFACTURER, IDC_PRODUCT, IDC_DEVICE_SERIAL, IDC_NEW_SERIAL}) EXPECT_EQ("", Text(nID)) << nID;
    EXPECT_EQ("0", Text(IDC_UPDATE_COUNT));
    EXPECT_FALSE(Enabled(IDC_BURN));
    EXPECT_FALSE(Enabled(IDC_PROGRESS));
    EXPECT_FALSE(Dialog().m_bConnected);
    EXPECT_FALSE(Dialog().m_bChecking);
    EXPECT_EQ(L"", sim::AttachedPath());
}

TEST_F(QxBurnDlgTest, StartWithReadyDeviceShowsItsStringsAndEnablesBurn)
{
    AddDevice();
    OpenDialog();

    EXPECT_TRUE(Asked().empty());
    EXPECT_EQ("Device connected", Text(IDC_STATUS));
    EXPECT_EQ("Talvex Electronics Inc.", Text(IDC_MANUFACTURER));
    EXPECT_EQ("USB Audio Device", Text(IDC_PRODUCT));
    EXPECT_EQ(kDeviceSerial, Text(IDC_DEVICE_SERIAL));
    EXPECT_EQ("QX0000001", Text(IDC_NEW_SERIAL));
    EXPECT_TRUE(Enabled(IDC_BURN));
    EXPECT_TRUE(Enabled(IDC_PROGRESS));
    int nLower = -1, nUpper = -1;
    Dialog().m_ctrlProgress.GetRange(nLower, nUpper);
    EXPECT_EQ(0, nLower);
    EXPECT_EQ(4, nUpper);
    EXPECT_EQ(0, Dialog().m_ctrlProgress.GetPos());
    // The driver stays attached to the device; HID is closed again.
    EXPECT_NE(L"", sim::AttachedPath());
    EXPECT_FALSE(g_bHidOpen);
    EXPECT_EQ(0, std::memcmp(Dialog().m_DeviceImage, DeviceImage().data(), EEPROM_IMAGE_SIZE));
}

TEST_F(QxBurnDlgTest, IconIsTheProgramsOwn)
{
    OpenDialog();
    const HICON hIcon = Dialog().m_hIcon;
    ASSERT_NE(nullptr, hIcon);
    EXPECT_EQ(reinterpret_cast<LRESULT>(hIcon), ::SendMessageA(DialogWindow(), WM_GETICON, ICON_BIG, 0));
    EXPECT_EQ(reinterpret_cast<LRESULT>(hIcon), ::SendMessageA(DialogWindow(), WM_GETICON, ICON_SMALL, 0));
    EXPECT_EQ(reinterpret_cast<LRESULT>(hIcon), ::SendMessageA(DialogWindow(), WM_QUERYDRAGICON, 0, 0));
}

// The INI file's IDs choose the device. IDs of 0 let the search take any
// device, but the model is read from the HID interface with exactly those IDs,
// which none has: the model check refuses.
TEST_F(QxBurnDlgTest, DeviceIsFoundByTheIniFilesIds)
{
    struct Case {
        const char* vendorId;
        const char* deviceId;
        WORD vid, pid;
        bool searched;  // the search attached the driver to the device
        bool connected;
        const char* shownVid;
    };
    const Case cases[] = {
        {"1E5A", "0A10", 0x1E5A, 0x0A10, true, true, "0x1E5A"},
        {"0", "0", 0x1234, 0x5678, true, false, "0x0"},
        {"1E5A", "0A11", 0x1E5A, 0x0A10, false, false, "0x1E5A"},
        // "X" counts as a zero digit.
        {"0x1E5A", "0A10", 0x1E5A, 0x0A10, true, true, "0x0x1E5A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vendorId) + "/" + c.deviceId);
        StartOver();
        SetIni("VendorId", c.vendorId);
        SetIni("DeviceId", c.deviceId);
        const int id = AddDevice(L"QXA510", DeviceImage(), c.vid, c.pid);
        OpenDialog();
        const auto& log = sim::IoctlLog();
        const std::wstring path = sim::Device(id).audioPaths[0].substr(4);
        EXPECT_EQ(c.searched, std::any_of(log.begin(), log.end(), [&](const sim::IoctlRecord& r) {
                      return r.code == IOCTL_VENDOR_ATTACH_DEVICE && r.path.find(path) != std::wstring::npos;
                  }));
        EXPECT_EQ(c.connected, Dialog().m_bConnected != FALSE);
        EXPECT_EQ(c.shownVid, Text(IDC_VID));
        EXPECT_EQ(c.connected ? std::vector<std::string>{} : std::vector<std::string>{kCannotFind}, Asked());
    }
}

// Without the INI file's place nothing is read, and IDs of 0 must not match any device.
TEST_F(QxBurnDlgTest, ProgramPathTooLongForTheIniFileFindsNoDevice)
{
    AddDevice();
    m_dlg = std::make_unique<CQxBurnDlg>();
    m_dlg->m_strProgramPath = ("C:\\" + std::string(MAX_PATH, 'a') + "\\QxBurn.exe").c_str();
    ASSERT_TRUE(m_dlg->Create(IDD_QXBURN_DIALOG));

    EXPECT_EQ(std::vector<std::string>{kCannotFind}, Asked());
    EXPECT_FALSE(Dialog().m_bConnected);
    EXPECT_EQ(L"", sim::AttachedPath());
}

// ---------------------------------------------------------------- chip model

TEST_F(QxBurnDlgTest, AcceptedModelsAreComparedOnTheirFirstSixCharacters)
{
    for (const wchar_t* model : {L"QXA510", L"QXA510-REV2", L"RW400B", L"RW400Bx"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(model)));
        StartOver();
        AddDevice(model);
        OpenDialog();
        EXPECT_TRUE(Dialog().m_bConnected);
        EXPECT_TRUE(Asked().empty());
        EXPECT_EQ("Device connected", Text(IDC_STATUS));
    }
}

// A refused device is told once per plug: later changes of the device tree
// leave it alone while it stays plugged in; plugged in again, it is checked
// afresh.
TEST_F(QxBurnDlgTest, RefusedModelIsDetachedAndReportedOncePerPlug)
{
    struct Case {
        const wchar_t* model;
        void (*spoil)(sim::HidSpec& hid);
        std::string message;
    };
    const Case cases[] = {
        {L"qxa510", nullptr, WrongModel("qxa510")},
        {L"QXA51", nullptr, WrongModel("QXA51")},
        {L"RW400b", nullptr, WrongModel("RW400b")},
        {L"ABCDEFGH", nullptr, WrongModel("ABCDEF")},
        // Every read fails: the zeroed buffer is compared, an empty name.
        {L"QXA510", [](sim::HidSpec& hid) { hid.failReads[80] = -1; }, WrongModel("")},
        // No model read at all: only the plain message.
        {L"QXA510", [](sim::HidSpec& hid) { hid.openable = false; }, kCannotFind},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        StartOver();
        const int id = AddDevice(c.model);
        if (c.spoil) c.spoil(sim::Device(id).hids[0]);
        OpenDialog();

        EXPECT_EQ(std::vector<std::string>{c.message}, Asked());
        EXPECT_FALSE(Dialog().m_bConnected);
        EXPECT_EQ("Device not found", Text(IDC_STATUS));
        EXPECT_FALSE(Enabled(IDC_BURN));
        EXPECT_EQ(L"", sim::AttachedPath());
        EXPECT_FALSE(g_bHidOpen);

        // Still plugged in: later changes say nothing of it.
        m_questions->Clear();
        DeviceTreeChanged();
        DeviceTreeChanged();
        EXPECT_TRUE(Asked().empty());
        EXPECT_FALSE(Dialog().m_bConnected);
        EXPECT_EQ(L"", sim::AttachedPath());

        // Plugged in again it is checked again, and told again.
        UnplugDevice(id);
        PlugDevice(id);
        EXPECT_EQ(std::vector<std::string>{c.message}, Asked());
        EXPECT_FALSE(Dialog().m_bConnected);

        // Once it reports an accepted model it is taken.
        sim::HidSpec& hid = sim::Device(id).hids[0];
        hid = sim::AcceptedDevice(kVid, kPid).hids[0];
        m_questions->Clear();
        UnplugDevice(id);
        PlugDevice(id);
        EXPECT_TRUE(Asked().empty());
        EXPECT_TRUE(Dialog().m_bConnected);
    }
}

// The error of a try that read a wrong model stays when the later tries read
// no model at all.
TEST_F(QxBurnDlgTest, ModelErrorOfAnEarlierTryIsKeptWhenLaterTriesReadNothing)
{
    AddDevice(L"ABCDEFGH");
    // The first try's search and attach take two attaches; every later one is refused.
    sim::FailCall("Attach", 3, 100);
    OpenDialog();

    EXPECT_EQ(std::vector<std::string>{WrongModel("ABCDEF")}, Asked());
    EXPECT_EQ(3, sim::SleepCalls());
    EXPECT_FALSE(Dialog().m_bConnected);
    // Only the first try found the device and read its model.
    const auto& log = sim::IoctlLog();
    EXPECT_EQ(2, std::count_if(log.begin(), log.end(), [](const sim::IoctlRecord& r) {
                  return r.code == IOCTL_VENDOR_ATTACH_DEVICE && r.succeeded;
              }));
}

// ---------------------------------------------------------------- serial-number checks

TEST_F(QxBurnDlgTest, SerialNumberChecksRefuseWithOneMessageAtMost)
{
    struct Case {
        const char* name;
        const char* checkSN;
        const char* deviceSerial;  // null: the EEPROM holds none
        const char* title;
        const char* startNum;
        std::string message;  // empty: no message, ready to burn
    };
    const Case cases[] = {
        {"13 characters pass", "0", kDeviceSerial, "QX", "00000000001", ""},
        {"14 characters are refused", "0", kDeviceSerial, "QX", "000000000001", kSerialTooLong},
        {"empty new serial without CheckSN", "0", kDeviceSerial, "", "", kSerialEmpty},
        {"CheckSN with a device serial", "1", kDeviceSerial, "QX", "0000001", kSerialExists},
        {"CheckSN without a device serial", "1", nullptr, "QX", "0000001", ""},
        {"CheckSN, no device serial, empty new serial", "1", nullptr, "", "", ""},
        {"CheckSN with a device serial and a long new one", "1", kDeviceSerial, "QX", "000000000001", kSerialExists},
        {"CheckSN, no device serial, long new serial", "1", nullptr, "QX", "000000000001", kSerialTooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        SetIni("CheckSN", c.checkSN);
        SetIni("SN_Title", c.title);
        SetIni("SN_StartNum", c.startNum);
        AddDevice(L"QXA510", DeviceImage(c.deviceSerial ? c.deviceSerial : ""));
        OpenDialog();

        const bool ready = c.message.empty();
        EXPECT_EQ(ready ? std::vector<std::string>{} : std::vector<std::string>{c.message}, Asked());
        EXPECT_TRUE(Dialog().m_bConnected);
        EXPECT_EQ(ready, Dialog().m_bBurnable != FALSE);
        EXPECT_EQ(ready, Enabled(IDC_BURN));
        EXPECT_EQ(ready, Enabled(IDC_PROGRESS));
        EXPECT_EQ("Device connected", Text(IDC_STATUS));
        EXPECT_EQ(std::string(c.title) + c.startNum, Text(IDC_NEW_SERIAL));
        EXPECT_EQ(c.deviceSerial ? c.deviceSerial : "", Text(IDC_DEVICE_SERIAL));
    }
}

TEST_F(QxBurnDlgTest, AutoBurnTimerOnlyForAReadyDevice)
{
    struct Case {
        const char* autoBurn;
        const char* checkSN;
        bool timer;
    };
    const Case cases[] = {{"1", "0", true}, {"1", "1", false}, {"0", "0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("AutoBurn ") + c.autoBurn + ", CheckSN " + c.checkSN);
        StartOver();
        SetIni("AutoBurn", c.autoBurn);
        SetIni("CheckSN", c.checkSN);
        AddDevice();
        OpenDialog();
        // Killing it tells whether it was set.
        EXPECT_EQ(c.timer, ::KillTimer(DialogWindow(), IDT_AUTOBURN) != FALSE);
    }
}

// ---------------------------------------------------------------- device changes

TEST_F(QxBurnDlgTest, ArrivingDeviceIsCheckedWithSettingsReadAfresh)
{
    const int id = AddDevice();
    sim::Unplug(id);
    OpenDialog();
    ASSERT_EQ(std::vector<std::string>{kCannotFind}, Asked());
    m_questions->Clear();

    // Edited between two devices: the next device gets the new settings.
    SetIni("SN_StartNum", "0000042");
    SetIni("AutoBurn", "1");
    PlugDevice(id);

    EXPECT_TRUE(Asked().empty());
    EXPECT_TRUE(Dialog().m_bConnected);
    EXPECT_EQ("Device connected", Text(IDC_STATUS));
    EXPECT_EQ("QX0000042", Text(IDC_NEW_SERIAL));
    EXPECT_EQ(kDeviceSerial, Text(IDC_DEVICE_SERIAL));
    EXPECT_TRUE(Enabled(IDC_BURN));
    EXPECT_TRUE(::KillTimer(DialogWindow(), IDT_AUTOBURN));

    // Gone: detached, the display cleared, the settings not read again.
    SetIni("SN_StartNum", "0000043");
    UnplugDevice(id);
    EXPECT_FALSE(Dialog().m_bConnected);
    EXPECT_EQ(L"", sim::AttachedPath());
    EXPECT_EQ("Device not found", Text(IDC_STATUS));
    for (int nID : {IDC_MANUFACTURER, IDC_PRODUCT, IDC_DEVICE_SERIAL, IDC_NEW_SERIAL}) EXPECT_EQ("", Text(nID)) << nID;
    EXPECT_FALSE(Enabled(IDC_BURN));
    EXPECT_FALSE(Enabled(IDC_PROGRESS));
    EXPECT_TRUE(Asked().empty());
}

// A device change while the device stays connected (another device came or
// went) leaves everything as it is: no reload, no check, no message.
TEST_F(QxBurnDlgTest, ChangeWhileTheDeviceStaysConnectedDoesNothing)
{
    const int id = AddDevice();
    OpenDialog();
    ASSERT_TRUE(Dialog().m_bConnected);
    SetIni("SN_StartNum", "0000042");
    sim::SetEepromImage(id, ImageWithStrings(0x670F, "Maker Two", "Product Two", "OTHER"));
    const int nSleeps = sim::SleepCalls();
    sim::ClearIoctlLog();

    const int other = AddDevice(L"QXA510", DeviceImage(), kVid, 0x0B21);
    sim::Unplug(other);
    PlugDevice(other);

    EXPECT_TRUE(Asked().empty());
    EXPECT_TRUE(Dialog().m_bConnected);
    EXPECT_EQ(nSleeps, sim::SleepCalls());  // no model check
    EXPECT_FALSE(g_bHidOpen);
    EXPECT_EQ("QX0000001", Text(IDC_NEW_SERIAL));
    EXPECT_EQ("Talvex Electronics Inc.", Text(IDC_MANUFACTURER));
    EXPECT_EQ(kDeviceSerial, Text(IDC_DEVICE_SERIAL));
    EXPECT_TRUE(Enabled(IDC_BURN));
    // Nothing was read from the EEPROM.
    for (const sim::IoctlRecord& r : sim::VendorRequests()) EXPECT_NE(EEPROM_WORD_REGISTER, r.wValue);
}

// A device that comes while the start-up check's message is on screen is
// checked once it has been answered.
TEST_F(QxBurnDlgTest, ChangesDuringACheckAreLookedAtAfterIt)
{
    int id = 0;
    // The device arrives while "Cannot find the device !!!" is on screen.
    WhileNextAsked([&] {
        id = AddDevice();
        DeviceTreeChanged();
    });
    OpenDialog();

    EXPECT_EQ(std::vector<std::string>{kCannotFind}, Asked());
    EXPECT_TRUE(Dialog().m_bConnected);
    EXPECT_EQ("Device connected", Text(IDC_STATUS));
    EXPECT_TRUE(sim::IsPresent(id));
}

// A device plugged in while a warning is on screen is checked once the
// operator has answered it: the changes Windows told meanwhile are held, not
// lost, and nothing else comes to look at the device again.
TEST_F(QxBurnDlgTest, DevicePluggedInUnderAWarningIsCheckedOnceItIsAnswered)
{
    const int id = AddDevice();
    sim::SetPresent(id, false);
    OpenDialog();
    ASSERT_EQ(std::vector<std::string>{kCannotFind}, Asked());
    m_questions->Clear();

    WhileNextAsked([&] { PlugDevice(id); });
    WarnCountNotAdvanced();

    EXPECT_EQ(std::vector<std::string>{CountNotAdvanced()}, Asked());
    EXPECT_TRUE(Dialog().m_bConnected);
    EXPECT_EQ("Device connected", Text(IDC_STATUS));
    EXPECT_EQ(kDeviceSerial, Text(IDC_DEVICE_SERIAL));
    EXPECT_TRUE(Enabled(IDC_BURN));
}

// A change during a burn is noted, not acted on: not even a search, the
// driver is the worker's.
TEST_F(QxBurnDlgTest, ChangesDuringABurnAreNotActedOn)
{
    const int id = AddDevice();
    OpenDialog();
    ASSERT_TRUE(Dialog().m_bConnected);

    Dialog().m_bBurning = TRUE;
    sim::ClearIoctlLog();
    UnplugDevice(id);
    EXPECT_TRUE(Dialog().m_bConnected);
    EXPECT_EQ("Device connected", Text(IDC_STATUS));
    EXPECT_TRUE(sim::IoctlLog().empty());

    Dialog().m_bBurning = FALSE;
    DeviceTreeChanged();
    EXPECT_FALSE(Dialog().m_bConnected);
    EXPECT_EQ("Device not found", Text(IDC_STATUS));
}

// ---------------------------------------------------------------- end of a burn, device strings

TEST_F(QxBurnDlgTest, BurnFinishedShowsTheStringsReadBack)
{
    const int id = AddDevice();
    OpenDialog();
    sim::SetEepromImage(id, ImageWithStrings(0x670F, "Maker Two", "Product Two", "QX0000001"));

    EXPECT_EQ(0, ::SendMessageA(DialogWindow(), WM_BURN_FINISHED, 0, 0));
    EXPECT_TRUE(Dialog().m_bFinished);
    EXPECT_EQ("Maker Two", Text(IDC_MANUFACTURER));
    EXPECT_EQ("Product Two", Text(IDC_PRODUCT));
    EXPECT_EQ("QX0000001", Text(IDC_DEVICE_SERIAL));
    EXPECT_EQ("QX0000001", Text(IDC_NEW_SERIAL));
}

TEST_F(QxBurnDlgTest, UnreadableOrInvalidEepromLeavesTheStringsUnchanged)
{
    struct Case {
        const char* name;
        std::vector<BYTE> image;
        int failedWord;  // -1: every read succeeds
    };
    const std::vector<BYTE> other = ImageWithStrings(0x670F, "Other Maker", "Other Product", "OTHER");
    std::vector<BYTE> foreign = other;
    sim::PutImageWord(foreign, EEPROM_HEADER, 0x1234);
    const Case cases[] = {
        {"erased", std::vector<BYTE>(EEPROM_IMAGE_SIZE, 0xFF), -1},
        {"all zero", std::vector<BYTE>(EEPROM_IMAGE_SIZE, 0x00), -1},
        {"foreign header", foreign, -1},
        {"header read fails", other, 1},
        {"full read fails", other, EEPROM_AUDIO_OPTIONS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        const int id = AddDevice();
        OpenDialog();
        sim::SetEepromImage(id, c.image);
        if (c.failedWord >= 0) sim::FailEepromRead(c.failedWord);

        ::SendMessageA(DialogWindow(), WM_BURN_FINISHED, 0, 0);
        EXPECT_EQ("Talvex Electronics Inc.", Text(IDC_MANUFACTURER));
        EXPECT_EQ("USB Audio Device", Text(IDC_PRODUCT));
        EXPECT_EQ(kDeviceSerial, Text(IDC_DEVICE_SERIAL));
    }
}

// Only each field's first byte decides, not the header's string bits.
TEST_F(QxBurnDlgTest, FieldsAreDecodedByTheirFirstByteAlone)
{
    const int id = AddDevice();
    OpenDialog();
    // No string bit set; the product field empty.
    sim::SetEepromImage(id, ImageWithStrings(EEPROM_SIGNATURE, "New Maker", nullptr, "SN2"));

    ::SendMessageA(DialogWindow(), WM_BURN_FINISHED, 0, 0);
    EXPECT_EQ("New Maker", Text(IDC_MANUFACTURER));
    EXPECT_EQ("USB Audio Device", Text(IDC_PRODUCT));
    EXPECT_EQ("SN2", Text(IDC_DEVICE_SERIAL));
}

// Device strings and INI text are shown as stored: an "&" is a character of
// the text, not a mnemonic prefix that would vanish from what the operator reads.
TEST_F(QxBurnDlgTest, AmpersandsInDeviceAndIniTextAreShownAsStored)
{
    SetIni("SN_Title", "Q&X");
    AddDevice(L"QXA510", ImageWithStrings(0x670F, "AT&T Audio", "R&D Mic", "S&N1"));
    OpenDialog();
    ASSERT_TRUE(Dialog().m_bConnected);

    const struct {
        int nID;
        const char* text;
    } shown[] = {
        {IDC_MANUFACTURER, "AT&T Audio"},
        {IDC_PRODUCT, "R&D Mic"},
        {IDC_DEVICE_SERIAL, "S&N1"},
        {IDC_NEW_SERIAL, "Q&X0000001"},
    };
    for (const auto& s : shown) {
        SCOPED_TRACE(s.text);
        EXPECT_EQ(s.text, Text(s.nID));
        // Drawn whole: the drawing reaches past where the text without its
        // "&" would end, and no further than the whole text.
        std::string withoutPrefix = s.text;
        withoutPrefix.erase(withoutPrefix.find('&'), 1);
        const int drawnRight = DrawnTextRight(s.nID);
        EXPECT_GT(drawnRight, TextWidth(s.nID, withoutPrefix));
        EXPECT_LE(drawnRight, TextWidth(s.nID, s.text) + 1);
    }
}

// ---------------------------------------------------------------- colours

TEST_F(QxBurnDlgTest, TextColoursFollowTheState)
{
    const COLORREF red = RGB(255, 0, 0), orange = RGB(255, 94, 19), green = RGB(0, 127, 0);
    const COLORREF black = RGB(0, 0, 0), grey = RGB(128, 128, 128);
    struct Expected {
        const char* state;
        COLORREF status, deviceSerial, newSerial;
    };
    const auto check = [&](const Expected& e) {
        SCOPED_TRACE(e.state);
        EXPECT_EQ(e.status, TextColour(IDC_STATUS));
        EXPECT_EQ(e.deviceSerial, TextColour(IDC_DEVICE_SERIAL));
        EXPECT_EQ(e.newSerial, TextColour(IDC_NEW_SERIAL));
        EXPECT_EQ(green, TextColour(IDC_UPDATE_COUNT));
    };

    const int id = AddDevice();
    sim::Unplug(id);
    OpenDialog();
    check({"no device", red, black, orange});
    PlugDevice(id);
    check({"ready", green, black, orange});
    ::SendMessageA(DialogWindow(), WM_BURN_FINISHED, 0, 0);
    check({"burned", green, red, grey});
    UnplugDevice(id);
    check({"burned device gone", red, red, grey});
    PlugDevice(id);
    check({"next device", green, black, orange});
}

// ---------------------------------------------------------------- completion tip

TEST_F(QxBurnDlgTest, TipIsPlacedOnceBelowTheCentreAndOnlyHidden)
{
    OpenDialog();
    const HWND hTip = TipWindow();
    ASSERT_NE(nullptr, hTip);
    EXPECT_STREQ("CMessageBoxTip", Dialog().m_pTip->GetRuntimeClass()->m_lpszClassName);
    EXPECT_FALSE(::IsWindowVisible(hTip));
    EXPECT_EQ(DialogWindow(), ::GetWindow(hTip, GW_OWNER));

    RECT rcTip;
    ::GetWindowRect(hTip, &rcTip);
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoA(::MonitorFromWindow(DialogWindow(), MONITOR_DEFAULTTONEAREST), &mi);
    const LONG centredLeft = mi.rcWork.left + (mi.rcWork.right - mi.rcWork.left - (rcTip.right - rcTip.left)) / 2;
    const LONG centredTop = mi.rcWork.top + (mi.rcWork.bottom - mi.rcWork.top - (rcTip.bottom - rcTip.top)) / 2;
    EXPECT_NEAR(centredLeft, rcTip.left, 1);
    EXPECT_NEAR(centredTop + 200, rcTip.top, 1);

    // Shown after a burn wherever the dialog has gone; its button and close box hide it.
    ::SetWindowPos(DialogWindow(), nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    for (UINT close : {static_cast<UINT>(WM_COMMAND), static_cast<UINT>(WM_CLOSE)}) {
        Dialog().m_pTip->ShowWindow(SW_SHOW);
        EXPECT_TRUE(::IsWindowVisible(hTip));
        RECT rcShown;
        ::GetWindowRect(hTip, &rcShown);
        EXPECT_TRUE(::EqualRect(&rcTip, &rcShown));
        if (close == WM_COMMAND) ::SendMessageA(hTip, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        else ::SendMessageA(hTip, WM_CLOSE, 0, 0);
        PumpMessages();
        EXPECT_TRUE(::IsWindow(hTip));
        EXPECT_FALSE(::IsWindowVisible(hTip));
    }
}

// The dialogs are created through the 8-bit calls; the button's caption must
// not pass through a code page for 8-bit programs that lacks its characters
// (1252 lacks them, so there the test shows that; 936, 950 and 932 hold them).
TEST_F(QxBurnDlgTest, TipButtonReadsItsCaptionWhateverTheCodePage)
{
    const std::wstring caption = L"\u78BA\u5B9A";
    if (::GetACP() == 1252) {
        EXPECT_TRUE(InCodePage(caption.c_str()).empty());
    }

    OpenDialog();
    wchar_t shown[16] = {};
    ::GetWindowTextW(::GetDlgItem(TipWindow(), IDOK), shown, 16);
    EXPECT_EQ(caption, shown);
}

TEST_F(QxBurnDlgTest, TipHidesWhenTheDeviceGoes)
{
    const int id = AddDevice();
    OpenDialog();
    Dialog().m_pTip->ShowWindow(SW_SHOW);
    UnplugDevice(id);
    EXPECT_FALSE(::IsWindowVisible(TipWindow()));
}

// ---------------------------------------------------------------- the dialog's end

TEST_F(QxBurnDlgTest, DestroyReleasesDeviceTipAndDriver)
{
    for (bool withDevice : {true, false}) {
        SCOPED_TRACE(withDevice ? "device connected" : "no device");
        StartOver();
        if (withDevice) AddDevice();
        OpenDialog();
        ASSERT_EQ(withDevice, Dialog().m_bConnected != FALSE);
        const HWND hTip = TipWindow();
        sim::ClearIoctlLog();

        Dialog().DestroyWindow();
        EXPECT_EQ(withDevice ? 1u : 0u, DetachRequests());
        EXPECT_FALSE(Dialog().m_bConnected);
        EXPECT_EQ(nullptr, Dialog().m_pTip);
        EXPECT_FALSE(::IsWindow(hTip));
        EXPECT_EQ(0, sim::OpenDriverHandles());
        EXPECT_FALSE(sim::Service().exists);
    }
}
