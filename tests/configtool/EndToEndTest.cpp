// The whole configuration tool against a simulated device, through its real
// main dialog and pages: what the user fills in reaches the chip, survives
// re-plugging and a new start, and the file commands carry the chip's bytes
// out and back unchanged.
#include "EepromCommandTexts.h"
#include "ImageFiles.h"
#include "VolumePageFixture.h"

#include <cstring>
#include <memory>

#include "device/DriverInterface.h"

namespace {

const char kEmpty[] = "EEPROM Empty";

// Strings at their longest where the fields allow: no terminating zero byte.
const char kSerial[] = "SN20240601-07";                     // 13 characters
const char kProduct[] = "QX7 USB Headset, rev C 2.4 GHz!";  // 31 characters
const char kManufacturer[] = "Northwind Acoustics Co.";

// An image the chip should hold, written byte by byte from the layout rather
// than through the tool's own encoders.
class CExpectedImage {
public:
    CExpectedImage& Word(int index, WORD value)
    {
        m_bytes[index * 2] = LOBYTE(value);
        m_bytes[index * 2 + 1] = HIBYTE(value);
        return *this;
    }
    // A USB string descriptor in short form: length 2n + 2, the characters, zeros.
    CExpectedImage& String(int firstWord, const char* text)
    {
        const size_t n = std::strlen(text);
        m_bytes[firstWord * 2] = static_cast<BYTE>(2 * n + 2);
        std::memcpy(&m_bytes[firstWord * 2 + 1], text, n);
        return *this;
    }
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    std::vector<BYTE> m_bytes = std::vector<BYTE>(EEPROM_IMAGE_SIZE, 0);
};

// The next read of the image's last word fails, and so the next image read;
// later ones work again.
void FailNextImageRead()
{
    auto pending = std::make_shared<bool>(true);
    sim::FailRequests([pending](const sim::IoctlRecord& r, int word) {
        if (!*pending || r.bDirection != VENDOR_DIR_DEVICE_TO_HOST || word != EEPROM_WORD_COUNT - 1) return false;
        *pending = false;
        return true;
    });
}

} // namespace

class EndToEndTest : public VolumePageTest {
protected:
    void SetUp() override
    {
        VolumePageTest::SetUp();
        ASSERT_TRUE(m_folder.Created());
    }

    // "Stop", confirmed.
    void Stop()
    {
        Click(IDC_CONNECT);
        EXPECT_EQ(std::vector<std::string>{"Stop the connection without further saving ?"}, TakeAsked());
        EXPECT_FALSE(Dialog().m_bConnected);
    }

    // What the save message asks the user to do.
    void Replug(int id)
    {
        sim::Unplug(id);
        sim::Plug(id);
        PumpMessages();
    }

    // A new start of the program: nothing of the last run stays in memory.
    void StartProgramAgain()
    {
        CloseMainDialog();
        PumpMessages();
        g_EepromImage = CEepromImage();
        OpenMainDialog();
    }

    // The message boxes asked since the last look (file dialogs left out), then forgotten.
    std::vector<std::string> TakeAsked()
    {
        std::vector<std::string> texts = MessageBoxTexts(*m_questions);
        m_questions->Clear();
        return texts;
    }

    CTempFolder m_folder{"qxconfig_eeprom"};
};

