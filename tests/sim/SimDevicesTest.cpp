// The simulated SetupAPI, notifications, timers and HID strings answer as
// Windows does, so the device access cannot pass here and fail there.
#include <gtest/gtest.h>

#include <windows.h>
#include <dbt.h>

#include <cstddef>
#include <string>
#include <vector>

#include "device/DeviceGuids.h"
#include "device/DeviceNotify.h"
#include "device/sys.h"
#include "tests/device/DeviceFixture.h"

namespace {

using SimDevicesTest = DeviceTest;

TEST_F(SimDevicesTest, InterfaceDetailTakesTheTwoCallProtocolAndChecksCbSize)
{
    const sim::DeviceSpec spec = sim::AcceptedDevice();
    sim::AddDevice(spec);
    HDEVINFO set = sys::SetupDiGetClassDevsW(&GUID_DEVINTERFACE_USB_DEVICE, NULL, NULL,
                                             DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    ASSERT_NE(INVALID_HANDLE_VALUE, set);
    SP_DEVICE_INTERFACE_DATA iface = {};
    iface.cbSize = sizeof(iface);
    ASSERT_TRUE(sys::SetupDiEnumDeviceInterfaces(set, NULL, &GUID_DEVINTERFACE_USB_DEVICE, 0, &iface));

    // Worked size: a path of 10 characters needs fixed plus 22 bytes, the terminator included. The
    // first call, with no buffer, must report exactly this.
    const DWORD fixed = offsetof(SP_DEVICE_INTERFACE_DETAIL_DATA_W, DevicePath);
    const DWORD needed = fixed + static_cast<DWORD>((spec.usbPath.size() + 1) * sizeof(WCHAR));
    DWORD reported = 0;
    EXPECT_FALSE(sys::SetupDiGetDeviceInterfaceDetailW(set, &iface, NULL, 0, &reported, NULL));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    EXPECT_EQ(needed, reported);

    std::vector<BYTE> buffer(needed);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(buffer.data());
    // Rows: cbSize given as the whole buffer is refused. A size one WCHAR short has no room for
    // the terminator. A size holding only the fixed part is refused as an invalid buffer rather
    // than a short one.
    const struct {
        DWORD cbSize, size;
        BOOL ok;
        DWORD error;
    } cases[] = {
        {sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W), needed, TRUE, 0},
        {needed, needed, FALSE, ERROR_INVALID_USER_BUFFER},  // cbSize must be the fixed part
        {sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W), needed - 2, FALSE, ERROR_INSUFFICIENT_BUFFER},
        {sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W), fixed, FALSE, ERROR_INVALID_USER_BUFFER},
    };
    for (const auto& c : cases) {
        detail->cbSize = c.cbSize;
        // Cleared so that a failing row's error is the one this call set.
        SetLastError(0);
        EXPECT_EQ(c.ok, sys::SetupDiGetDeviceInterfaceDetailW(set, &iface, detail, c.size, NULL, NULL))
            << "cbSize " << c.cbSize << " size " << c.size;
        if (c.ok)
            EXPECT_EQ(spec.usbPath, std::wstring(detail->DevicePath));
        else
            EXPECT_EQ(c.error, GetLastError());
    }

    // Index 1 is past the one device added, so the enumeration ends.
    EXPECT_FALSE(sys::SetupDiEnumDeviceInterfaces(set, NULL, &GUID_DEVINTERFACE_USB_DEVICE, 1, &iface));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_ITEMS), GetLastError());
    // The simulation counts open lists, so destroying the set must bring the count back to zero.
    EXPECT_EQ(1, sim::OpenDeviceInfoLists());
    EXPECT_TRUE(sys::SetupDiDestroyDeviceInfoList(set));
    EXPECT_EQ(0, sim::OpenDeviceInfoLists());
}

// Records the interface paths of the WM_DEVICECHANGE messages it receives.
std::vector<std::pair<WPARAM, std::wstring>> g_received;

LRESULT CALLBACK RecordingProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Only the interface notifications: DBT_DEVNODES_CHANGED, sent to every top-level window, has no record.
    if (msg != WM_DEVICECHANGE || lParam == 0)
        return DefWindowProcW(hWnd, msg, wParam, lParam);
    const auto* change = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(lParam);
    g_received.emplace_back(wParam, change->dbcc_name);
    return TRUE;
}

