// Opening and closing the driver device, and the driver service behind it.
#include "DeviceFixture.h"

#include "device/config/DriverChannel.h"
#include "device/DriverInterface.h"
#include "device/DriverLoader.h"
#include "device/sys.h"

#include <cwchar>
#include <string>
#include <vector>

namespace {

class DriverChannelTest : public DeviceTest {
protected:
    // A "QX_VENDER_CMD" service as another run or a driver package left it.
    static void LeaveService(DWORD startType, bool running)
    {
        sim::ServiceState& s = sim::Service();
        s.exists = true;
        s.running = running;
        s.startType = startType;
        s.binaryPath = L"C:\\Old\\QXVC.sys";
        s.displayName = L"QX_VENDER_CMD";
    }

    static int InUseQueries()
    {
        int n = 0;
        for (const sim::IoctlRecord& r : sim::IoctlLog())
            n += r.code == IOCTL_VENDOR_QUERY_IN_USE;
        return n;
    }

    // Every service-manager and driver handle the code opened was closed again.
    static void ExpectNoLeakedHandles(int driverHandlesKept)
    {
        EXPECT_EQ(0, sim::ScmStats().openHandles);
        EXPECT_EQ(driverHandlesKept, sim::OpenDriverHandles());
    }
};

TEST_F(DriverChannelTest, DeviceThatOpensAtOnceIsHeldAloneWithoutServiceWork)
{
    sim::Driver().loadedWithoutService = true;
    wcscpy(g_szDriverPath, L"untouched");
    wcscpy(g_szDevicePath, L"\\??\\usb#old");

    ASSERT_TRUE(OpenDriver());

    EXPECT_TRUE(g_bDriverOpen);
    EXPECT_NE(INVALID_HANDLE_VALUE, g_hDriver);
    ASSERT_EQ(1u, sim::DriverOpens().size());
    const sim::DriverOpen& open = sim::DriverOpens()[0];
    EXPECT_EQ(DWORD(GENERIC_READ | GENERIC_WRITE), open.access);
    EXPECT_EQ(0u, open.shareMode);
    EXPECT_EQ(DWORD(OPEN_EXISTING), open.creation);
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_NORMAL), open.flags);
    EXPECT_STREQ(L"untouched", g_szDriverPath);
    EXPECT_STREQ(L"", g_szDevicePath);
    EXPECT_FALSE(sim::Service().exists);
    EXPECT_EQ(0, sim::ScmStats().created + sim::ScmStats().stopped + sim::ScmStats().queried);
    ExpectNoLeakedHandles(1);

    // Held alone: nobody else gets in while the tool runs.
    EXPECT_EQ(INVALID_HANDLE_VALUE, sys::CreateFileW(L"\\\\.\\QX_VENDER_CMD", GENERIC_READ | GENERIC_WRITE,
                                                     FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL));
    EXPECT_EQ(DWORD(ERROR_SHARING_VIOLATION), GetLastError());
}

TEST_F(DriverChannelTest, InstallsStartsAndOpensSharedWhenTheDeviceIsMissing)
{
    ASSERT_TRUE(OpenDriver());

    const sim::ServiceState& s = sim::Service();
    EXPECT_TRUE(s.exists);
    EXPECT_TRUE(s.running);
    EXPECT_EQ(DWORD(SERVICE_DEMAND_START), s.startType);
    EXPECT_EQ(DWORD(SERVICE_KERNEL_DRIVER), s.serviceType);
    EXPECT_EQ(DWORD(SERVICE_ERROR_NORMAL), s.errorControl);
    EXPECT_EQ(L"C:\\Tools\\QXVC.sys", s.binaryPath);
    EXPECT_EQ(L"QX_VENDER_CMD", s.displayName);
    EXPECT_STREQ(L"C:\\Tools\\QXVC.sys", g_szDriverPath);

    ASSERT_EQ(2u, sim::DriverOpens().size());
    EXPECT_FALSE(sim::DriverOpens()[0].succeeded);
    EXPECT_EQ(0u, sim::DriverOpens()[0].shareMode);
    EXPECT_TRUE(sim::DriverOpens()[1].succeeded);
    EXPECT_EQ(DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE), sim::DriverOpens()[1].shareMode);
    EXPECT_TRUE(g_bDriverOpen);
    ExpectNoLeakedHandles(1);
}

