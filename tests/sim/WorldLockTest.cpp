// The world under threads: a tool's thread transfers EEPROM words and looks
// for devices through the seam while another thread plugs, unplugs, adds
// devices and switches EEPROM faults, as the "Simulated devices" window does
// while a burn runs. Nothing may be lost or torn.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <vector>

#include "device/DeviceGuids.h"
#include "device/EepromTransfer.h"
#include "device/sys.h"
#include "sim/boot/SampleImage.h"
#include "sim/panel/DeviceChoice.h"
#include "tests/device/DeviceFixture.h"

namespace {

using WorldLockTest = DeviceTest;

const int kChanges = 1000;

struct CChanger {
    int attached;
    std::atomic<bool> done{false};

    // What the window does: new devices, plugging and unplugging them, and
    // switching the attached device's EEPROM faults on and off again.
    static DWORD WINAPI Run(LPVOID param)
    {
        auto* self = static_cast<CChanger*>(param);
        for (int i = 0; i < kChanges; ++i) {
            std::wstring problem;
            sim::panel::DeviceChoice choice;
            choice.pid = static_cast<WORD>(0x0B00 + i % 7);
            const int id = sim::panel::AddChosenDevice(choice, sim::FactoryImage, i + 2, true, problem);
            sim::SetPresent(id, false);
            sim::SetPresent(id, true);
            {
                sim::WorldLock lock;
                sim::Device(self->attached).chip.failEepromWrites = (i % 2) == 0;
                sim::Device(self->attached).chip.failEepromReads = (i % 3) == 0;
            }
            ::Sleep(0);
        }
        sim::WorldLock lock;
        sim::Device(self->attached).chip.failEepromWrites = false;
        sim::Device(self->attached).chip.failEepromReads = false;
        self->done = true;
        return 0;
    }
};

int PresentUsbInterfaces()
{
    HDEVINFO set = sys::SetupDiGetClassDevsW(&GUID_DEVINTERFACE_USB_DEVICE, nullptr, nullptr,
                                             DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    int count = 0;
    SP_DEVICE_INTERFACE_DATA iface = {};
    iface.cbSize = sizeof(iface);
    while (sys::SetupDiEnumDeviceInterfaces(set, nullptr, &GUID_DEVINTERFACE_USB_DEVICE, count, &iface))
        ++count;
    sys::SetupDiDestroyDeviceInfoList(set);
    return count;
}

TEST_F(WorldLockTest, TransfersAndEnumerationsGoOnWhileAnotherThreadChangesTheDevices)
{
    CChanger changer;
    changer.attached = AttachDevice();
    HANDLE hThread = ::CreateThread(nullptr, 0, CChanger::Run, &changer, 0, nullptr);
    ASSERT_NE(nullptr, hThread);

    std::vector<BYTE> image = sim::SampleImage(0x1E5A, 0x0A10, "QX0000042");
    int rounds = 0;
    bool countsPossible = true;
    while (!changer.done || rounds == 0) {
        std::vector<BYTE> back(image.size(), 0);
        TransferEepromWords(g_hDriver, TRUE, 0, image.data(), EEPROM_WORD_COUNT);
        TransferEepromWords(g_hDriver, FALSE, 0, back.data(), EEPROM_WORD_COUNT);
        const int count = PresentUsbInterfaces();
        countsPossible = countsPossible && count >= 1 && count <= kChanges + 1;
        ++rounds;
    }
    ASSERT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), ::WaitForSingleObject(hThread, 30000));
    ::CloseHandle(hThread);

    // Every device the other thread added is there and plugged in, and with the faults off
    // again the EEPROM takes and gives back the image word for word.
    EXPECT_GT(rounds, 0);
    EXPECT_EQ(static_cast<size_t>(kChanges + 1), sim::DeviceIds().size());
    EXPECT_EQ(kChanges + 1, PresentUsbInterfaces());
    EXPECT_TRUE(countsPossible) << "an enumeration saw a number of devices that never were";
    std::vector<BYTE> back(image.size(), 0);
    ASSERT_TRUE(TransferEepromWords(g_hDriver, TRUE, 0, image.data(), EEPROM_WORD_COUNT));
    ASSERT_TRUE(TransferEepromWords(g_hDriver, FALSE, 0, back.data(), EEPROM_WORD_COUNT));
    EXPECT_EQ(image, back);
    EXPECT_EQ(image, sim::EepromImage(changer.attached));
}

}  // namespace
