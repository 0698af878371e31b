// Save EEPROM over many random images: a save that nobody asked to change
// anything must keep every bit the pages do not own, give back the switches
// they show as loaded, mark the header, and saving what was saved must change
// nothing further.
#include "ConfigPageFixture.h"
#include "EepromCommandTexts.h"

#include <random>

namespace {

constexpr unsigned kSeed = 20261214;
constexpr int kImages = 200;
// Reading a saved image back costs a whole refresh; a sample of them shows
// that what was saved loads and saves again unchanged.
constexpr int kReadBackEvery = 4;

WORD Word(const std::vector<BYTE>& image, int index)
{
    return static_cast<WORD>(image[index * 2] | (image[index * 2 + 1] << 8));
}

// Random images as a chip may hold them: a valid header, well-formed strings
// of any length the fields take, random option and volume words.
class CImageMaker {
public:
    explicit CImageMaker(unsigned seed) : m_random(seed) {}

    std::vector<BYTE> Make()
    {
        std::vector<BYTE> image(EEPROM_IMAGE_SIZE, 0);
        sim::PutImageWord(image, EEPROM_HEADER, static_cast<WORD>(EEPROM_SIGNATURE | Below(16)));
        // Nonzero IDs: a zero one is replaced by the connection's, by design.
        sim::PutImageWord(image, EEPROM_VID, static_cast<WORD>(1 + Below(0xFFFF)));
        sim::PutImageWord(image, EEPROM_PID, static_cast<WORD>(1 + Below(0xFFFF)));
        // An empty serial is allowed; an empty product or manufacturer would be
        // replaced by the page's default, so they hold at least one character.
        PutString(image, EEPROM_SERIAL_OFFSET, EEPROM_SERIAL_SIZE, Below(EEPROM_SERIAL_MAX_CHARS + 1));
        PutString(image, EEPROM_PRODUCT_OFFSET, EEPROM_PRODUCT_SIZE, 1 + Below(EEPROM_PRODUCT_SIZE - 1));
        PutString(image, EEPROM_MANUFACTURER_OFFSET, EEPROM_MANUFACTURER_SIZE, 1 + Below(EEPROM_MANUFACTURER_SIZE - 1));
        sim::PutImageWord(image, EEPROM_VOLUME_CTRL, RandomWord());
        sim::PutImageWord(image, EEPROM_OPTIONS, RandomWord());
        for (int w = EEPROM_PLAYBACK_MIN; w <= EEPROM_MICAA_MAX; ++w) sim::PutImageWord(image, w, RangeWord());
        sim::PutImageWord(image, EEPROM_AUDIO_OPTIONS, RandomWord());
        return image;
    }

    BYTE RandomByte() { return static_cast<BYTE>(Below(256)); }

private:
    unsigned Below(unsigned n) { return static_cast<unsigned>(m_random() % n); }
    WORD RandomWord() { return static_cast<WORD>(Below(0x10000)); }

    // Mostly whole dB the lists may or may not offer, now and then any word.
    WORD RangeWord()
    {
        if (Below(4) == 0) return RandomWord();
        const int dB = static_cast<int>(Below(70)) - 42;
        return static_cast<WORD>(dB * 256);
    }

    void PutString(std::vector<BYTE>& image, int offset, int size, unsigned chars)
    {
        std::string text;
        for (unsigned i = 0; i < chars; ++i) text += static_cast<char>(' ' + Below(95));  // printable ASCII
        sim::PutImageString(image, offset, size, text.c_str());
    }