// The driver file is chosen by the Windows version and bitness; only 6.1
// takes the "Win7Sys\" subfolder.
TEST_F(DriverChannelTest, DriverFileFollowsWindowsVersionAndBitness)
{
    struct Case {
        DWORD major, minor, platform;
        bool is64;
        const wchar_t* file;
    } cases[] = {
        {6, 1, VER_PLATFORM_WIN32_NT, false, L"C:\\Tools\\Win7Sys\\QXVC.sys"},
        {6, 1, VER_PLATFORM_WIN32_NT, true, L"C:\\Tools\\Win7Sys\\QXVC64.sys"},
        {6, 2, VER_PLATFORM_WIN32_NT, true, L"C:\\Tools\\QXVC64.sys"},
        {6, 0, VER_PLATFORM_WIN32_NT, false, L"C:\\Tools\\QXVC.sys"},
        {10, 0, VER_PLATFORM_WIN32_NT, true, L"C:\\Tools\\QXVC64.sys"},
        {6, 1, VER_PLATFORM_WIN32_WINDOWS, false, L"C:\\Tools\\QXVC.sys"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor << " platform " << c.platform << " 64-bit "
                                        << c.is64);
        sim::Install();
        ResetDeviceAccessState();
        sim::Platform().majorVersion = c.major;
        sim::Platform().minorVersion = c.minor;
        sim::Platform().platformId = c.platform;
        sim::Platform().is64BitWindows = c.is64;

        ASSERT_TRUE(OpenDriver());
        EXPECT_EQ(c.file, sim::Service().binaryPath);
        EXPECT_EQ(c.is64, g_bIs64BitOs != FALSE);
        EXPECT_EQ(c.major == 6 && c.minor == 1 && c.platform == VER_PLATFORM_WIN32_NT, g_bIsWin7 != FALSE);
    }
}

TEST_F(DriverChannelTest, ServiceAlreadyRunningCountsAsStarted)
{
    LeaveService(SERVICE_DEMAND_START, true);
    sim::FailCall("CreateFileW");          // the device does not answer the first open
    sim::FailCall("OpenSCManagerW", 1, 3); // nothing removed, nothing created

    ASSERT_TRUE(OpenDriver());
    EXPECT_EQ(0, sim::ScmStats().started);
    EXPECT_EQ(0, sim::ScmStats().created);
    EXPECT_TRUE(g_bDriverOpen);
    ExpectNoLeakedHandles(1);
}

TEST_F(DriverChannelTest, WithoutManagerForCreationAnExistingServiceIsStarted)
{
    // A service of another start type survives the removal, so it is there to be opened.
    LeaveService(SERVICE_SYSTEM_START, false);
    sim::FailCall("OpenSCManagerW", 3);  // the third open is the one for creating the service

    ASSERT_TRUE(OpenDriver());
    EXPECT_EQ(0, sim::ScmStats().created);
    EXPECT_EQ(1, sim::ScmStats().started);
    EXPECT_EQ(L"C:\\Old\\QXVC.sys", sim::Service().binaryPath);
    ExpectNoLeakedHandles(1);
}

TEST_F(DriverChannelTest, LeftoverServiceOfAnotherStartTypeIsStoppedNotDeletedAndBlocksTheOpen)
{
    LeaveService(SERVICE_AUTO_START, true);
    sim::FailCall("CreateFileW");  // running, yet its device does not open

    EXPECT_FALSE(OpenDriver());
    EXPECT_EQ(1, sim::ScmStats().stopped);
    EXPECT_EQ(0, sim::ScmStats().deleted);
    EXPECT_EQ(0, sim::ScmStats().created);
    EXPECT_TRUE(sim::Service().exists);
    EXPECT_FALSE(sim::Service().running);
    EXPECT_EQ(DWORD(SERVICE_AUTO_START), sim::Service().startType);
    EXPECT_EQ(INVALID_HANDLE_VALUE, g_hDriver);
    EXPECT_FALSE(g_bDriverOpen);
    ExpectNoLeakedHandles(0);
}

