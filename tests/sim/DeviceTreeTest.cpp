// The simulated devices hang in the configuration manager's device tree as
// Windows builds it, with instance IDs from the USB serial number or the
// port, and an interface path names whichever device is plugged in under it.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "device/DeviceGuids.h"
#include "device/DeviceTree.h"
#include "device/InterfaceEnum.h"
#include "device/sys.h"
#include "sim/Sim.h"
#include "sim/boot/SampleImage.h"

namespace {

const WORD kVid = 0x1E5A;
const WORD kPid = 0x0A10;

class DeviceTreeTest : public ::testing::Test {
protected:
    void SetUp() override { sim::Install(); }
    void TearDown() override { sim::Uninstall(); }

    // Every present interface of the class and the instance ID of the USB device it belongs to.
    static std::vector<std::wstring> DevicesOf(const GUID& classGuid, int depth)
    {
        std::vector<std::wstring> devices;
        EnumInterfacePaths(classGuid, UnreadableDetail::Skipped, [&](LPCWSTR, DEVINST node) {
            WCHAR id[DEVICE_INSTANCE_CHARS];
            UsbDeviceInstanceOf(node, depth, id);
            devices.push_back(id);
            return TRUE;
        });
        return devices;
    }
    static GUID HidClass()
    {
        GUID hid;
        sys::HidD_GetHidGuid(&hid);
        return hid;
    }
};

TEST_F(DeviceTreeTest, InstanceIdComesFromTheSerialNumberOrElseThePort)
{
    const int erased = sim::AddDevice(sim::AcceptedDevice(kVid, kPid, L"QXA510", 2));
    sim::DeviceSpec spec = sim::AcceptedDevice(kVid, kPid, L"QXA510", 3);
    const std::vector<BYTE> image = sim::SampleImage(kVid, kPid, "QX0000042");
    for (size_t i = 0; i + 1 < image.size(); i += 2)
        spec.chip.eeprom[i / 2] = MAKEWORD(image[i], image[i + 1]);
    const int numbered = sim::AddDevice(spec);

    EXPECT_EQ(L"USB\\VID_1E5A&PID_0A10\\5&1A2B3C&0&2", sim::DeviceInstanceId(erased));
    EXPECT_EQ(L"USB\\VID_1E5A&PID_0A10\\QX0000042", sim::DeviceInstanceId(numbered));
    // Every function's interfaces lead up to their own USB device.
    const std::vector<std::wstring> both = {sim::DeviceInstanceId(erased), sim::DeviceInstanceId(numbered)};
    EXPECT_EQ(both, DevicesOf(GUID_DEVINTERFACE_USB_DEVICE, DEPTH_USB_DEVICE));
    EXPECT_EQ(both, DevicesOf(KSCATEGORY_AUDIO, DEPTH_USB_FUNCTION));
    EXPECT_EQ(both, DevicesOf(HidClass(), DEPTH_HID_COLLECTION));

    // A serial number written into the EEPROM names the device from its next plug on.
    sim::SetEepromImage(erased, sim::SampleImage(kVid, kPid, "QX0000007"));
    EXPECT_EQ(L"USB\\VID_1E5A&PID_0A10\\5&1A2B3C&0&2", sim::DeviceInstanceId(erased));
    sim::Unplug(erased);
    sim::Plug(erased);
    EXPECT_EQ(L"USB\\VID_1E5A&PID_0A10\\QX0000007", sim::DeviceInstanceId(erased));
    EXPECT_NE(std::wstring::npos, sim::Device(erased).usbPath.find(L"#QX0000007#"));
    EXPECT_TRUE(IsHidInterfaceListedFor(sim::DeviceInstanceId(erased).c_str()));

    // A node of a device that is not there has no parent and no ID.
    const std::vector<std::wstring> before = DevicesOf(HidClass(), DEPTH_HID_COLLECTION);
    sim::SetFunctionPresent(numbered, sim::DeviceFunction::Hid, false);
    EXPECT_FALSE(IsHidInterfaceListedFor(sim::DeviceInstanceId(numbered).c_str()));
    EXPECT_EQ(1u, DevicesOf(HidClass(), DEPTH_HID_COLLECTION).size());
}

// Two devices without a serial number on one port in turn share their paths;
// the path opens the one plugged in, not the one listed first.
TEST_F(DeviceTreeTest, SharedPathOpensTheDevicePluggedIn)
{
    const int first = sim::AddDevice(sim::AcceptedDevice(kVid, kPid, L"QXA510", 1));
    const int second = sim::AddDevice(sim::AcceptedDevice(kVid, kPid, L"QXA561", 2));
    sim::Unplug(second);
    EXPECT_FALSE(sim::SetPort(first, 2));  // only an unplugged device moves
    sim::Unplug(first);
    ASSERT_TRUE(sim::SetPort(second, 1));
    EXPECT_EQ(1, sim::FreePort());
    sim::Plug(second);
    EXPECT_EQ(2, sim::FreePort());
    ASSERT_EQ(sim::Device(first).hids[0].path, sim::Device(second).hids[0].path);
    EXPECT_EQ(sim::DeviceInstanceId(first), sim::DeviceInstanceId(second));

    HANDLE h = sys::CreateFileW(sim::Device(second).hids[0].path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, NULL);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    WCHAR model[10] = {};
    EXPECT_TRUE(sys::HidD_GetIndexedString(h, 50, model, sizeof(model)));
    EXPECT_EQ(std::wstring(L"QXA561"), model);
    sys::CloseHandle(h);

    sim::Unplug(second);
    h = sys::CreateFileW(sim::Device(second).hids[0].path.c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, NULL);
    EXPECT_EQ(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), ::GetLastError());
}

