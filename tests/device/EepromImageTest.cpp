// The process-wide image object against a simulated chip.
#include "DeviceFixture.h"

#include "device/config/EepromImage.h"
#include "tests/common/ModalScript.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Stores the low byte first at byte 2 * index, the same byte-offset rule as EEPROM_VOLUME_CTRL * 2
// in the layout test.
void PutWord(Bytes& image, int index, WORD value)
{
    image[2 * index] = LOBYTE(value);
    image[2 * index + 1] = HIBYTE(value);
}

// The image the model holds when the EEPROM has no valid header.
Bytes DefaultImage()
{
    // Only the header, volume-control and options words carry defaults; all other bytes are zero.
    Bytes image(EEPROM_IMAGE_SIZE, 0);
    PutWord(image, EEPROM_HEADER, EEPROM_DEFAULT_HEADER);
    PutWord(image, EEPROM_VOLUME_CTRL, EEPROM_DEFAULT_VOLUME_CTRL);
    PutWord(image, EEPROM_OPTIONS, EEPROM_DEFAULT_OPTIONS);
    return image;
}

// A configured image: every word distinct, so a misplaced word shows.
Bytes ConfiguredImage()
{
    Bytes image(EEPROM_IMAGE_SIZE);
    for (int i = 0; i < EEPROM_WORD_COUNT; ++i)
        PutWord(image, i, static_cast<WORD>(0x1100 + i));
    PutWord(image, EEPROM_HEADER, 0x670F);
    return image;
}

// The image object is a global, so SetUp and TearDown replace it with a freshly constructed one.
// Otherwise the empty flag, topology, capabilities and words would carry from one test to the
// next.
class EepromImageTest : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        g_EepromImage = CEepromImage();
    }
    void TearDown() override
    {
        g_EepromImage = CEepromImage();
        DeviceTest::TearDown();
    }

    static Bytes ImageWords()
    {
        // Reads all EEPROM_WORD_COUNT words into a byte vector of image size, so the result
        // compares byte for byte with images built by PutWord.
        Bytes words(EEPROM_IMAGE_SIZE);
        EXPECT_TRUE(g_EepromImage.GetWords(0, EEPROM_WORD_COUNT, words.data()));
        return words;
    }

    // The texts shown, each in a plain OK box (the program's name as its title).
    void ExpectBoxes(const std::vector<std::string>& texts)
    {
        // Both the order and the count of texts must match, and each box must be a plain MB_OK.
        EXPECT_EQ(texts, m_boxes.Texts());
        for (const mfc::ModalQuestion& q : m_boxes.Questions())
            EXPECT_EQ(static_cast<UINT>(MB_OK), q.type) << q.text;
    }

    // Stays -1 until AttachDevice assigns a device.
    int m_device = -1;
    mfc::ModalScript m_boxes;
};

// ---------------------------------------------------------------- ReadChipConfig