// Each service step that fails ends the open with FALSE, the handle closed,
// the service as far as it got and no handle left behind.
TEST_F(DriverChannelTest, FailedServiceStepFailsTheOpen)
{
    struct Case {
        const char* api;
        int nth, count;
        bool serviceCreated, serviceRunning;
    } cases[] = {
        {"CreateServiceW", 1, 1, false, false},
        {"OpenSCManagerW", 4, 1, true, false},  // the one for starting
        {"OpenServiceW", 3, 1, true, false},    // the removal tried two
        {"StartServiceW", 1, 1, true, false},
        {"CreateFileW", 1, 2, true, true},      // started, but the device still does not open
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.api << " call " << c.nth);
        sim::Install();
        ResetDeviceAccessState();
        sim::FailCall(c.api, c.nth, c.count);

        EXPECT_FALSE(OpenDriver());
        EXPECT_EQ(INVALID_HANDLE_VALUE, g_hDriver);
        EXPECT_FALSE(g_bDriverOpen);
        EXPECT_EQ(c.serviceCreated, sim::Service().exists);
        EXPECT_EQ(c.serviceRunning, sim::Service().running);
        EXPECT_TRUE(sim::DebugOutput().empty());
        ExpectNoLeakedHandles(0);
    }
    // The last case tried the device twice, alone and then shared.
    ASSERT_EQ(2u, sim::DriverOpens().size());
    EXPECT_EQ(DWORD(FILE_SHARE_READ | FILE_SHARE_WRITE), sim::DriverOpens()[1].shareMode);
}

TEST_F(DriverChannelTest, IsWow64SystemFollowsTheLookUp)
{
    struct Case {
        bool hasExport, is64;
        DWORD lastError;
        BOOL expected;
    } cases[] = {
        {true, true, 0, TRUE},
        {true, false, ERROR_CALL_NOT_IMPLEMENTED, FALSE},
        {true, false, ERROR_ACCESS_DENIED, TRUE},  // any other failure still means WOW64 is there
        {false, false, 0, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "export " << c.hasExport << " 64-bit " << c.is64 << " error "
                                        << c.lastError);
        sim::Platform().hasWow64Export = c.hasExport;
        sim::Platform().is64BitWindows = c.is64;
        sim::Platform().wow64LastError = c.lastError;
        EXPECT_EQ(c.expected, IsWow64System());
    }
    sim::Platform().is64BitWindows = true;
    sim::FailCall("GetModuleHandleW");
    EXPECT_FALSE(IsWow64System());
}

TEST_F(DriverChannelTest, BuildDriverFilePathFailsWithoutAProgramFolder)
{
    struct Case {
        const char* failing;
        const wchar_t* modulePath;
    } cases[] = {
        {"GetModuleHandleExW", L"C:\\Tools\\QxConfig.exe"},
        {"GetModuleFileNameW", L"C:\\Tools\\QxConfig.exe"},
        {nullptr, L"QxConfig.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.failing ? c.failing : "no backslash"));
        sim::Install();
        ResetDeviceAccessState();
        if (c.failing)
            sim::FailCall(c.failing);
        sim::Platform().modulePath = c.modulePath;
        EXPECT_FALSE(BuildDriverFilePath());
    }
}

// Program paths near the 32768-character limit: the driver path either fits
// whole or the result is FALSE with an empty path, never a cut or overrun one.
TEST_F(DriverChannelTest, BuildDriverFilePathNeverOverrunsOnLongPaths)
{
    const size_t folderChars = DRIVER_PATH_CHARS - 1 - wcslen(L"QXVC64.sys");  // the 64-bit name just fits
    const std::wstring folder = L"\\\\?\\C:\\" + std::wstring(folderChars - 8, L'a') + L"\\";
    ASSERT_EQ(folderChars, folder.size());
    struct Case {
        std::wstring modulePath;
        bool win7, is64;
        bool fits;
    } cases[] = {
        {folder + L"Q.exe", false, true, true},
        {folder + L"Q.exe", false, false, true},
        {folder + L"Q.exe", true, false, false},
        {folder + L"b\\Q.exe", false, true, false},
        {folder + std::wstring(DRIVER_PATH_CHARS, L'x'), false, false, false},  // the program path itself is too long
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "path " << c.modulePath.size() << " win7 " << c.win7 << " 64 " << c.is64);
        sim::Platform().modulePath = c.modulePath;
        g_bIsWin7 = c.win7;
        g_bIs64BitOs = c.is64;
        const std::wstring expected =
            c.modulePath.substr(0, c.modulePath.rfind(L'\\') + 1) + (c.is64 ? L"QXVC64.sys" : L"QXVC.sys");

        EXPECT_EQ(c.fits, BuildDriverFilePath() != FALSE);
        EXPECT_EQ(c.fits ? expected : std::wstring(), std::wstring(g_szDriverPath));
    }
}