TEST_F(EndToEndTest, EveryPageFilledInIsSavedAndFoundBackAfterReplugAndANewStart)
{
    const int id = ConnectToNewDevice(std::vector<BYTE>(EEPROM_IMAGE_SIZE, 0xFF));
    EXPECT_EQ(std::vector<std::string>{kEmpty}, TakeAsked());

    SetText(UsbPage(), IDC_USB_VID, "1E5A");
    SetText(UsbPage(), IDC_USB_PID, "0A10");
    SetText(UsbPage(), IDC_USB_SERIAL, kSerial);
    SetText(UsbPage(), IDC_USB_PRODUCT, kProduct);
    SetText(UsbPage(), IDC_USB_MANUFACTURER, kManufacturer);
    SetChecked(UsbPage(), IDC_USB_ENABLE_HID, false);
    SetChecked(UsbPage(), IDC_USB_REMOTE_WAKEUP, true);

    ChooseMode(0);
    struct Range {
        const VolumeGroupIds& group;
        const char *min, *max, *initial;
    } const ranges[] = {
        {kPlayback, "-30", "-5", "-12"},
        {kMic, "-20", "6", "0"},
        {kMicAa, "-23", "-3", "-15"},
    };
    for (const Range& r : ranges) {
        Tick(r.group.nEnable, true);
        PickText(r.group.nMin, r.min);
        PickText(r.group.nMax, r.max);
        PickText(r.group.nInitial, r.initial);
    }

    Select(MiscPage(), IDC_MISC_DAC_TERMINAL, 1);
    Select(MiscPage(), IDC_MISC_ADC_PROPERTY, 1);
    Select(MiscPage(), IDC_MISC_ADC_SYNC, 0);
    SetChecked(MiscPage(), IDC_MISC_MIC_HPF, false);
    SetChecked(MiscPage(), IDC_MISC_MIC_BOOST, false);
    SetChecked(MiscPage(), IDC_MISC_I2S_OUT, false);

    Click(IDC_SAVE_EEPROM);
    EXPECT_EQ(std::vector<std::string>{kSavedText}, TakeAsked());

    const std::vector<BYTE> expected = CExpectedImage()
                                           .Word(0, 0x670F)  // all three strings, saved by this tool
                                           .Word(1, 0x1E5A)
                                           .Word(2, 0x0A10)
                                           .String(3, kSerial)
                                           .String(10, kProduct)
                                           .String(26, kManufacturer)
                                           // ranges in force; playback -12 dB (12), microphone 0 dB (23)
                                           .Word(42, 12 << 9 | 23 << 3 | 0x7)
                                           // MicAA -15 dB (23); Mode 0; DAC "Headset"; remote wakeup;
                                           // HID, boost, high-pass, "synchronize" and total power off
                                           .Word(43, 23 << 11 | 0x0004 | 0x0001)
                                           .Word(44, 0xE200)  // -30 dB
                                           .Word(45, 0xFB00)  // -5 dB
                                           .Word(46, 0xEC00)  // -20 dB
                                           .Word(47, 0x0600)  // 6 dB
                                           .Word(48, 0xE900)  // -23 dB
                                           .Word(49, 0xFD00)  // -3 dB
                                           .Word(50, 0x0003)  // "Stereo ADC", I2S out off
                                           .Bytes();
    EXPECT_EQ(expected, sim::EepromImage(id));

    Stop();
    Replug(id);
    StartProgramAgain();
    ASSERT_TRUE(ConnectToDefaultDevice());
    EXPECT_TRUE(TakeAsked().empty());

    EXPECT_EQ("1E5A", Text(UsbPage(), IDC_USB_VID));
    EXPECT_EQ("0A10", Text(UsbPage(), IDC_USB_PID));
    EXPECT_EQ(kSerial, Text(UsbPage(), IDC_USB_SERIAL));
    EXPECT_EQ(kProduct, Text(UsbPage(), IDC_USB_PRODUCT));
    EXPECT_EQ(kManufacturer, Text(UsbPage(), IDC_USB_MANUFACTURER));
    EXPECT_FALSE(ConfigPageTest::Checked(UsbPage(), IDC_USB_ENABLE_HID));
    EXPECT_TRUE(ConfigPageTest::Checked(UsbPage(), IDC_USB_REMOTE_WAKEUP));

    EXPECT_EQ("Mode 0", Selected(IDC_VOL_BOOST_MODE));
    ExpectGroupOn(kPlayback, -37, 0, -30, -5, -12);
    ExpectGroupOn(kMic, -22, 8, -20, 6, 0);
    ExpectGroupOn(kMicAa, -23, 0, -23, -3, -15);

    EXPECT_EQ("Headset", ConfigPageTest::Selected(MiscPage(), IDC_MISC_DAC_TERMINAL));
    EXPECT_EQ("Stereo ADC", ConfigPageTest::Selected(MiscPage(), IDC_MISC_ADC_PROPERTY));
    EXPECT_EQ("asynchronize", ConfigPageTest::Selected(MiscPage(), IDC_MISC_ADC_SYNC));
    EXPECT_FALSE(ConfigPageTest::Checked(MiscPage(), IDC_MISC_MIC_HPF));
    EXPECT_FALSE(ConfigPageTest::Checked(MiscPage(), IDC_MISC_MIC_BOOST));
    EXPECT_FALSE(ConfigPageTest::Checked(MiscPage(), IDC_MISC_I2S_OUT));

    // Saving what was loaded changes not a byte: nothing was lost on the way.
    Click(IDC_SAVE_EEPROM);
    EXPECT_EQ(std::vector<std::string>{kSavedText}, TakeAsked());
    EXPECT_EQ(expected, sim::EepromImage(id));
}