TEST_F(EepromImageTest, TopologyAndCapabilitiesFollowTheRegisters)
{
    const struct {
        // a and b are the values placed in registers 0x1A and 0x20. One mode can come from several
        // pairs (Speaker from 0x13/0x03 and from 0x01/0x01), and the two capability flags vary
        // independently of the mode.
        BYTE a, b;
        TopologyMode mode;
        const char* name;
        BOOL i2s, stereoAdc;
    } cases[] = {
        {0x08, 0x00, TOPOLOGY_STEREO_MIC, "Stereo Microphone", TRUE, FALSE},
        {0x13, 0x03, TOPOLOGY_SPEAKER, "Speaker", TRUE, TRUE},
        {0x10, 0x01, TOPOLOGY_HEADSET_MIXER, "Headset with Mixer", FALSE, FALSE},
        {0x11, 0x00, TOPOLOGY_MONO_MIC_SELECTOR, "Mono Microphone with Selector", FALSE, FALSE},
        {0x01, 0x00, TOPOLOGY_MONO_MIC, "Mono Microphone", FALSE, FALSE},
        {0x10, 0x00, TOPOLOGY_STEREO_MIC_SELECTOR, "Stereo Microphone with Selector", FALSE, FALSE},
        {0x00, 0x01, TOPOLOGY_HEADSET, "Headset", FALSE, FALSE},
        {0x01, 0x01, TOPOLOGY_SPEAKER, "Speaker", FALSE, FALSE},
        {0x02, 0x02, TOPOLOGY_STEREO_MIC, "Stereo Microphone", TRUE, TRUE},   // the second I2S combination
        {0x18, 0x02, TOPOLOGY_STEREO_MIC_SELECTOR, "Stereo Microphone with Selector", FALSE, FALSE},
    };
    // One device serves all cases, so each read must replace the previous result rather than merge
    // with it.
    m_device = AttachDevice();
    for (const auto& c : cases) {
        sim::Device(m_device).chip.reg1A = c.a;
        sim::Device(m_device).chip.reg20 = c.b;
        SCOPED_TRACE(testing::Message() << std::hex << "A = 0x" << int(c.a) << ", B = 0x" << int(c.b));
        EXPECT_TRUE(g_EepromImage.ReadChipConfig());
        EXPECT_EQ(c.mode, g_EepromImage.GetTopologyMode());
        // The name table is indexed by the mode value, so mode order and name order must agree.
        EXPECT_STREQ(c.name, g_TopologyNames[g_EepromImage.GetTopologyMode()]);
        EXPECT_EQ(c.i2s, g_EepromImage.HasI2s());
        EXPECT_EQ(c.stereoAdc, g_EepromImage.HasStereoAdc());
    }
}

TEST_F(EepromImageTest, ReadChipConfigReadsOneByteOfEachRegister)
{
    m_device = AttachDevice();
    ASSERT_TRUE(g_EepromImage.ReadChipConfig());
    const std::vector<sim::IoctlRecord> requests = sim::VendorRequests();
    // Exactly two requests, register 0x1A then 0x20, each one byte long with direction 0.
    ASSERT_EQ(2u, requests.size());
    const WORD registers[] = {0x1A, 0x20};
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(registers[i], requests[i].wValue);
        EXPECT_EQ(1, requests[i].wLength);
        EXPECT_EQ(0, requests[i].bDirection);
    }
}

// A failed register read forgets the topology but keeps the capabilities of the last good read.
TEST_F(EepromImageTest, FailedRegisterReadLeavesNoTopology)
{
    m_device = AttachDevice();
    WORD failing = 0;
    // Only non-EEPROM requests (eepromWord < 0) whose wValue equals the captured register are
    // failed; failing = 0 turns the filter off.
    sim::FailRequests([&failing](const sim::IoctlRecord& r, int eepromWord) {
        return eepromWord < 0 && r.wValue == failing;
    });
    for (WORD reg : {0x1A, 0x20}) {
        SCOPED_TRACE(testing::Message() << "register 0x" << std::hex << reg);
        failing = 0;
        // A good read of 0x13/0x03 sets both capabilities TRUE. The failing read of 0x10/0x01, a
        // pair that reads as both FALSE, must then leave them TRUE while the topology drops to
        // NONE. This also holds when only register 0x20 fails after 0x1A was read.
        sim::Device(m_device).chip.reg1A = 0x13;
        sim::Device(m_device).chip.reg20 = 0x03;
        ASSERT_TRUE(g_EepromImage.ReadChipConfig());

        failing = reg;
        sim::Device(m_device).chip.reg1A = 0x10;
        sim::Device(m_device).chip.reg20 = 0x01;
        EXPECT_FALSE(g_EepromImage.ReadChipConfig());
        EXPECT_EQ(TOPOLOGY_NONE, g_EepromImage.GetTopologyMode());
        EXPECT_TRUE(g_EepromImage.HasI2s());
        EXPECT_TRUE(g_EepromImage.HasStereoAdc());
    }
}