TEST_F(DriverChannelTest, CloseDriverInUseChangesNothingAndAsksAgainNextTime)
{
    ASSERT_TRUE(OpenDriver());
    const HANDLE hDriver = g_hDriver;
    sim::Driver().inUse = true;

    EXPECT_FALSE(CloseDriver());
    EXPECT_FALSE(CloseDriver());
    EXPECT_EQ(2, InUseQueries());
    EXPECT_EQ(hDriver, g_hDriver);
    EXPECT_TRUE(g_bDriverOpen);
    EXPECT_TRUE(sim::Service().exists && sim::Service().running);
    EXPECT_EQ(1, sim::OpenDriverHandles());

    sim::Driver().inUse = false;
    EXPECT_TRUE(CloseDriver());
    EXPECT_EQ(3, InUseQueries());
    EXPECT_EQ(INVALID_HANDLE_VALUE, g_hDriver);
    EXPECT_FALSE(g_bDriverOpen);
    EXPECT_FALSE(sim::Service().exists);
    ExpectNoLeakedHandles(0);
}

TEST_F(DriverChannelTest, CloseDriverWhoseInUseQueryFailsClosesAndRemovesAll)
{
    ASSERT_TRUE(OpenDriver());
    // The driver would say it is in use, but its answer never comes: the byte stays zero.
    sim::Driver().inUse = true;
    sim::FailCall("DeviceIoControl");

    EXPECT_TRUE(CloseDriver());
    EXPECT_EQ(1, InUseQueries());
    EXPECT_EQ(INVALID_HANDLE_VALUE, g_hDriver);
    EXPECT_FALSE(g_bDriverOpen);
    EXPECT_FALSE(sim::Service().exists);
    ExpectNoLeakedHandles(0);
}

TEST_F(DriverChannelTest, CloseDriverWithoutHandleStillRemovesTheService)
{
    LeaveService(SERVICE_DEMAND_START, true);
    g_bDriverOpen = TRUE;

    EXPECT_TRUE(CloseDriver());
    EXPECT_TRUE(sim::IoctlLog().empty());
    EXPECT_FALSE(sim::Service().exists);
    EXPECT_FALSE(g_bDriverOpen);
    ExpectNoLeakedHandles(0);
}