TEST_F(SimDevicesTest, PlugAndUnplugTellEachRegisteredWindowOfItsClassOnly)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleW(NULL);
    wc.lpszClassName = L"QxSimRecorder";
    RegisterClassW(&wc);
    HWND hWnd = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
    ASSERT_NE(nullptr, hWnd);
    g_received.clear();

    sim::DeviceSpec spec = sim::AcceptedDevice();
    // A second audio interface on the same device shows that each interface path is told in turn,
    // in the order listed.
    spec.audioPaths.push_back(spec.audioPaths[0] + L"2");
    const int id = sim::AddDevice(spec);
    // Only the audio class is registered, so the device's USB and HID interfaces must not reach
    // the window.
    HDEVNOTIFY audio = RegisterInterfaceNotification(hWnd, KSCATEGORY_AUDIO);
    ASSERT_NE(nullptr, audio);

    sim::Unplug(id);
    sim::Plug(id);
    sim::Plug(id);  // already present: nothing

    const std::vector<std::pair<WPARAM, std::wstring>> expected = {
        {DBT_DEVICEREMOVECOMPLETE, spec.audioPaths[0]},
        {DBT_DEVICEREMOVECOMPLETE, spec.audioPaths[1]},
        {DBT_DEVICEARRIVAL, spec.audioPaths[0]},
        {DBT_DEVICEARRIVAL, spec.audioPaths[1]},
    };
    EXPECT_EQ(expected, g_received);

    UnregisterInterfaceNotification(audio);
    // Unregistering leaves no registration, so the next unplug tells the window nothing.
    EXPECT_TRUE(sim::Registrations().empty());
    g_received.clear();
    sim::Unplug(id);
    EXPECT_TRUE(g_received.empty());
    DestroyWindow(hWnd);
}

int g_fired = 0;
void CALLBACK CountingTimerProc(HWND, UINT, UINT_PTR, DWORD) { ++g_fired; }

TEST_F(SimDevicesTest, WindowlessTimersGetTheirIdFromTheSystemAndRepeat)
{
    g_fired = 0;
    // With no window the requested ID is ignored and the system picks one. Passing that ID back
    // resets the timer's interval to 1000 ms.
    const UINT_PTR id = sys::SetTimer(NULL, 786, 2000, CountingTimerProc);
    ASSERT_NE(0u, id);
    EXPECT_NE(786u, id);
    EXPECT_EQ(id, sys::SetTimer(NULL, id, 1000, CountingTimerProc));  // set again, not a second timer
    ASSERT_EQ(1u, sim::Timers().size());

    // 0.9 s is short of the 1 s interval. 0.2 s more makes 1.1 s, past due, and 1.0 s more is past
    // the next due time, so the count goes 0, 1, 2.
    sim::Advance(0.9);
    sim::FireDueTimers();
    EXPECT_EQ(0, g_fired);
    sim::Advance(0.2);
    sim::FireDueTimers();
    sim::FireDueTimers();  // once per round, as the message loop does
    EXPECT_EQ(1, g_fired);
    sim::Advance(1.0);
    sim::FireDueTimers();
    EXPECT_EQ(2, g_fired);

    EXPECT_TRUE(sys::KillTimer(NULL, id));
    // A timer already killed is not found again.
    EXPECT_FALSE(sys::KillTimer(NULL, id));
    EXPECT_TRUE(sim::Timers().empty());
}

TEST_F(SimDevicesTest, HidStringsAreCutToTheBufferAndFailAsPlanned)
{
    sim::DeviceSpec spec = sim::AcceptedDevice();
    // The first two reads of string 80 fail and the third succeeds, as the three calls below show.
    spec.hids[0].failReads[80] = 2;
    sim::AddDevice(spec);
    HANDLE h = sys::CreateFileW(spec.hids[0].path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);

    WCHAR text[8];
    wmemset(text, L'#', 8);
    // The size is in bytes: 4 WCHARs takes the first four characters, and the rest of the buffer
    // keeps its fill.
    ASSERT_TRUE(sys::HidD_GetIndexedString(h, 50, text, 4 * sizeof(WCHAR)));
    EXPECT_EQ(L"QXA5####", std::wstring(text, 8));  // no room for the terminator: none written

    EXPECT_FALSE(sys::HidD_GetIndexedString(h, 80, text, sizeof(text)));
    EXPECT_FALSE(sys::HidD_GetIndexedString(h, 80, text, sizeof(text)));
    EXPECT_TRUE(sys::HidD_GetIndexedString(h, 80, text, sizeof(text)));
    EXPECT_EQ(L"QXA510", std::wstring(text));
    // The spec defines no string 51, so this read fails without any planned failure.
    EXPECT_FALSE(sys::HidD_GetIndexedString(h, 51, text, sizeof(text)));  // no such string

    EXPECT_TRUE(sys::CloseHandle(h));
    // Closing the only handle opened brings the simulation's count back to zero.
    EXPECT_EQ(0, sim::OpenHandleCount());
}

}  // namespace
