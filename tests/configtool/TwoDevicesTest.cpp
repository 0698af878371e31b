// The main dialog with two devices of the same VID and PID: it works on the
// device the user connected to and on no other, whatever the other one does.
#include "ConfigToolFixture.h"

#include "device/DriverCommands.h"
#include "tests/common/SeamGuards.h"

namespace {

const char kCannotFind[] = "Cannot find the device !!!";
const char kRefreshQuestion[] = "All changes before save will be discarded !!!";

}  // namespace

// A on port 1 and B on port 2, each with an image of its own; B is
// enumerated after A and starts unplugged, so Connect takes A.
class TwoDevicesDlgTest : public ConfigToolTest {
protected:
    void AddDevices(const std::vector<BYTE>& imageOfA)
    {
        m_a = sim::AddDevice(sim::AcceptedDevice(kVid, kPid, L"QXA510", 1));
        sim::SetEepromImage(m_a, imageOfA);
        m_b = sim::AddDevice(sim::AcceptedDevice(kVid, kPid, L"QXA510", 2));
        sim::SetEepromImage(m_b, m_imageOfB);
        sim::Unplug(m_b);
    }

    bool IsConnected()
    {
        return Dialog().m_bConnected && Text(IDC_CONNECT) == "Stop" && Enabled(IDC_SAVE_EEPROM);
    }
    bool IsDisconnected()
    {
        return !Dialog().m_bConnected && Text(IDC_CONNECT) == "Connect" && !Enabled(IDC_SAVE_EEPROM) &&
               Enabled(IDC_EDIT_VID);
    }
    std::wstring AttachedTo(int id) const
    {
        std::wstring path = sim::Device(id).usbPath;
        MakeAttachForm(&path[0]);
        return path;
    }
    // A is connected and B comes: Refresh reads A again.
    void PlugBThenRefreshReadsA()
    {
        sim::Plug(m_b);
        PumpMessages();
        Click(IDC_REFRESH);
        EXPECT_EQ(std::vector<std::string>{kRefreshQuestion}, Asked());
        EXPECT_TRUE(IsConnected());
        EXPECT_EQ(AttachedTo(m_a), sim::AttachedPath());
        EXPECT_EQ(m_imageOfA, HeldImage());
    }

    const std::vector<BYTE> m_imageOfA = sim::SampleImage(kVid, kPid, "QX000000A");
    const std::vector<BYTE> m_imageOfB = sim::SampleImage(kVid, kPid, "QX000000B");
    int m_a = 0;
    int m_b = 0;
};

TEST_F(TwoDevicesDlgTest, WhenTheConnectedDeviceLeavesItDisconnectsThoughAnotherIsPresent)
{
    AddDevices(m_imageOfA);
    OpenMainDialog();
    ASSERT_TRUE(ConnectToDefaultDevice());
    ASSERT_EQ(m_imageOfA, HeldImage());

    sim::Plug(m_b);
    PumpMessages();
    EXPECT_TRUE(IsConnected());

    sim::Unplug(m_a);
    PumpMessages();
    EXPECT_TRUE(IsDisconnected());
    EXPECT_TRUE(Asked().empty());
    EXPECT_EQ(L"", sim::AttachedPath());
    EXPECT_EQ(m_imageOfB, sim::EepromImage(m_b));

    // B only when the user asks for it.
    EXPECT_TRUE(ConnectToDefaultDevice());
    EXPECT_EQ(AttachedTo(m_b), sim::AttachedPath());
    EXPECT_EQ(m_imageOfB, HeldImage());
}

// The removal during the connect's "EEPROM Empty" box comes before the dialog
// counts as connected and is dropped; a device plugged in afterwards must
// still not become the one Save and Refresh work on.
TEST_F(TwoDevicesDlgTest, AfterARemovalDroppedInsideTheEepromEmptyBoxNoOtherDeviceIsWritten)
{
    AddDevices(std::vector<BYTE>(EEPROM_IMAGE_SIZE, 0xFF));
    OpenMainDialog();
    BOOL connected = FALSE;
    {
        CScopedModalAnswerer script([&](mfc::ModalQuestion&) -> INT_PTR {
            sim::Unplug(m_a);
            PumpMessages();
            return IDOK;
        });
        connected = ConnectToDefaultDevice();
    }
    ASSERT_TRUE(connected);

    sim::Plug(m_b);
    PumpMessages();
    EXPECT_EQ(L"", sim::AttachedPath());

    Click(IDC_SAVE_EEPROM);
    EXPECT_EQ(std::vector<std::string>{"Fail to write EEPROM"}, Asked());
    EXPECT_EQ(m_imageOfB, sim::EepromImage(m_b));

    m_questions->Clear();
    Click(IDC_REFRESH);
    EXPECT_EQ((std::vector<std::string>{kRefreshQuestion, kCannotFind}), Asked());
    EXPECT_TRUE(IsDisconnected());
    EXPECT_EQ(L"", sim::AttachedPath());
    EXPECT_EQ(m_imageOfB, sim::EepromImage(m_b));
}

TEST_F(TwoDevicesDlgTest, RefreshReadsTheSameDeviceAgainWhileAnotherIsPresent)
{
    AddDevices(m_imageOfA);
    OpenMainDialog();
    ASSERT_TRUE(ConnectToDefaultDevice());
    PlugBThenRefreshReadsA();
}

// B carries A's serial number (an image copied from one board to another)
// and is plugged in while A is connected: Windows names B from its port, so
// Refresh reads A again, not B, and A's removal leaves B untouched.
TEST_F(TwoDevicesDlgTest, DeviceWithTheConnectedOnesSerialNumberIsNotTakenForIt)
{
    std::vector<BYTE> copied = m_imageOfA;
    copied[EEPROM_PRODUCT_OFFSET + 1] = 'X';  // the same serial number, told apart by the product
    // B is listed before A, so a path both shared would lead to B.
    m_b = sim::AddDevice(sim::AcceptedDevice(kVid, kPid, L"QXA510", 2));
    sim::SetEepromImage(m_b, copied);
    sim::Unplug(m_b);
    m_a = sim::AddDevice(sim::AcceptedDevice(kVid, kPid, L"QXA510", 1));
    sim::SetEepromImage(m_a, m_imageOfA);
    sim::Unplug(m_a);
    sim::Plug(m_a);  // enumerated with the serial number its EEPROM gives
    OpenMainDialog();
    ASSERT_TRUE(ConnectToDefaultDevice());
    ASSERT_EQ(m_imageOfA, HeldImage());
    PlugBThenRefreshReadsA();

    sim::Unplug(m_a);
    PumpMessages();
    EXPECT_TRUE(IsDisconnected());
    EXPECT_EQ(L"", sim::AttachedPath());
    EXPECT_EQ(copied, sim::EepromImage(m_b));
}