// Only a demand-start service is deleted; a query that does not end in the
// two-call size exchange deletes nothing.
TEST_F(DriverChannelTest, RemoveDriverServiceDeletesOnlyDemandStartServices)
{
    struct Case {
        DWORD startType;
        bool running;
        const char* failing;
        int nth;
        bool deleted;
    } cases[] = {
        {SERVICE_DEMAND_START, true, nullptr, 0, true},
        {SERVICE_DEMAND_START, false, nullptr, 0, true},
        {SERVICE_AUTO_START, true, nullptr, 0, false},
        {SERVICE_SYSTEM_START, false, nullptr, 0, false},
        {SERVICE_DEMAND_START, true, "QueryServiceConfigW", 1, false},
        {SERVICE_DEMAND_START, true, "QueryServiceConfigW", 2, false},
        {SERVICE_DEMAND_START, true, "OpenSCManagerW", 2, false},
        {SERVICE_DEMAND_START, true, "ControlService", 1, true},  // the stop's result does not matter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start type " << c.startType << " running " << c.running << " failing "
                                        << (c.failing ? c.failing : "none") << " " << c.nth);
        sim::Install();
        LeaveService(c.startType, c.running);
        if (c.failing)
            sim::FailCall(c.failing, c.nth);

        RemoveDriverService();
        EXPECT_EQ(!c.deleted, sim::Service().exists);
        if (!c.failing) {
            EXPECT_FALSE(sim::Service().running);
        }
        EXPECT_EQ(0, sim::ScmStats().openHandles);
    }

    sim::Install();
    RemoveDriverService();  // no service at all
    EXPECT_FALSE(sim::Service().exists);
    EXPECT_EQ(0, sim::ScmStats().openHandles);
}

// The other tool's variant on its own globals: no version query and no
// "Win7Sys\" folder, the path of the process's program, no start without a
// manager to create the service, and a debugger line when the device stays closed.
class DriverChannelVariantTest : public DeviceTest {
protected:
    HANDLE m_hDriver = INVALID_HANDLE_VALUE;
    BOOL m_bDriverOpen = FALSE;
    BOOL m_bIs64BitOs = FALSE;
    WCHAR m_szDevicePath[260] = L"\\??\\old";
    WCHAR m_szDriverPath[DRIVER_PATH_CHARS] = {};
    const DriverChannelState m_state = {&m_hDriver,     &m_bDriverOpen, &m_bIs64BitOs,  NULL,
                                        m_szDevicePath, 260,            m_szDriverPath, DRIVER_PATH_CHARS};
    const DriverChannelOptions m_options = {DRIVER_PATH_FROM_PROCESS_MODULE, TRUE, L"Driver Handle invalid!!"};
};

TEST_F(DriverChannelVariantTest, OpensFromTheProcessFolderWithoutWin7Folder)
{
    sim::Platform().majorVersion = 6;
    sim::Platform().minorVersion = 1;
    sim::Platform().is64BitWindows = true;
    sim::Platform().modulePath = L"D:\\Line\\QxBurn.exe";
    sim::FailCall("GetModuleHandleExW");  // not how this variant finds its program

    ASSERT_TRUE(OpenDriverChannel(m_state, m_options));
    EXPECT_EQ(L"D:\\Line\\QXVC64.sys", sim::Service().binaryPath);
    EXPECT_STREQ(L"", m_szDevicePath);
    EXPECT_TRUE(m_bDriverOpen);
    EXPECT_TRUE(sim::DebugOutput().empty());

    EXPECT_TRUE(CloseDriverChannel(&m_hDriver, &m_bDriverOpen));
    EXPECT_EQ(INVALID_HANDLE_VALUE, m_hDriver);
    EXPECT_FALSE(sim::Service().exists);
    EXPECT_EQ(0, sim::ScmStats().openHandles);
}

TEST_F(DriverChannelVariantTest, FailsAtOnceWithoutManagerForCreation)
{
    sim::Service().exists = true;
    sim::Service().startType = SERVICE_SYSTEM_START;
    sim::FailCall("OpenSCManagerW", 3);

    EXPECT_FALSE(OpenDriverChannel(m_state, m_options));
    EXPECT_EQ(0, sim::ScmStats().started);
    EXPECT_TRUE(sim::DebugOutput().empty());
    EXPECT_EQ(0, sim::ScmStats().openHandles);
}

TEST_F(DriverChannelVariantTest, TracesADeviceThatStaysClosedAfterTheStart)
{
    sim::FailCall("CreateFileW", 1, 2);

    EXPECT_FALSE(OpenDriverChannel(m_state, m_options));
    EXPECT_EQ(INVALID_HANDLE_VALUE, m_hDriver);
    EXPECT_EQ(std::vector<std::wstring>{L"Driver Handle invalid!!"}, sim::DebugOutput());
    EXPECT_TRUE(sim::Service().running);
}

}  // namespace