TEST_F(EndToEndTest, AnErasedEepromConnectsAsEmptyUntilASaveWritesTheDefaultImage)
{
    // A speaker chip, as the simulator's devices come.
    const int id = ConnectToNewDevice(sim::SampleImage(kVid, kPid), 0x13, 0x03);
    TakeAsked();

    Click(IDC_ERASE);
    EXPECT_EQ(std::vector<std::string>{kErasedText}, TakeAsked());
    EXPECT_EQ(std::vector<BYTE>(EEPROM_IMAGE_SIZE, 0), sim::EepromImage(id));

    Stop();
    ASSERT_TRUE(ConnectToDefaultDevice());
    EXPECT_EQ(std::vector<std::string>{kEmpty}, TakeAsked());
    // The pages show their defaults.
    EXPECT_EQ("", Text(UsbPage(), IDC_USB_VID));
    EXPECT_EQ("", Text(UsbPage(), IDC_USB_SERIAL));
    EXPECT_EQ("USB Audio Device", Text(UsbPage(), IDC_USB_PRODUCT));
    EXPECT_EQ("Talvex Electronics Inc.", Text(UsbPage(), IDC_USB_MANUFACTURER));
    for (const VolumeGroupIds* g : kVolumeGroups) ExpectGroupOff(*g);

    Click(IDC_SAVE_EEPROM);
    EXPECT_EQ(std::vector<std::string>{kSavedText}, TakeAsked());
    const std::vector<BYTE> expected = CExpectedImage()
                                           .Word(0, 0x670D)  // the default 0x0005, saved by this tool
                                           .Word(1, kVid)    // the IDs of the connection
                                           .Word(2, kPid)
                                           .String(10, "USB Audio Device")
                                           .String(26, "Talvex Electronics Inc.")
                                           .Word(42, 0x1478)
                                           // the default options with the Misc page's "synchronize"
                                           .Word(43, 0x7A3A)
                                           .Bytes();
    EXPECT_EQ(expected, sim::EepromImage(id));

    Stop();
    ASSERT_TRUE(ConnectToDefaultDevice());
    EXPECT_TRUE(TakeAsked().empty());
    EXPECT_EQ("1E5A", Text(UsbPage(), IDC_USB_VID));
    EXPECT_EQ("0A10", Text(UsbPage(), IDC_USB_PID));
}

TEST_F(EndToEndTest, AnEepromCopiedToAFileAndBackIsRestoredByteForByte)
{
    // A header without the mark of a save by this tool, and bits no page
    // knows in the options and the audio word: all travel through the file untouched.
    std::vector<BYTE> original = sim::SampleImage(kVid, kPid, "BACKUP-0001");
    sim::PutImageWord(original, EEPROM_HEADER, 0x6707);
    sim::PutImageWord(original, EEPROM_OPTIONS, 0x7F6B);
    sim::PutImageWord(original, EEPROM_AUDIO_OPTIONS, 0xA5F5);
    const int id = ConnectToNewDevice(original);
    TakeAsked();
    const std::string path = m_folder.Path("backup.bin");

    m_questions->Answer(IDOK, path);
    Click(IDC_EEPROM_TO_FILE);
    EXPECT_EQ(std::vector<std::string>{kEepromToFileText}, TakeAsked());
    EXPECT_EQ(original, ReadFileBytes(path));

    // A second copy whose read fails leaves the first one as it was.
    FailNextImageRead();
    m_questions->Answer(IDOK, path);
    Click(IDC_EEPROM_TO_FILE);
    EXPECT_EQ(std::vector<std::string>{"Fail to read EEPROM"}, TakeAsked());
    EXPECT_EQ(original, ReadFileBytes(path));

    Click(IDC_ERASE);
    EXPECT_EQ(std::vector<std::string>{kErasedText}, TakeAsked());

    // Cancelling the file choice neither reads the file nor writes the chip.
    sim::ClearIoctlLog();
    m_questions->Answer(IDCANCEL);
    Click(IDC_FILE_TO_EEPROM);
    EXPECT_TRUE(TakeAsked().empty());
    EXPECT_TRUE(sim::VendorRequests().empty());
    EXPECT_EQ(std::vector<BYTE>(EEPROM_IMAGE_SIZE, 0), sim::EepromImage(id));

    m_questions->Answer(IDOK, path);
    Click(IDC_FILE_TO_EEPROM);
    EXPECT_EQ(std::vector<std::string>{kFileToEepromText}, TakeAsked());
    EXPECT_EQ(original, sim::EepromImage(id));

    Stop();
    Replug(id);
    ASSERT_TRUE(ConnectToDefaultDevice());
    EXPECT_TRUE(TakeAsked().empty());
    EXPECT_EQ("BACKUP-0001", Text(UsbPage(), IDC_USB_SERIAL));
}
