/*
 * Tests the burn tool's device layer against the sim:: simulation: the search that attaches,
 * probes and detaches each audio interface; connecting and detaching; EEPROM word access; and
 * opening and closing the driver channel. The helpers turn sim::IoctlLog into readable lines, so a
 * test compares the whole ordered sequence of driver calls in one EXPECT_EQ built from Candidate
 * and Join. The tests read the tool's globals, such as g_szDevicePath, g_bAttached and g_hDriver,
 * directly to see what each call left behind.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BurnDeviceFixture.h"
#include "device/DeviceGuids.h"
#include "device/DriverInterface.h"
#include "device/sys.h"

namespace {

// The attach form of an interface path, as the driver receives it.
std::wstring AttachForm(std::wstring path)
{
    path[1] = L'?';
    return path;
}

// Drops each wide character to one byte, which keeps only plain ASCII paths readable.
std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The driver calls as readable lines, so whole sequences compare at once.
std::vector<std::string> Trace()
{
    std::vector<std::string> lines;
    for (const sim::IoctlRecord& r : sim::IoctlLog()) {
        char line[160];
        switch (r.code) {
        case IOCTL_VENDOR_ATTACH_DEVICE:
            lines.push_back("attach " + Narrow(r.path) + (r.succeeded ? "" : " refused"));
            break;
        case IOCTL_VENDOR_DETACH_DEVICE:
            lines.push_back("detach");
            break;
        case IOCTL_VENDOR_REQUEST:
            // A line longer than the 160-character buffer is cut short by snprintf.
            snprintf(line, sizeof(line), "request kind %u code %u dir %u value %u length %u res %u/%u%s", r.wKind,
                     r.bRequest, r.bDirection, r.wValue, r.wLength, r.wReserved1, r.wReserved2,
                     r.succeeded ? "" : " failed");
            lines.push_back(line);
            break;
        default:
            // Any other control code shows as its hex value, so an unexpected call still makes the
            // comparison fail visibly.
            snprintf(line, sizeof(line), "code 0x%lx", static_cast<unsigned long>(r.code));
            lines.push_back(line);
            break;
        }
    }
    return lines;
}

// The line a successful probe produces; kSilentProbe is the same request marked failed, as it is
// logged for a device that does not answer the probe.
const char kProbe[] = "request kind 3 code 0 dir 0 value 0 length 8 res 0/0";
const char kSilentProbe[] = "request kind 3 code 0 dir 0 value 0 length 8 res 0/0 failed";

// What the search sends for one candidate: attach, probe, detach.
std::vector<std::string> Candidate(const std::wstring& path, const char* probe = kProbe)
{
    return {"attach " + Narrow(AttachForm(path)), probe, "detach"};
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The paths the driver was attached to, in order, in the form the interface list has them.
std::vector<std::wstring> AttachedPaths()
{
    std::vector<std::wstring> paths;
    for (const sim::IoctlRecord& r : sim::IoctlLog()) {
        if (r.code == IOCTL_VENDOR_ATTACH_DEVICE)
            paths.push_back(L"\\\\?\\" + r.path.substr(4));
    }
    return paths;
}

// A device with one audio interface at that path.
sim::DeviceSpec AudioDevice(const std::wstring& audioPath)
{
    sim::DeviceSpec spec = sim::AcceptedDevice();
    spec.audioPaths = {audioPath};
    return spec;
}

// Shared tail of the hand-built audio interface paths below, so those paths differ only in their
// usb#vid_...&pid_...&mi_.. part.
const wchar_t kAudioSuffix[] = L"#6&2b3c&0&0000#{6994ad04-93ef-11d0-a3cc-00a0c9223196}\\global";

// ---------------------------------------------------------------- search

class BurnFindTest : public BurnDeviceTest {};

TEST_F(BurnFindTest, WildcardsAttachProbeAndDetachEveryAudioInterfaceInTurn)
{
    const sim::DeviceSpec first = sim::AcceptedDevice(kVid, kPid);
    sim::DeviceSpec second = sim::AcceptedDevice(0x0D8C, 0x0014);
    // A second interface on the same device makes three candidates from two devices; being
    // searched last, it is the one left in g_szDevicePath.
    second.audioPaths.push_back(std::wstring(L"\\\\?\\usb#vid_0d8c&pid_0014&mi_01") + kAudioSuffix);
    sim::AddDevice(first);
    sim::AddDevice(second);
    OpenBurnDriver();

    // A vid and pid of 0 match every interface.
    EXPECT_EQ(3, FindAudioDevice(KSCATEGORY_AUDIO, 0, 0));
    EXPECT_EQ(Join({Candidate(first.audioPaths[0]), Candidate(second.audioPaths[0]), Candidate(second.audioPaths[1])}),
              Trace());
    EXPECT_EQ(AttachForm(second.audioPaths[1]), g_szDevicePath);
    EXPECT_EQ(L"", sim::AttachedPath());  // the search leaves the driver detached
    EXPECT_FALSE(g_bAttached);
    // Every device information list the search opened has been closed again.
    EXPECT_EQ(0, sim::OpenDeviceInfoLists());
}

TEST_F(BurnFindTest, ZeroIsAWildcardAndAMissingTagReadsAs0xFFFF)
{
    const std::wstring a = std::wstring(L"\\\\?\\usb#vid_1e5a&pid_0a10&mi_00") + kAudioSuffix;
    const std::wstring b = std::wstring(L"\\\\?\\usb#vid_1e5a&pid_0b21&mi_00") + kAudioSuffix;
    const std::wstring c = std::wstring(L"\\\\?\\usb#vid_0d8c&pid_0014&mi_00") + kAudioSuffix;
    const std::wstring noPid = std::wstring(L"\\\\?\\usb#vid_1e5a&mi_00") + kAudioSuffix;
    for (const std::wstring& path : {a, b, c, noPid})
        sim::AddDevice(AudioDevice(path));
    OpenBurnDriver();

    // Each row lists the interfaces expected as candidates, in the order they were added; the last
    // of them is what g_szDevicePath ends with, and a row with none leaves it empty. A path
    // without a pid tag reads as PID 0xFFFF, so it matches a pid of 0 or 0xFFFF but not 0x0A10.
    const struct {
        WORD vid, pid;
        std::vector<std::wstring> candidates;
    } cases[] = {
        {0, 0, {a, b, c, noPid}},
        {0x1E5A, 0, {a, b, noPid}},
        {0, 0x0A10, {a}},
        {0x1E5A, 0x0A10, {a}},
        {0x1E5A, 0xFFFF, {noPid}},  // no PID tag: the path's PID is 0xFFFF
        {0, 0xFFFF, {noPid}},
        {0x1234, 0, {}},
    };
    for (const auto& c : cases) {
        // Each search is judged by its own calls only.
        sim::ClearIoctlLog();
        const BYTE count = FindAudioDevice(KSCATEGORY_AUDIO, c.vid, c.pid);
        SCOPED_TRACE(testing::Message() << "vid " << c.vid << " pid " << c.pid);
        EXPECT_EQ(c.candidates.size(), static_cast<size_t>(count));
        EXPECT_EQ(c.candidates, AttachedPaths());
        EXPECT_EQ(c.candidates.empty() ? L"" : AttachForm(c.candidates.back()), std::wstring(g_szDevicePath));
    }
}

// A path of 260 characters or more has no room in the tool's path buffers: it
// is never a candidate, whatever it carries.
TEST_F(BurnFindTest, PathsOf260CharactersOrMoreAreNeverCandidates)
{
    auto pathOf = [](size_t chars) {
        std::wstring path = L"\\\\?\\usb#vid_1e5a&pid_0a10&mi_00#";
        // Pads with x to exactly that many characters; 259 is the longest length that still fits.
        path.resize(chars, L'x');
        return path;
    };
    const std::wstring longest = pathOf(259);
    for (size_t chars : {259, 260, 400})
        sim::AddDevice(AudioDevice(pathOf(chars)));
    OpenBurnDriver();

    // Only the 259-character path is attached and probed; the two longer ones are skipped without
    // any driver call.
    EXPECT_EQ(1, FindAudioDevice(KSCATEGORY_AUDIO, 0, 0));
    EXPECT_EQ(Candidate(longest), Trace());
    EXPECT_EQ(AttachForm(longest), g_szDevicePath);
}

TEST_F(BurnFindTest, TheLastInterfaceThatAnsweredIsKept)
{
    // silent is the index whose chip does not answer the probe, and kept is the last index that
    // answers: 2 when silent is 1, and 1 when silent is 2.
    const struct {
        int silent;
        int kept;
    } cases[] = {{1, 2}, {2, 1}};
    for (const auto& c : cases) {
        sim::Install();
        std::vector<std::wstring> paths;
        for (int i = 0; i < 3; ++i) {
            sim::DeviceSpec spec = sim::AcceptedDevice(kVid, static_cast<WORD>(kPid + i));
            spec.chip.answersProbe = i != c.silent;
            paths.push_back(spec.audioPaths[0]);
            sim::AddDevice(spec);
        }
        OpenBurnDriver();

        SCOPED_TRACE(testing::Message() << "silent candidate " << c.silent);
        // The silent interface is still attached, probed and detached, but it is not counted, so
        // two of the three count.
        EXPECT_EQ(2, FindAudioDevice(KSCATEGORY_AUDIO, kVid, 0));
        auto candidate = [&](int i) { return Candidate(paths[i], i == c.silent ? kSilentProbe : kProbe); };
        EXPECT_EQ(Join({candidate(0), candidate(1), candidate(2)}), Trace());
        EXPECT_EQ(AttachForm(paths[c.kept]), g_szDevicePath);
    }
}

TEST_F(BurnFindTest, RefusedAttachIsNotCountedAndStillDetached)
{
    sim::DeviceSpec refusing = sim::AcceptedDevice(kVid, kPid);
    refusing.refuseAttach = true;
    const sim::DeviceSpec answering = sim::AcceptedDevice(kVid, 0x0A11);
    sim::AddDevice(refusing);
    sim::AddDevice(answering);
    OpenBurnDriver();

    EXPECT_EQ(1, FindAudioDevice(KSCATEGORY_AUDIO, 0, 0));
    // A refused attach is followed by a detach but no probe, and the count covers only the
    // answering device.
    EXPECT_EQ(Join({{"attach " + Narrow(AttachForm(refusing.audioPaths[0])) + " refused", "detach"},
                    Candidate(answering.audioPaths[0])}),
              Trace());
    EXPECT_EQ(AttachForm(answering.audioPaths[0]), g_szDevicePath);
}

TEST_F(BurnFindTest, WithoutDriverOrInterfaceListNothingIsFound)
{
    sim::AddDevice(sim::AcceptedDevice());
    // A stale path is planted to show that a failed search clears it.
    wcscpy(g_szDevicePath, L"\\??\\earlier");
    EXPECT_EQ(0, FindAudioDevice(KSCATEGORY_AUDIO, 0, 0));  // driver not open
    EXPECT_STREQ(L"", g_szDevicePath);

    OpenBurnDriver();
    wcscpy(g_szDevicePath, L"\\??\\earlier");
    // With the interface list unavailable, the search stops before any driver call.
    sim::FailCall("SetupDiGetClassDevsW");
    EXPECT_EQ(0, FindAudioDevice(KSCATEGORY_AUDIO, 0, 0));
    EXPECT_STREQ(L"", g_szDevicePath);
    EXPECT_TRUE(sim::IoctlLog().empty());
}

// The count is eight bits wide: a search with more answers than it can hold
// still reports some rather than none.
TEST_F(BurnFindTest, CountStopsAtItsTopInsteadOfWrapping)
{
    // 256 devices of one VID with PIDs 0 to 255, one more than an eight-bit count can hold.
    for (int i = 0; i < 256; ++i)
        sim::AddDevice(sim::AcceptedDevice(kVid, static_cast<WORD>(i)));
    OpenBurnDriver();
    // The count is 255 rather than a wrapped 0, yet the search goes on to the end: the path kept
    // is that of PID 255, the 256th device.
    EXPECT_EQ(255, FindAudioDevice(KSCATEGORY_AUDIO, kVid, 0));
    EXPECT_EQ(AttachForm(sim::AcceptedDevice(kVid, 255).audioPaths[0]), g_szDevicePath);
}

// ---------------------------------------------------------------- connect and detach

TEST_F(BurnConnectTest, AttachesTheInterfaceFoundAndRegistersForAudioChanges)
{
    const int id = sim::AddDevice(sim::AcceptedDevice());
    const std::wstring path = sim::Device(id).audioPaths[0];

    EXPECT_EQ(1, Connect());
    // No HID step and no further probe: the search, then the attach for good.
    EXPECT_EQ(Join({Candidate(path), {"attach " + Narrow(AttachForm(path))}}), Trace());
    EXPECT_EQ(AttachForm(path), sim::AttachedPath());
    EXPECT_TRUE(g_bAttached);
    EXPECT_TRUE(g_bMonitoring);
    EXPECT_FALSE(g_bHidOpen);
    // One registration for device-interface changes, made for the owner window and the audio
    // class.
    ASSERT_EQ(1u, sim::Registrations().size());
    EXPECT_EQ(m_owner.m_hWnd, sim::Registrations()[0].window);
    EXPECT_TRUE(IsEqualGUID(KSCATEGORY_AUDIO, sim::Registrations()[0].classGuid));
    // The owner learns of the arrival through a posted message.
    EXPECT_EQ(std::vector<UINT>{WM_DEVICE_ARRIVAL}, m_owner.Posted());
}

TEST_F(BurnConnectTest, RepeatedConnectsTellTheOwnerOnlyOfAChange)
{
    const int id = sim::AddDevice(sim::AcceptedDevice());
    // Each step runs its before action on the device and then connects; posted lists the messages
    // that connect must post, which is none when the device's presence did not change.
    const struct {
        const char* step;
        // A plain function pointer, so the captureless lambdas in the table convert to it.
        void (*before)(int id);
        int result;
        std::vector<UINT> posted;
    } steps[] = {
        {"first connect", [](int) {}, 1, {WM_DEVICE_ARRIVAL}},
        {"again, still present", [](int) {}, 1, {}},
        {"after unplugging", [](int device) { sim::Unplug(device); }, 0, {WM_DEVICE_REMOVAL}},
        {"again, nothing there", [](int) {}, 0, {}},
        {"plugged in again", [](int device) { sim::Plug(device); }, 1, {WM_DEVICE_ARRIVAL}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        s.before(id);
        EXPECT_EQ(s.result, Connect());
        EXPECT_EQ(s.result == 1, g_bAttached != FALSE);
        EXPECT_EQ(s.posted, m_owner.Posted());
        // Repeated connects keep a single registration rather than adding one each time.
        EXPECT_EQ(1u, sim::Registrations().size());
    }
    EXPECT_EQ(0, sim::OpenDeviceInfoLists());
}

TEST_F(BurnConnectTest, ConnectingAgainEndsTheAttachmentFirst)
{
    const int id = sim::AddDevice(sim::AcceptedDevice());
    const std::wstring path = sim::Device(id).audioPaths[0];
    ASSERT_EQ(1, Connect());
    sim::ClearIoctlLog();

    EXPECT_EQ(1, Connect());
    // The old attachment is detached before the new search starts.
    EXPECT_EQ(Join({{"detach"}, Candidate(path), {"attach " + Narrow(AttachForm(path))}}), Trace());
}

// The attach for good is not checked: a device gone between the search and
// that attach still counts as attached until the next device change.
TEST_F(BurnConnectTest, FinalAttachIsNotVerified)
{
    sim::AddDevice(sim::AcceptedDevice());
    // With the second attach made to fail, the one after the search's own attach, Connect still
    // reports 1 and g_bAttached stays set even though the driver holds no path.
    sim::FailCall("Attach", 2);
    EXPECT_EQ(1, Connect());
    EXPECT_TRUE(g_bAttached);
    EXPECT_EQ(L"", sim::AttachedPath());
}

TEST_F(BurnConnectTest, WithTheDriverClosedNothingHappens)
{
    sim::AddDevice(sim::AcceptedDevice());
    CloseDriver();
    sim::ClearIoctlLog();

    EXPECT_EQ(0, Connect());
    EXPECT_TRUE(sim::IoctlLog().empty());
    EXPECT_TRUE(sim::Registrations().empty());
    EXPECT_FALSE(g_bMonitoring);
    EXPECT_EQ(0, g_wVid);
    EXPECT_TRUE(m_owner.Posted().empty());
}

TEST_F(BurnConnectTest, DetachEndsAttachmentAndWatchingWithoutAWord)
{
    sim::AddDevice(sim::AcceptedDevice());
    ASSERT_EQ(1, Connect());
    // Reads the arrival message away, so the check after detaching sees only what detaching
    // posted.
    m_owner.Posted();
    const std::wstring kept = g_szDevicePath;

    EXPECT_TRUE(DetachDevice());
    EXPECT_FALSE(g_bAttached);
    EXPECT_FALSE(g_bMonitoring);
    EXPECT_TRUE(sim::Registrations().empty());
    EXPECT_EQ(L"", sim::AttachedPath());
    // The path of the last attachment is kept after detaching.
    EXPECT_EQ(kept, g_szDevicePath);
    EXPECT_TRUE(m_owner.Posted().empty());

    CloseDriver();
    sim::ClearIoctlLog();
    // With the driver closed, detaching fails without any driver call.
    EXPECT_FALSE(DetachDevice());
    EXPECT_TRUE(sim::IoctlLog().empty());
}

// ---------------------------------------------------------------- EEPROM words

class BurnEepromTest : public BurnDeviceTest {};

TEST_F(BurnEepromTest, NothingIsSentWhileNotAttached)
{
    BYTE data[4] = {0x34, 0x12, 0x78, 0x56};
    sim::AddDevice(sim::AcceptedDevice());
    OpenBurnDriver();
    // The last argument counts 16-bit words, so the four bytes are two words.
    EXPECT_FALSE(AccessEeprom(TRUE, 0, data, 2));
    EXPECT_FALSE(AccessEeprom(FALSE, 0, data, 2));
    EXPECT_TRUE(sim::IoctlLog().empty());

    // Even with the driver still attached, the flag decides.
    ASSERT_EQ(1, ConnectDevice(kVid, kPid, NULL, NULL, 0, 0));
    // Cleared by hand while the driver stays attached, to show that AccessEeprom goes by the flag
    // alone.
    g_bAttached = FALSE;
    sim::ClearIoctlLog();
    EXPECT_FALSE(AccessEeprom(FALSE, 0, data, 2));
    EXPECT_TRUE(sim::IoctlLog().empty());
}

TEST_F(BurnEepromTest, WordsRoundTripWithAPauseAfterEveryRequest)
{
    const int id = ConnectBurnDevice();
    // Bytes pair up as little-endian words: 0x34 0x12 becomes word 0x1234 at address 5, and 0xBC
    // 0x9A becomes word 0x9ABC at address 7.
    BYTE written[6] = {0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A};
    ASSERT_TRUE(AccessEeprom(TRUE, 5, written, 3));
    EXPECT_EQ(0x1234, sim::Device(id).chip.eeprom[5]);
    EXPECT_EQ(0x9ABC, sim::Device(id).chip.eeprom[7]);

    BYTE read[6] = {};
    ASSERT_TRUE(AccessEeprom(FALSE, 5, read, 3));
    EXPECT_EQ(0, memcmp(written, read, sizeof(read)));

    const std::vector<sim::IoctlRecord> requests = sim::VendorRequests();
    // Nine vendor requests in all for the three words written and the three read.
    ASSERT_EQ(3u + 6u, requests.size());
    for (size_t i = 1; i < requests.size(); ++i)
        EXPECT_GT(requests[i].time - requests[i - 1].time, static_cast<double>(0.005f)) << "request " << i;
    for (const sim::IoctlRecord& r : requests)
        EXPECT_EQ(0, r.wReserved2);
    EXPECT_EQ(0, sim::SleepCalls());
}

TEST_F(BurnEepromTest, DelayOfZeroEndsAtTheFirstReadingThatDiffers)
{
    LARGE_INTEGER count;
    double start = sim::Now();
    sys::QueryPerformanceCounter(&count);
    // The simulated time one counter reading costs, measured by taking one.
    const double oneReading = sim::Now() - start;
    ASSERT_GT(oneReading, 0.0);

    start = sim::Now();
    DelaySeconds(0);
    EXPECT_DOUBLE_EQ(2 * oneReading, sim::Now() - start);  // the start, then one more
    EXPECT_EQ(0, sim::SleepCalls());
}

// ---------------------------------------------------------------- driver channel

class BurnDriverTest : public BurnDeviceTest {};

TEST_F(BurnDriverTest, InstallsTheDriverFileFromTheProgramFolderWithoutAWin7Folder)
{
    const struct {
        bool is64;
        const wchar_t* file;
    } cases[] = {{true, L"D:\\Line\\QXVC64.sys"}, {false, L"D:\\Line\\QXVC.sys"}};
    for (const auto& c : cases) {
        sim::Install();
        ResetBurnDeviceState();
        sim::Platform().majorVersion = 6;  // Windows 7 changes nothing for this tool
        sim::Platform().minorVersion = 1;
        sim::Platform().is64BitWindows = c.is64;
        sim::Platform().modulePath = L"D:\\Line\\QxBurn.exe";
        sim::FailCall("GetModuleHandleExW");  // the program file is found through the process
        // A stale device path that opening the driver must clear.
        wcscpy(g_szDevicePath, L"\\??\\earlier");

        SCOPED_TRACE(testing::PrintToString(std::wstring(c.file)));
        ASSERT_TRUE(OpenDriver());
        // The service is created with that file as its binary, and g_szDriverPath keeps the same
        // path.
        EXPECT_EQ(c.file, sim::Service().binaryPath);
        EXPECT_STREQ(c.file, g_szDriverPath);
        EXPECT_EQ(c.is64, g_bIs64BitOs != FALSE);
        EXPECT_TRUE(g_bDriverOpen);
        EXPECT_STREQ(L"", g_szDevicePath);
        EXPECT_TRUE(sim::DebugOutput().empty());
    }
}

TEST_F(BurnDriverTest, FailedOpensLeaveTheChannelClosed)
{
    // Each case arranges one failure; trace is the debug output expected from it.
    const struct {
        const char* name;
        void (*arrange)();
        std::vector<std::wstring> trace;
    } cases[] = {
        {"no manager to create the service: no start either",
         [] {
             sim::Service().exists = true;
             sim::Service().startType = SERVICE_SYSTEM_START;
             sim::FailCall("OpenSCManagerW", 3);  // the two before remove the leftover service
         },
         {}},
        {"device still closed after the start", [] { sim::FailCall("CreateFileW", 1, 2); },
         {L"Driver Handle invalid!!"}},
    };
    for (const auto& c : cases) {
        sim::Install();
        ResetBurnDeviceState();
        c.arrange();
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(OpenDriver());
        // Whichever step failed, the handle is back to INVALID_HANDLE_VALUE and every service
        // manager handle is closed.
        EXPECT_EQ(INVALID_HANDLE_VALUE, g_hDriver);
        EXPECT_FALSE(g_bDriverOpen);
        EXPECT_EQ(c.trace, sim::DebugOutput());
        EXPECT_EQ(0, sim::ScmStats().openHandles);
    }
    EXPECT_EQ(1, sim::ScmStats().started);  // the second case started the service it created
}

TEST_F(BurnDriverTest, CloseLeavesADriverInUseAlone)
{
    OpenBurnDriver();
    const HANDLE hDriver = g_hDriver;
    // A driver marked in use makes CloseDriver keep both the handle and the open flag.
    sim::Driver().inUse = true;
    CloseDriver();
    EXPECT_EQ(hDriver, g_hDriver);
    EXPECT_TRUE(g_bDriverOpen);
    EXPECT_EQ(1, sim::OpenDriverHandles());

    sim::Driver().inUse = false;
    CloseDriver();
    EXPECT_EQ(INVALID_HANDLE_VALUE, g_hDriver);
    EXPECT_FALSE(g_bDriverOpen);
    EXPECT_EQ(0, sim::OpenDriverHandles());
    // Once the driver is closed, the service is gone as well.
    EXPECT_FALSE(sim::Service().exists);
}

}  // namespace
