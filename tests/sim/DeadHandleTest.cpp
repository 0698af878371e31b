// A handle to a device that was unplugged stays dead, as on Windows: the
// driver's attachment and every HID handle belong to one plug of the device,
// and after Unplug and Plug in again only a fresh attach or open works.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

#include "device/DriverCommands.h"
#include "device/DriverInterface.h"
#include "device/sys.h"
#include "sim/Sim.h"

namespace {

using sim::DeviceFunction;

class DeadHandleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim::Install();
        sim::Driver().loadedWithoutService = true;
        m_id = sim::AddDevice(sim::AcceptedDevice());
        m_hDriver = sys::CreateFileW(L"\\\\.\\QX_VENDER_CMD", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, m_hDriver);
    }
    void TearDown() override
    {
        if (m_hHid != INVALID_HANDLE_VALUE)
            sys::CloseHandle(m_hHid);
        sys::CloseHandle(m_hDriver);
        sim::Uninstall();
    }

    bool Attach(const std::wstring& interfacePath)
    {
        std::wstring path = interfacePath;
        MakeAttachForm(&path[0]);
        return SendAttach(m_hDriver, path.c_str()) != FALSE;
    }
    // The connect probe of a QXA510: request 0, register 0, 8 bytes.
    bool Probe()
    {
        BYTE data[8] = {};
        return SendVendorBlock(m_hDriver, 0, VENDOR_DIR_DEVICE_TO_HOST, 0, sizeof(data), data) != FALSE;
    }
    bool OpenHid()
    {
        if (m_hHid != INVALID_HANDLE_VALUE)
            sys::CloseHandle(m_hHid);
        m_hHid = sys::CreateFileW(sim::Device(m_id).hids[0].path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED,
                                  nullptr);
        return m_hHid != INVALID_HANDLE_VALUE;
    }
    bool HidAnswers()
    {
        HIDD_ATTRIBUTES attributes = {};
        attributes.Size = sizeof(attributes);
        WCHAR model[16] = {};
        return sys::HidD_GetAttributes(m_hHid, &attributes) && sys::HidD_GetIndexedString(m_hHid, 80, model, sizeof(model));
    }

    int m_id = -1;
    HANDLE m_hDriver = INVALID_HANDLE_VALUE;
    HANDLE m_hHid = INVALID_HANDLE_VALUE;
};

TEST_F(DeadHandleTest, HandlesOfAnEarlierPlugFailForGoodAndFreshOnesWork)
{
    // What is done between making the handles and using them, and whether the old
    // handles still work; fresh handles are made afterwards and must always work
    // while the device is plugged in.
    const struct {
        const char* name;
        std::function<void(int)> meanwhile;
        bool oldWork;
        bool freshWork;
    } cases[] = {
        {"nothing", [](int) {}, true, true},
        {"unplugged", [](int id) { sim::Unplug(id); }, false, false},
        {"unplugged and plugged in again", [](int id) { sim::Unplug(id); sim::Plug(id); }, false, true},
        {"cut off, functions still listed", [](int id) { sim::SetPlugged(id, false); }, false, false},
        {"plugged in again by halves, all functions there",
         [](int id) {
             sim::SetPlugged(id, false);
             sim::SetPlugged(id, true);
         },
         false, true},
        {"the device's EEPROM faults switched", [](int id) { sim::Device(id).chip.failEepromWrites = true; }, true, true},
    };
    for (const char* interfaceKind : {"usb", "audio"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(interfaceKind) + ", " + c.name);
            sim::SetPresent(m_id, true);
            const std::wstring path =
                std::string(interfaceKind) == "usb" ? sim::Device(m_id).usbPath : sim::Device(m_id).audioPaths[0];
            ASSERT_TRUE(Attach(path));
            ASSERT_TRUE(OpenHid());
            const int generation = sim::PlugGeneration(m_id);

            c.meanwhile(m_id);
            EXPECT_EQ(c.oldWork, Probe());
            EXPECT_EQ(c.oldWork, HidAnswers());
            // A new plug, and only that, starts a new generation.
            EXPECT_EQ(c.oldWork || !c.freshWork, sim::PlugGeneration(m_id) == generation);

            EXPECT_EQ(c.freshWork, Attach(path) && Probe());
            EXPECT_EQ(c.freshWork, OpenHid() && HidAnswers());
            SendDetach(m_hDriver);
        }
    }
}

TEST_F(DeadHandleTest, OnlyFunctionsThatAreThereCanBeAttachedToOrOpened)
{
    const struct {
        const char* name;
        DeviceFunction missing;
        bool usbAttaches, audioAttaches, hidOpens;
    } cases[] = {
        {"no USB device yet", DeviceFunction::Usb, false, true, true},
        {"no audio function yet", DeviceFunction::Audio, true, false, true},
        {"no HID function yet", DeviceFunction::Hid, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SetPresent(m_id, true);
        ASSERT_TRUE(sim::SetFunctionPresent(m_id, c.missing, false));
        EXPECT_EQ(c.usbAttaches, Attach(sim::Device(m_id).usbPath));
        EXPECT_EQ(c.audioAttaches, Attach(sim::Device(m_id).audioPaths[0]));
        EXPECT_EQ(c.hidOpens, OpenHid());
        sim::SetPresent(m_id, false);
    }
    // A function never comes to a device that is not plugged in.
    EXPECT_FALSE(sim::SetFunctionPresent(m_id, DeviceFunction::Usb, true));
    EXPECT_FALSE(sim::IsFunctionPresent(m_id, DeviceFunction::Usb));
}

}  // namespace