// Two devices whose EEPROMs give one serial number (an image copied from one
// board to another): Windows gives no two present devices one instance ID,
// so the one plugged in while the other goes by it is named from its port,
// and keeps that name until it is plugged in again.
TEST_F(DeviceTreeTest, SerialNumberAlreadyPresentNamesTheDeviceFromItsPort)
{
    const std::vector<BYTE> image = sim::SampleImage(kVid, kPid, "QX0000042");
    const auto addWithImage = [&](const wchar_t* model, int port) {
        const int id = sim::AddDevice(sim::AcceptedDevice(kVid, kPid, model, port));
        sim::SetEepromImage(id, image);
        sim::Unplug(id);
        sim::Plug(id);
        return id;
    };
    const int first = addWithImage(L"QXA561", 1);
    const int second = addWithImage(L"QXA510", 2);
    const std::wstring bySerial = L"USB\\VID_1E5A&PID_0A10\\QX0000042";
    const std::wstring byPort2 = L"USB\\VID_1E5A&PID_0A10\\5&1A2B3C&0&2";

    EXPECT_EQ(bySerial, sim::DeviceInstanceId(first));
    EXPECT_EQ(byPort2, sim::DeviceInstanceId(second));
    const std::vector<std::wstring> both = {bySerial, byPort2};
    EXPECT_EQ(both, DevicesOf(GUID_DEVINTERFACE_USB_DEVICE, DEPTH_USB_DEVICE));
    EXPECT_EQ(both, DevicesOf(KSCATEGORY_AUDIO, DEPTH_USB_FUNCTION));
    EXPECT_EQ(both, DevicesOf(HidClass(), DEPTH_HID_COLLECTION));
    // Each device's own paths lead to it.
    for (const int id : {first, second}) {
        const sim::DeviceSpec spec = sim::Device(id);
        EXPECT_NE(spec.usbPath, sim::Device(id == first ? second : first).usbPath);
        HANDLE h = sys::CreateFileW(spec.hids[0].path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                                    NULL);
        ASSERT_NE(INVALID_HANDLE_VALUE, h);
        WCHAR model[10] = {};
        EXPECT_TRUE(sys::HidD_GetIndexedString(h, 50, model, sizeof(model)));
        EXPECT_EQ(spec.hids[0].strings.at(50), model);
        sys::CloseHandle(h);
    }

    // The first one leaves: the second keeps its name until it is plugged in again.
    sim::Unplug(first);
    EXPECT_EQ(byPort2, sim::DeviceInstanceId(second));
    sim::Unplug(second);
    sim::Plug(second);
    EXPECT_EQ(bySerial, sim::DeviceInstanceId(second));
    // Now the first one comes back to a serial number that is taken.
    sim::Plug(first);
    EXPECT_EQ(L"USB\\VID_1E5A&PID_0A10\\5&1A2B3C&0&1", sim::DeviceInstanceId(first));

    // Added present, as at the start of a -sim program: the one added later is named from its port.
    sim::Install();
    const auto numbered = [&](int port) {
        sim::DeviceSpec spec = sim::AcceptedDevice(kVid, kPid, L"QXA510", port);
        for (size_t i = 0; i + 1 < image.size(); i += 2)
            spec.chip.eeprom[i / 2] = MAKEWORD(image[i], image[i + 1]);
        return spec;
    };
    const int added1 = sim::AddDevice(numbered(3));
    const int added2 = sim::AddDevice(numbered(4));
    EXPECT_EQ(bySerial, sim::DeviceInstanceId(added1));
    EXPECT_EQ(L"USB\\VID_1E5A&PID_0A10\\5&1A2B3C&0&4", sim::DeviceInstanceId(added2));
}

}  // namespace