TEST_F(EepromImageTest, ReadChipConfigWithoutDeviceLeavesNoTopology)
{
    // Without an attached device the call returns FALSE before any request is sent.
    EXPECT_FALSE(g_EepromImage.ReadChipConfig());
    EXPECT_EQ(TOPOLOGY_NONE, g_EepromImage.GetTopologyMode());
    EXPECT_TRUE(sim::VendorRequests().empty());
}

// ---------------------------------------------------------------- LoadFromDevice

TEST_F(EepromImageTest, LoadsAValidImage)
{
    m_device = AttachDevice();
    sim::SetEepromImage(m_device, ConfiguredImage());
    EXPECT_TRUE(g_EepromImage.LoadFromDevice());
    EXPECT_EQ(ConfiguredImage(), ImageWords());
    EXPECT_FALSE(g_EepromImage.IsEmpty());
    ExpectBoxes({});
}

TEST_F(EepromImageTest, ImageWithoutSignatureLoadsAsEmptyDefaults)
{
    // Every header here lies outside 0x6700–0x670F.
    const WORD headers[] = {0x0000, 0xFFFF, 0x6710, 0x0005};
    m_device = AttachDevice();
    for (WORD header : headers) {
        Bytes image = ConfiguredImage();
        PutWord(image, EEPROM_HEADER, header);
        sim::SetEepromImage(m_device, image);
        ASSERT_TRUE(g_EepromImage.LoadFromDevice());  // a complete load first: the flag must be set again
        // Clearing the boxes and the log leaves only the second load's effects to check.
        m_boxes.Clear();
        sim::ClearIoctlLog();

        SCOPED_TRACE(testing::Message() << "header 0x" << std::hex << header);
        EXPECT_TRUE(g_EepromImage.LoadFromDevice());
        EXPECT_EQ(DefaultImage(), ImageWords());
        EXPECT_TRUE(g_EepromImage.IsEmpty());
        ExpectBoxes({"EEPROM Empty"});
        // Only the two header words were read.
        EXPECT_EQ(2 * 2u, sim::VendorRequests().size());
    }
}

TEST_F(EepromImageTest, ChipWithoutEepromAccessFailsTheHeaderRead)
{
    // On this chip type the load fails without any vendor request. A fresh object holds all-zero
    // words, so getting DefaultImage back shows the failed load still installs the defaults.
    m_device = AttachDevice(CHIP_QXA512);
    sim::SetEepromImage(m_device, ConfiguredImage());
    EXPECT_FALSE(g_EepromImage.LoadFromDevice());
    ExpectBoxes({"Fail to read EEPROM header"});
    EXPECT_EQ(DefaultImage(), ImageWords());
    EXPECT_TRUE(sim::VendorRequests().empty());
}

// The transfer reports only its last word, so a failed word 0 reads as header 0.
TEST_F(EepromImageTest, HeaderReadWhoseFirstWordFailsLooksEmpty)
{
    m_device = AttachDevice();
    sim::SetEepromImage(m_device, ConfiguredImage());
    sim::FailEepromRead(0);
    // The load still returns TRUE and takes the empty path, with the defaults in memory.
    EXPECT_TRUE(g_EepromImage.LoadFromDevice());
    ExpectBoxes({"EEPROM Empty"});
    EXPECT_TRUE(g_EepromImage.IsEmpty());
    EXPECT_EQ(DefaultImage(), ImageWords());
}

TEST_F(EepromImageTest, HeaderReadFailureAfterACompleteLoadKeepsTheFlag)
{
    m_device = AttachDevice();
    sim::SetEepromImage(m_device, ConfiguredImage());
    ASSERT_TRUE(g_EepromImage.LoadFromDevice());
    // The first load cleared the empty flag. A header-word failure then returns FALSE and resets
    // the words to defaults but leaves the flag FALSE.
    sim::FailEepromRead(1);

    EXPECT_FALSE(g_EepromImage.LoadFromDevice());
    ExpectBoxes({"Fail to read EEPROM header"});
    EXPECT_FALSE(g_EepromImage.IsEmpty());
    EXPECT_EQ(DefaultImage(), ImageWords());
}

