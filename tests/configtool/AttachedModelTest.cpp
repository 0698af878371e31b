// Two devices of one VID and PID with different models: Connect checks the
// model of the device it attached (the last one listed), and a device that
// takes the connected one's place on its port is never written as if it
// were the device connected to.
#include "ConfigToolFixture.h"

#include <dbt.h>

#include "tests/configtool/EepromCommandTexts.h"

namespace {

const char kCannotFind[] = "Cannot find the device !!!";

class AttachedModelDlgTest : public ConfigToolTest {
protected:
    static int AddOnPort(const wchar_t* model, int port, const std::vector<BYTE>& image)
    {
        const int id = sim::AddDevice(sim::AcceptedDevice(kVid, kPid, model, port));
        sim::SetEepromImage(id, image);
        return id;
    }
    // The device's USB-class interface path as the driver is attached to it.
    static std::wstring AttachFormOf(int id)
    {
        std::wstring path = sim::Device(id).usbPath;
        path[1] = L'?';
        return path;
    }
    static std::vector<BYTE> Erased() { return std::vector<BYTE>(EEPROM_IMAGE_SIZE, 0xFF); }
    static bool AnyEepromWrite()
    {
        for (const sim::IoctlRecord& r : sim::VendorRequests()) {
            if (r.bDirection == 1) return true;  // host to device: a register or EEPROM write
        }
        return false;
    }
};

TEST_F(AttachedModelDlgTest, QXA561PluggedInAfterAQXA510IsRefusedAndNothingIsWritten)
{
    const int a = AddOnPort(L"QXA510", 1, sim::SampleImage(kVid, kPid));
    const int b = AddOnPort(L"QXA561", 2, Erased());
    OpenMainDialog();
    sim::ClearIoctlLog();

    EXPECT_FALSE(ConnectToDefaultDevice());
    EXPECT_EQ(std::vector<std::string>{kCannotFind}, Asked());
    EXPECT_EQ("Connect", Text(IDC_CONNECT));
    EXPECT_FALSE(Enabled(IDC_SAVE_EEPROM));
    EXPECT_FALSE(AnyEepromWrite());
    EXPECT_EQ(sim::SampleImage(kVid, kPid), sim::EepromImage(a));
    EXPECT_EQ(Erased(), sim::EepromImage(b));
}

TEST_F(AttachedModelDlgTest, QXA510PluggedInAfterAQXA561IsConnectedAndSaveWritesOnlyIt)
{
    const int a = AddOnPort(L"QXA561", 1, Erased());
    const int b = AddOnPort(L"QXA510", 2, sim::SampleImage(kVid, kPid, "QX000000B"));
    OpenMainDialog();

    ASSERT_TRUE(ConnectToDefaultDevice());
    EXPECT_TRUE(Asked().empty());
    EXPECT_EQ(sim::SampleImage(kVid, kPid, "QX000000B"), HeldImage());

    m_questions->Clear();
    Click(IDC_SAVE_EEPROM);
    EXPECT_EQ(std::vector<std::string>{kSavedText}, Asked());
    EXPECT_EQ(Erased(), sim::EepromImage(a));
    EXPECT_EQ(HeldImage(), sim::EepromImage(b));
}

// The same with one USB serial number on both, as FILE -> EEPROM makes it:
// the QXA510, plugged in while the QXA561 goes by that number, is named from
// its port, so Connect finds it and reads its model, not the QXA561's.
TEST_F(AttachedModelDlgTest, QXA510WithTheSerialNumberOfAQXA561IsConnectedAsItself)
{
    const std::vector<BYTE> image = sim::SampleImage(kVid, kPid, "QX0000042");
    const int a = AddOnPort(L"QXA561", 1, image);
    const int b = AddOnPort(L"QXA510", 2, image);
    for (const int id : {a, b}) {
        sim::Unplug(id);
        sim::Plug(id);  // enumerated with the serial number its EEPROM gives
    }
    OpenMainDialog();

    ASSERT_TRUE(ConnectToDefaultDevice());
    EXPECT_TRUE(Asked().empty());
    EXPECT_EQ(AttachFormOf(b), sim::AttachedPath());

    m_questions->Clear();
    sim::SetEepromImage(b, Erased());
    Click(IDC_SAVE_EEPROM);
    EXPECT_EQ(std::vector<std::string>{kSavedText}, Asked());
    EXPECT_EQ(image, sim::EepromImage(a));
    EXPECT_EQ(image, sim::EepromImage(b));
}

// Connect found nothing, so the dialog goes on watching for the device. A
// QXA561 plugged in is looked at once; the device-tree changes of other
// devices that follow reach it no more, and the user's Connect still checks
// it, and refuses it, as it checks any device.
TEST_F(AttachedModelDlgTest, RefusedModelPluggedInAfterAFailedConnectIsLeftAlone)
{
    OpenMainDialog();
    ASSERT_FALSE(ConnectToDefaultDevice());
    const int refused = AddOnPort(L"QXA561", 1, Erased());
    const int other = sim::AddDevice(sim::AcceptedDevice(0x046D, 0xC077, L"USBMIC", 2));
    sim::SetPresent(refused, false);
    sim::SetPresent(other, false);
    sim::Plug(refused);
    PumpMessages();

    sim::ClearIoctlLog();
    sim::Plug(other);
    sim::Unplug(other);
    sim::SendDevNodesChanged();
    PumpMessages();
    EXPECT_TRUE(sim::IoctlLog().empty());

    m_questions->Clear();
    EXPECT_FALSE(ConnectToDefaultDevice());
    EXPECT_EQ(std::vector<std::string>{kCannotFind}, Asked());
    EXPECT_FALSE(sim::IoctlLog().empty());
    EXPECT_EQ(Erased(), sim::EepromImage(refused));
}

// The same watching, with the refused QXA561 leaving untold but for a change
// of the device tree (all that reaches a window that was busy meanwhile).
// It has left by that, so the QXA510 plugged into its port next, under its
// paths, is looked at and attached, as it is after a removal Windows tells of.
TEST_F(AttachedModelDlgTest, QXA510OnThePortOfARefusedModelThatLeftUntoldIsLookedAt)
{
    OpenMainDialog();
    ASSERT_FALSE(ConnectToDefaultDevice());
    const int refused = AddOnPort(L"QXA561", 1, Erased());
    const int next = AddOnPort(L"QXA510", 2, sim::FactoryImage(kVid, kPid));
    sim::SetPresent(refused, false);
    sim::SetPresent(next, false);
    sim::Plug(refused);
    PumpMessages();
    ASSERT_EQ(L"", sim::AttachedPath());

    sim::SetPresent(refused, false);
    sim::SendDevNodesChanged();
    PumpMessages();
    ASSERT_TRUE(sim::SetPort(next, 1));
    sim::Plug(next);
    PumpMessages();

    ASSERT_EQ(sim::Device(refused).usbPath, sim::Device(next).usbPath);
    EXPECT_EQ(AttachFormOf(next), sim::AttachedPath());
    EXPECT_EQ(std::vector<std::string>{kCannotFind}, Asked());
    EXPECT_EQ(Erased(), sim::EepromImage(refused));
}

// A, connected, is swapped on its port for B while the dialog is busy; the
// removal and the arrival reach it afterwards. Neither has a serial number,
// so B comes under A's path. The dialog disconnects and B keeps its EEPROM.
TEST_F(AttachedModelDlgTest, DeviceSwappedOnTheSamePortIsNotTakenForTheConnectedOne)
{
    const int a = AddOnPort(L"QXA510", 1, sim::FactoryImage(kVid, kPid));
    std::vector<BYTE> imageOfB = sim::FactoryImage(kVid, kPid);
    imageOfB[EEPROM_PRODUCT_OFFSET + 1] = 'X';
    const int b = AddOnPort(L"QXA510", 2, imageOfB);
    sim::Unplug(b);
    OpenMainDialog();
    ASSERT_TRUE(ConnectToDefaultDevice());

    ASSERT_TRUE(sim::SwapOnPort(a, b));
    ASSERT_EQ(sim::Device(a).usbPath, sim::Device(b).usbPath);
    sim::SendInterfaceChange(a, DBT_DEVICEREMOVECOMPLETE);
    sim::SendInterfaceChange(b, DBT_DEVICEARRIVAL);
    PumpMessages();

    EXPECT_EQ("Connect", Text(IDC_CONNECT));
    EXPECT_FALSE(Enabled(IDC_SAVE_EEPROM));
    EXPECT_TRUE(Asked().empty());
    EXPECT_EQ(L"", sim::AttachedPath());
    EXPECT_EQ(imageOfB, sim::EepromImage(b));
}

}  // namespace