    std::mt19937 m_random;
};

// What the pages and the save may change in an image: word index -> mask.
std::map<int, WORD> OwnedBits(const std::vector<BYTE>& image)
{
    std::map<int, WORD> owned = {
        {EEPROM_HEADER, 0x000F},                                                  // string bits, the saved mark
        {EEPROM_VOLUME_CTRL, 0xFFFF},                                             // the Volume page's alone
        {EEPROM_OPTIONS, static_cast<WORD>(~OPT_RESERVED_BITS)},                  // all but bits 6, 8, 10
        {EEPROM_AUDIO_OPTIONS, AUDIO_MISC_PAGE_BITS},                             // bits 0-3
    };
    // The range words of a group belong to the page only while the group is on.
    const WORD volumeCtrl = Word(image, EEPROM_VOLUME_CTRL);
    const struct {
        WORD bit;
        int minWord;
    } groups[] = {
        {VOLCTRL_PLAYBACK_RANGE, EEPROM_PLAYBACK_MIN},
        {VOLCTRL_MIC_RANGE, EEPROM_MIC_MIN},
        {VOLCTRL_MICAA_RANGE, EEPROM_MICAA_MIN},
    };
    for (const auto& g : groups) {
        if (volumeCtrl & g.bit) owned[g.minWord] = owned[g.minWord + 1] = 0xFFFF;
    }
    return owned;
}

// What an untouched save must give every image, whatever the pages' layout:
// the switches the pages show come back as they were loaded (word 43 bits 0-10,
// word 50 bits 1-3), the header's string bits tell which strings the saved
// image holds, and the header carries the marks every save sets.
void ExpectSavedAsLoaded(const std::vector<WORD>& loaded, const std::vector<BYTE>& saved)
{
    constexpr WORD kOptionSwitches = 0x07FF;
    constexpr WORD kAudioSwitches = AUDIO_I2S_OUT_OFF | AUDIO_I2S_NO_BOND | AUDIO_GAME_VOLUME;
    EXPECT_EQ(loaded[EEPROM_OPTIONS] & kOptionSwitches, Word(saved, EEPROM_OPTIONS) & kOptionSwitches)
        << std::hex << "word 43: loaded 0x" << loaded[EEPROM_OPTIONS] << ", saved 0x" << Word(saved, EEPROM_OPTIONS);
    EXPECT_EQ(loaded[EEPROM_AUDIO_OPTIONS] & kAudioSwitches, Word(saved, EEPROM_AUDIO_OPTIONS) & kAudioSwitches)
        << std::hex << "word 50: loaded 0x" << loaded[EEPROM_AUDIO_OPTIONS] << ", saved 0x"
        << Word(saved, EEPROM_AUDIO_OPTIONS);

    const WORD header = Word(saved, EEPROM_HEADER);
    EXPECT_EQ(EEPROM_HEADER_SAVE_BITS, header & EEPROM_HEADER_SAVE_BITS) << std::hex << "header 0x" << header;
    const struct {
        WORD bit;
        int offset, size;
    } strings[] = {
        {HDR_HAS_PRODUCT, EEPROM_PRODUCT_OFFSET, EEPROM_PRODUCT_SIZE},
        {HDR_HAS_SERIAL, EEPROM_SERIAL_OFFSET, EEPROM_SERIAL_SIZE},
        {HDR_HAS_MANUFACTURER, EEPROM_MANUFACTURER_OFFSET, EEPROM_MANUFACTURER_SIZE},
    };
    for (const auto& str : strings) {
        CString text;
        CEepromImage::DescriptorToString(text, saved.data() + str.offset, str.size);
        EXPECT_EQ(!text.IsEmpty(), (header & str.bit) != 0) << std::hex << "header 0x" << header << ", bit 0x"
                                                             << str.bit << ", string \"" << text.GetString() << '"';
    }
}

} // namespace

class SavePropertyTest : public ConfigPageTest {
protected:
    std::vector<WORD> EepromWords() const
    {
        const std::vector<BYTE> bytes = sim::EepromImage(m_device);
        std::vector<WORD> words(EEPROM_WORD_COUNT);
        for (int i = 0; i < EEPROM_WORD_COUNT; ++i) words[i] = Word(bytes, i);
        return words;
    }

    void Save()
    {
        m_questions->Clear();
        Click(IDC_SAVE_EEPROM);
        EXPECT_EQ(std::vector<std::string>{kSavedText}, Asked());
    }

    int m_device = -1;
};

TEST_F(SavePropertyTest, SavingUntouchedPagesKeepsForeignBitsAndSavingAgainChangesNothing)
{
    CImageMaker maker(kSeed);
    m_device = AddDevice();
    OpenMainDialog();
    ASSERT_TRUE(ConnectToDefaultDevice());

    for (int n = 0; n < kImages && !HasFailure(); ++n) {
        const std::vector<BYTE> image = maker.Make();
        sim::SetEepromImage(m_device, image);
        sim::Device(m_device).chip.reg1A = maker.RandomByte();
        sim::Device(m_device).chip.reg20 = maker.RandomByte();
        SCOPED_TRACE(testing::Message() << "image " << n << std::hex << ", registers 0x"
                                        << int(sim::Device(m_device).chip.reg1A) << ", 0x"
                                        << int(sim::Device(m_device).chip.reg20));
        m_questions->Clear();
        Click(IDC_REFRESH);
        ASSERT_TRUE(Dialog().m_bConnected);
        ASSERT_FALSE(g_EepromImage.IsEmpty());
        std::vector<WORD> before(EEPROM_WORD_COUNT);
        for (int i = 0; i < EEPROM_WORD_COUNT; ++i) before[i] = Word(image, i);

        Save();
        const std::vector<WORD> saved = EepromWords();
        ASSERT_EQ(ImageWords(), saved);
        ExpectOnlyOwnedBitsChanged(before, OwnedBits(image));
        ExpectSavedAsLoaded(before, sim::EepromImage(m_device));

        // Again, as it stands, and now and then after reading back what was saved.
        Save();
        EXPECT_EQ(saved, EepromWords());
        if (n % kReadBackEvery == 0) {
            m_questions->Clear();
            Click(IDC_REFRESH);
            Save();
            EXPECT_EQ(saved, EepromWords());
        }
    }
}