// Words whose read failed keep the defaults; the others arrive.
TEST_F(EepromImageTest, FailedFullReadKeepsDefaultsWhereWordsFailed)
{
    m_device = AttachDevice();
    const Bytes chip = ConfiguredImage();
    sim::SetEepromImage(m_device, chip);
    // The header is valid, so the full read runs. Only the options and audio-options words fail,
    // and in the expected image those revert to EEPROM_DEFAULT_OPTIONS and 0.
    sim::FailEepromRead(EEPROM_OPTIONS);
    sim::FailEepromRead(EEPROM_AUDIO_OPTIONS);

    EXPECT_FALSE(g_EepromImage.LoadFromDevice());
    ExpectBoxes({"Fail to read EEPROM"});
    EXPECT_TRUE(g_EepromImage.IsEmpty()) << "a failed load leaves the flag as it was";
    Bytes expected = chip;
    PutWord(expected, EEPROM_OPTIONS, EEPROM_DEFAULT_OPTIONS);
    PutWord(expected, EEPROM_AUDIO_OPTIONS, 0);
    EXPECT_EQ(expected, ImageWords());
}

// ---------------------------------------------------------------- SaveToDevice

TEST_F(EepromImageTest, SavingTheDefaultImageWritesTheSavedHeader)
{
    m_device = AttachDevice();
    // An all-0xFF chip has header 0xFFFF, so the load installs the empty defaults.
    sim::SetEepromImage(m_device, Bytes(EEPROM_IMAGE_SIZE, 0xFF));
    ASSERT_TRUE(g_EepromImage.LoadFromDevice());
    ASSERT_TRUE(g_EepromImage.IsEmpty());
    sim::ClearIoctlLog();

    EXPECT_TRUE(g_EepromImage.SaveToDevice());
    Bytes expected = DefaultImage();
    PutWord(expected, EEPROM_HEADER, 0x670D);
    EXPECT_EQ(expected, sim::EepromImage(m_device));
    EXPECT_EQ(expected, ImageWords());
    EXPECT_TRUE(g_EepromImage.IsEmpty()) << "saving does not change the flag";
    // Saving issues one vendor request per word, 51 in all.
    EXPECT_EQ(static_cast<size_t>(EEPROM_WORD_COUNT), sim::VendorRequests().size());
}

TEST_F(EepromImageTest, SavingKeepsAValidHeaderAndItsStringBits)
{
    m_device = AttachDevice();
    Bytes image = ConfiguredImage();
    // Saving 0x6702 writes 0x670A: the loaded header keeps its low bits and gains the save bits,
    // and every other word is written unchanged.
    PutWord(image, EEPROM_HEADER, 0x6702);
    sim::SetEepromImage(m_device, image);
    ASSERT_TRUE(g_EepromImage.LoadFromDevice());

    EXPECT_TRUE(g_EepromImage.SaveToDevice());
    PutWord(image, EEPROM_HEADER, 0x670A);
    EXPECT_EQ(image, sim::EepromImage(m_device));
}

TEST_F(EepromImageTest, FailedSaveStillMarksTheHeaderInMemory)
{
    m_device = AttachDevice();
    // Failing the last word's write makes the save return FALSE. The fresh object's header word
    // was 0, yet afterwards it holds exactly the save bits.
    sim::FailEepromWrite(EEPROM_WORD_COUNT - 1);
    EXPECT_FALSE(g_EepromImage.SaveToDevice());
    WORD header = 0;
    ASSERT_TRUE(g_EepromImage.GetWords(EEPROM_HEADER, 1, &header));
    EXPECT_EQ(EEPROM_HEADER_SAVE_BITS, header);

    // With the chip type set to CHIP_QXA512, saving also returns FALSE.
    g_nChipType = CHIP_QXA512;
    EXPECT_FALSE(g_EepromImage.SaveToDevice());
}

// ---------------------------------------------------------------- words, flags, start values

TEST_F(EepromImageTest, WordCopiesStayInsideTheImage)
{
    // Accepted cases need count ≥ 1 and index + count ≤ 51: 50+1, 0+51 and 42+8 pass. Count 0,
    // index 51, 50+2, 40+20, 0+52 and 255/255 are refused.
    const struct {
        BYTE index, count;
        bool ok;
    } cases[] = {
        {50, 1, true}, {0, 51, true}, {42, 8, true},
        {50, 2, false}, {40, 20, false}, {0, 0, false}, {51, 1, false}, {255, 255, false}, {0, 52, false},
    };
    WORD image[EEPROM_WORD_COUNT];
    for (int i = 0; i < EEPROM_WORD_COUNT; ++i)
        image[i] = static_cast<WORD>(0xA000 + i);
    for (const auto& c : cases) {
        g_EepromImage = CEepromImage();
        SCOPED_TRACE(testing::Message() << "index " << int(c.index) << ", count " << int(c.count));
        // With 256 words, buffer + index stays inside the array even for index 255.
        WORD buffer[256];
        memcpy(buffer, image, sizeof(image));
        EXPECT_EQ(c.ok, g_EepromImage.SetWords(c.index, c.count, buffer + c.index) != FALSE);

        // A refused SetWords must leave the fresh all-zero image untouched. An accepted one places
        // exactly count words starting at index.
        std::vector<WORD> expected(EEPROM_WORD_COUNT, 0);
        if (c.ok)
            std::copy(image + c.index, image + c.index + c.count, expected.begin() + c.index);
        std::vector<WORD> held(EEPROM_WORD_COUNT);
        ASSERT_TRUE(g_EepromImage.GetWords(0, EEPROM_WORD_COUNT, held.data()));
        EXPECT_EQ(expected, held);

        // out is prefilled with 0x5555. A refused GetWords writes nothing, and an accepted one
        // writes only its first count entries.
        std::vector<WORD> out(256, 0x5555);
        EXPECT_EQ(c.ok, g_EepromImage.GetWords(c.index, c.count, out.data()) != FALSE);
        for (int i = 0; i < 256; ++i) {
            const bool copied = c.ok && i < c.count;
            EXPECT_EQ(copied ? image[c.index + i] : 0x5555, out[i]) << "word " << i;
        }
    }
    EXPECT_FALSE(g_EepromImage.GetWords(0, 1, nullptr));
    EXPECT_FALSE(g_EepromImage.SetWords(0, 1, nullptr));
}

TEST_F(EepromImageTest, StartValuesAndMarkEmpty)
{
    // A fresh object is empty, reports I2S but no stereo ADC, has no topology and holds all-zero
    // words.
    EXPECT_TRUE(g_EepromImage.IsEmpty());
    EXPECT_TRUE(g_EepromImage.HasI2s());
    EXPECT_FALSE(g_EepromImage.HasStereoAdc());
    EXPECT_EQ(TOPOLOGY_NONE, g_EepromImage.GetTopologyMode());
    EXPECT_EQ(Bytes(EEPROM_IMAGE_SIZE, 0), ImageWords());

    m_device = AttachDevice();
    sim::SetEepromImage(m_device, ConfiguredImage());
    ASSERT_TRUE(g_EepromImage.LoadFromDevice());
    ASSERT_FALSE(g_EepromImage.IsEmpty());
    // MarkEmpty only sets the flag; the loaded words stay as they were.
    g_EepromImage.MarkEmpty();
    EXPECT_TRUE(g_EepromImage.IsEmpty());
    EXPECT_EQ(ConfiguredImage(), ImageWords()) << "marking empty keeps the words";
}

}  // namespace
