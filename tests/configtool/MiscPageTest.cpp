/*
 * Drives the Misc page through the main dialog against simulated chips and checks it at four
 * points: the defaults before and after an empty image, how the options word and the audio options
 * word map to its controls, and that a save changes only the page's own bits. It also checks how
 * the two chip values passed to ConnectTo name the topology, disable controls and show or hide the
 * I2S group. Table-driven tests call StartOver before each case so that no case inherits dialog or
 * image state. SaveToImage is called on the page object directly, so results are read from the
 * held image, not from the chip.
 */
#include "ConfigPageFixture.h"

#include <set>

#include "configtool/MiscPage.h"

namespace {

// ClickAnswering expects exactly this text, asked with MB_OKCANCEL, whenever the Reset button is
// clicked.
const char kResetQuestion[] = "All changes for Misc Config before save will be discarded !!!";

// Every control the topology may disable, and the ones it never does.
const int kEnablable[] = {IDC_MISC_DAC_TERMINAL, IDC_MISC_ADC_PROPERTY, IDC_MISC_ADC_SYNC, IDC_MISC_MIC_HPF,
                          IDC_MISC_MIC_PLL,      IDC_MISC_MIC_BOOST,    IDC_MISC_GAME_VOLUME, IDC_MISC_I2S_NO_BOND,
                          IDC_MISC_I2S_OUT,      IDC_MISC_TOTAL_POWER};

// This page's bits of the two words it stores.
const std::map<int, WORD> kOwnedBits = {{EEPROM_OPTIONS, 0x00BC}, {EEPROM_AUDIO_OPTIONS, 0x000F}};

} // namespace

class MiscPageTest : public ConfigPageTest {
protected:
    // Gives direct access to the page object, so tests can store its controls into the held image
    // without the dialog's save command.
    CMiscPage& Page() { return Dialog().m_pageMisc; }

    // Only the controls in kEnablable are checked; each must be enabled unless it is in the given
    // set.
    void ExpectEnabledExcept(const std::set<int>& disabled)
    {
        for (int id : kEnablable) EXPECT_EQ(disabled.count(id) == 0, IsEnabled(MiscPage(), id)) << "control " << id;
    }
    // The group box and the I2S out box appear or vanish together. ADC sync is always shown, and
    // game volume and total power are always hidden, whatever the topology.
    void ExpectI2sShown(bool shown)
    {
        EXPECT_EQ(shown, IsShown(MiscPage(), IDC_MISC_OTHER_GROUP));
        EXPECT_EQ(shown, IsShown(MiscPage(), IDC_MISC_I2S_OUT));
        // The rest of the group keeps its own visibility.
        EXPECT_TRUE(IsShown(MiscPage(), IDC_MISC_ADC_SYNC));
        EXPECT_FALSE(IsShown(MiscPage(), IDC_MISC_GAME_VOLUME));
        EXPECT_FALSE(IsShown(MiscPage(), IDC_MISC_TOTAL_POWER));
    }
    // The I2S out box is checked by default although its bit is 0, because the box shows the
    // inverse of that bit.
    void ExpectDefaultsShown()
    {
        EXPECT_EQ("Speaker", Selected(MiscPage(), IDC_MISC_DAC_TERMINAL));
        EXPECT_EQ("Mono ADC", Selected(MiscPage(), IDC_MISC_ADC_PROPERTY));
        EXPECT_EQ("synchronize", Selected(MiscPage(), IDC_MISC_ADC_SYNC));
        EXPECT_TRUE(Checked(MiscPage(), IDC_MISC_MIC_HPF));
        EXPECT_FALSE(Checked(MiscPage(), IDC_MISC_MIC_PLL));
        EXPECT_TRUE(Checked(MiscPage(), IDC_MISC_MIC_BOOST));
        EXPECT_TRUE(Checked(MiscPage(), IDC_MISC_I2S_OUT));
        EXPECT_FALSE(Checked(MiscPage(), IDC_MISC_I2S_NO_BOND));
        EXPECT_FALSE(Checked(MiscPage(), IDC_MISC_GAME_VOLUME));
        EXPECT_FALSE(Checked(MiscPage(), IDC_MISC_TOTAL_POWER));
    }
};

TEST_F(MiscPageTest, BeforeAnyConnectShowsTheDefaultsWithEverythingEnabled)
{
    OpenMainDialog();
    ExpectDefaultsShown();
    // No topology has been read yet, so the topology text is empty and nothing is disabled.
    EXPECT_EQ("", Text(MiscPage(), IDC_MISC_TOPOLOGY));
    ExpectEnabledExcept({});
    ExpectI2sShown(true);
    const struct {
        int id;
        std::vector<std::string> items;
    } lists[] = {
        {IDC_MISC_DAC_TERMINAL, {"Speaker", "Headset"}},
        {IDC_MISC_ADC_PROPERTY, {"Mono ADC", "Stereo ADC"}},
        {IDC_MISC_ADC_SYNC, {"asynchronize", "synchronize"}},
    };
    for (const auto& list : lists) {
        // ASSERT rather than EXPECT, so the item loop never asks for an index past the end of a
        // shorter list.
        ASSERT_EQ(static_cast<LRESULT>(list.items.size()), ::SendDlgItemMessageA(MiscPage(), list.id, CB_GETCOUNT, 0, 0));
        for (size_t i = 0; i < list.items.size(); ++i) {
            char text[64] = {};
            ::SendDlgItemMessageA(MiscPage(), list.id, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            EXPECT_EQ(list.items[i], text) << "combo box " << list.id << ", item " << i;
        }
    }
}

// A headset chip with stereo ADC disables nothing, so the shown values are the page's own.
TEST_F(MiscPageTest, EmptyEepromShowsTheDefaultsAndStoresThem)
{
    OpenMainDialog();
    // These controls are changed before connecting, so the checks below show that loading the
    // empty image replaced them with the defaults.
    Select(MiscPage(), IDC_MISC_DAC_TERMINAL, 1);
    SetChecked(MiscPage(), IDC_MISC_MIC_BOOST, false);
    // 0x02, 0x03 is the "Headset" row of the topology table, which disables nothing.
    ConnectTo(ErasedImage(), 0x02, 0x03);

    ExpectDefaultsShown();
    Page().SaveToImage();
    // Word 43 bits 2, 3, 4, 5, 7 as 0, 1, 1, 1, 0; word 50 bits 0-3 as 0.
    EXPECT_EQ(0x0038, ImageWord(EEPROM_OPTIONS) & 0x00BC);
    EXPECT_EQ(0x0000, ImageWord(EEPROM_AUDIO_OPTIONS) & 0x000F);
}

TEST_F(MiscPageTest, LoadShowsTheImageBits)
{
    const struct {
        WORD options, audio;
        const char *dac, *adc, *sync;
        bool hpf, boost, i2sOut, noBond, game, power;
    } cases[] = {
        {0x0000, 0x0000, "Speaker", "Mono ADC", "asynchronize", false, false, true, false, false, false},
        {0x00BC, 0x000D, "Headset", "Stereo ADC", "synchronize", true, true, true, true, true, true},
        {0xFF43, 0xFFF2, "Speaker", "Mono ADC", "asynchronize", false, false, false, false, false, false},
        {0x0024, 0x0003, "Headset", "Stereo ADC", "asynchronize", true, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "options 0x" << c.options << ", audio 0x" << c.audio);
        StartOver();
        ConnectTo(ImageWith({{EEPROM_OPTIONS, c.options}, {EEPROM_AUDIO_OPTIONS, c.audio}}), 0x02, 0x03);
        EXPECT_EQ(c.dac, Selected(MiscPage(), IDC_MISC_DAC_TERMINAL));
        EXPECT_EQ(c.adc, Selected(MiscPage(), IDC_MISC_ADC_PROPERTY));
        EXPECT_EQ(c.sync, Selected(MiscPage(), IDC_MISC_ADC_SYNC));
        EXPECT_EQ(c.hpf, Checked(MiscPage(), IDC_MISC_MIC_HPF));
        EXPECT_EQ(c.boost, Checked(MiscPage(), IDC_MISC_MIC_BOOST));
        EXPECT_EQ(c.i2sOut, Checked(MiscPage(), IDC_MISC_I2S_OUT));
        EXPECT_EQ(c.noBond, Checked(MiscPage(), IDC_MISC_I2S_NO_BOND));
        EXPECT_EQ(c.game, Checked(MiscPage(), IDC_MISC_GAME_VOLUME));
        EXPECT_EQ(c.power, Checked(MiscPage(), IDC_MISC_TOTAL_POWER));
    }
}

// Everything that is not this page's (the USB and Volume pages' bits, bits 6,
// 8 and 10 of word 43, bits 4-15 of word 50) survives a load and a save.
TEST_F(MiscPageTest, SaveStoresOnlyItsOwnBits)
{
    const struct {
        WORD options, audio;
        int dac, adc, sync;
        bool hpf, boost, i2sOut, noBond, game, power;
        WORD expectedOptions, expectedAudio;
    } cases[] = {
        {0xFF43, 0xFFF0, 1, 1, 1, true, true, false, true, true, true, 0xFFFF, 0xFFFF},
        {0x00BC, 0x000F, 0, 0, 0, false, false, true, false, false, false, 0x0000, 0x0000},
        {0x0400, 0x0000, 0, 1, 1, false, true, true, false, false, false, 0x0418, 0x0001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "options 0x" << c.options << ", audio 0x" << c.audio);
        StartOver();
        ConnectTo(ImageWith({{EEPROM_OPTIONS, c.options},
                             {EEPROM_AUDIO_OPTIONS, c.audio},
                             {EEPROM_VOLUME_CTRL, 0xA5C3},
                             {EEPROM_MIC_MIN, 0xDB00}}),
                  0x02, 0x03);
        // Every word is snapshotted after the load, so the comparison below also covers the seeded
        // volume word and microphone minimum, which this page must not touch.
        const std::vector<WORD> before = ImageWords();

        Select(MiscPage(), IDC_MISC_DAC_TERMINAL, c.dac);
        Select(MiscPage(), IDC_MISC_ADC_PROPERTY, c.adc);
        Select(MiscPage(), IDC_MISC_ADC_SYNC, c.sync);
        SetChecked(MiscPage(), IDC_MISC_MIC_HPF, c.hpf);
        SetChecked(MiscPage(), IDC_MISC_MIC_BOOST, c.boost);
        SetChecked(MiscPage(), IDC_MISC_I2S_OUT, c.i2sOut);
        SetChecked(MiscPage(), IDC_MISC_I2S_NO_BOND, c.noBond);
        SetChecked(MiscPage(), IDC_MISC_GAME_VOLUME, c.game);
        SetChecked(MiscPage(), IDC_MISC_TOTAL_POWER, c.power);
        // The hidden PLL box has no bit at all.
        SetChecked(MiscPage(), IDC_MISC_MIC_PLL, true);
        Page().SaveToImage();

        // Fails if any bit outside the kOwnedBits masks of words 43 and 50 differs from the
        // snapshot.
        ExpectOnlyOwnedBitsChanged(before, kOwnedBits);
        EXPECT_EQ(c.expectedOptions, ImageWord(EEPROM_OPTIONS));
        EXPECT_EQ(c.expectedAudio, ImageWord(EEPROM_AUDIO_OPTIONS));
    }
}

// The hidden boxes carry their bits from the load to the save; after Reset
// they store 0.
TEST_F(MiscPageTest, HiddenBitsCarriedThroughLoadAndSaveAndClearedByReset)
{
    // Bit 7 of the options word and bits 2 and 3 of the audio word belong to boxes this topology
    // keeps hidden. The first save must give back what was loaded.
    ConnectTo(ImageWith({{EEPROM_OPTIONS, 0x0080}, {EEPROM_AUDIO_OPTIONS, 0x000C}}), 0x02, 0x03);
    Page().SaveToImage();
    EXPECT_EQ(0x0080, ImageWord(EEPROM_OPTIONS) & 0x0080);
    EXPECT_EQ(0x000C, ImageWord(EEPROM_AUDIO_OPTIONS) & 0x000C);

    // Confirming Reset puts the defaults into the hidden boxes too, so the next save clears those
    // bits.
    ClickAnswering(MiscPage(), IDC_MISC_RESET, IDOK, kResetQuestion, MB_OKCANCEL);
    Page().SaveToImage();
    EXPECT_EQ(0, ImageWord(EEPROM_OPTIONS) & 0x0080);
    EXPECT_EQ(0, ImageWord(EEPROM_AUDIO_OPTIONS) & 0x000C);
}

TEST_F(MiscPageTest, I2sOutIsTheInverseOfItsBit)
{
    const struct {
        WORD audio;
        bool shown;
        bool set;
        WORD stored;
    } cases[] = {
        {0xFFF2, false, true, 0xFFF0},
        {0x0000, true, false, 0x0002},
        {0x0002, false, false, 0x0002},
        {0x0000, true, true, 0x0000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "audio 0x" << c.audio);
        StartOver();
        ConnectTo(ImageWith({{EEPROM_AUDIO_OPTIONS, c.audio}}), 0x02, 0x03);
        EXPECT_EQ(c.shown, Checked(MiscPage(), IDC_MISC_I2S_OUT));
        SetChecked(MiscPage(), IDC_MISC_I2S_OUT, c.set);
        Page().SaveToImage();
        EXPECT_EQ(c.stored, ImageWord(EEPROM_AUDIO_OPTIONS));
    }
}

TEST_F(MiscPageTest, TopologyNamesItselfAndDisablesWhatTheChipCannotUse)
{
    const std::set<int> kMicControls = {IDC_MISC_MIC_HPF, IDC_MISC_MIC_PLL, IDC_MISC_MIC_BOOST, IDC_MISC_GAME_VOLUME,
                                        IDC_MISC_ADC_PROPERTY};
    const std::set<int> kPlaybackControls = {IDC_MISC_DAC_TERMINAL, IDC_MISC_GAME_VOLUME, IDC_MISC_ADC_PROPERTY};
    const struct {
        BYTE a, b;
        const char* name;
        std::set<int> disabled;
        bool i2s;
    } cases[] = {
        {0x13, 0x03, "Speaker", kMicControls, true},
        {0x01, 0x01, "Speaker", kMicControls, false},
        {0x11, 0x00, "Mono Microphone with Selector", kPlaybackControls, false},
        {0x01, 0x00, "Mono Microphone", kPlaybackControls, false},
        {0x10, 0x00, "Stereo Microphone with Selector", kPlaybackControls, false},
        {0x08, 0x00, "Stereo Microphone", kPlaybackControls, true},
        {0x12, 0x03, "Headset with Mixer", {}, true},
        {0x02, 0x03, "Headset", {}, true},
        {0x10, 0x01, "Headset with Mixer", {IDC_MISC_ADC_PROPERTY}, false},
        {0x00, 0x01, "Headset", {IDC_MISC_ADC_PROPERTY}, false},
    };
    // Every option on, so a disabled control shows it keeps its value.
    const std::vector<BYTE> image = ImageWith({{EEPROM_OPTIONS, 0x00BC}, {EEPROM_AUDIO_OPTIONS, 0x000D}});
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "A = 0x" << int(c.a) << ", B = 0x" << int(c.b));
        StartOver();
        ConnectTo(image, c.a, c.b);
        EXPECT_EQ(c.name, Text(MiscPage(), IDC_MISC_TOPOLOGY));
        ExpectEnabledExcept(c.disabled);
        ExpectI2sShown(c.i2s);
        // Disabled controls still show the loaded values; for a microphone chip the disabled DAC
        // terminal still reads "Headset".
        EXPECT_EQ("Headset", Selected(MiscPage(), IDC_MISC_DAC_TERMINAL));
        EXPECT_TRUE(Checked(MiscPage(), IDC_MISC_MIC_HPF));
        EXPECT_TRUE(Checked(MiscPage(), IDC_MISC_MIC_BOOST));
        EXPECT_TRUE(Checked(MiscPage(), IDC_MISC_I2S_OUT));
    }
}

// Without stereo ADC a headset chip shows and stores "Mono ADC", whatever the image said.
TEST_F(MiscPageTest, HeadsetChipWithoutStereoAdcForcesMonoAdc)
{
    // The image sets the Stereo ADC bit, but 0x00, 0x01 is a headset chip whose ADC property is
    // disabled. Both the load and the save override that bit.
    ConnectTo(ImageWith({{EEPROM_AUDIO_OPTIONS, 0x0001}}), 0x00, 0x01);
    EXPECT_EQ("Mono ADC", Selected(MiscPage(), IDC_MISC_ADC_PROPERTY));
    EXPECT_FALSE(IsEnabled(MiscPage(), IDC_MISC_ADC_PROPERTY));
    Page().SaveToImage();
    EXPECT_EQ(0, ImageWord(EEPROM_AUDIO_OPTIONS) & AUDIO_STEREO_ADC);
}

// The enabling is rebuilt on every load: what a speaker chip disabled comes
// back for a headset chip, and a disconnect keeps the page as it was.
TEST_F(MiscPageTest, EachLoadStartsTheEnablingAfresh)
{
    const int id = AddDevice();
    // These two values match the "Speaker" row (0x01, 0x01) of the topology table.
    sim::Device(id).chip.reg1A = 0x01;
    sim::Device(id).chip.reg20 = 0x01;
    OpenMainDialog();
    ASSERT_TRUE(ConnectToDefaultDevice());
    ExpectEnabledExcept({IDC_MISC_MIC_HPF, IDC_MISC_MIC_PLL, IDC_MISC_MIC_BOOST, IDC_MISC_GAME_VOLUME,
                         IDC_MISC_ADC_PROPERTY});

    // After a disconnect the page keeps the speaker topology, and its disabled controls stay
    // disabled.
    Click(IDC_CONNECT);  // Stop, answered OK
    ASSERT_FALSE(Dialog().m_bConnected);
    EXPECT_EQ("Speaker", Text(MiscPage(), IDC_MISC_TOPOLOGY));
    EXPECT_FALSE(IsEnabled(MiscPage(), IDC_MISC_MIC_HPF));

    // The chip changes between connects, and the next load must re-read it and re-enable the
    // microphone controls.
    sim::Device(id).chip.reg1A = 0x02;
    sim::Device(id).chip.reg20 = 0x03;
    ASSERT_TRUE(ConnectToDefaultDevice());
    EXPECT_EQ("Headset", Text(MiscPage(), IDC_MISC_TOPOLOGY));
    ExpectEnabledExcept({});
}

// A connect whose register reads fail leaves no topology: the page keeps the
// text and the I2S visibility of the chip before, and enables everything.
TEST_F(MiscPageTest, UnreadableRegistersLeaveTheTopologyTextAndEnableEverything)
{
    // Before any connect: no text.
    sim::FailRequests([](const sim::IoctlRecord& r, int eepromWord) { return eepromWord < 0 && r.wValue == 0x1A; });
    // The filter fails every non-EEPROM request whose wValue is 0x1A, so this connect gets no
    // topology.
    ConnectTo(ImageWith({}), 0x01, 0x01);
    EXPECT_EQ("", Text(MiscPage(), IDC_MISC_TOPOLOGY));
    ExpectEnabledExcept({});
    ExpectI2sShown(true);

    // After a speaker chip without I2S: its name stays, its I2S stays hidden.
    StartOver();
    const int id = AddDevice();
    sim::Device(id).chip.reg1A = 0x01;
    sim::Device(id).chip.reg20 = 0x01;
    OpenMainDialog();
    ASSERT_TRUE(ConnectToDefaultDevice());
    ASSERT_EQ("Speaker", Text(MiscPage(), IDC_MISC_TOPOLOGY));
    ASSERT_FALSE(IsEnabled(MiscPage(), IDC_MISC_MIC_HPF));
    Click(IDC_CONNECT);  // Stop, answered OK
    // The filter is installed only after the first connect, so the speaker topology was read
    // before this failing one.
    sim::FailRequests([](const sim::IoctlRecord& r, int eepromWord) { return eepromWord < 0 && r.wValue == 0x1A; });
    ASSERT_TRUE(ConnectToDefaultDevice());
    EXPECT_EQ("Speaker", Text(MiscPage(), IDC_MISC_TOPOLOGY));
    ExpectEnabledExcept({});
    // Everything is enabled again, but the I2S group stays hidden as the previous speaker chip
    // left it.
    ExpectI2sShown(false);
}

// A chip without I2S hides the box, but the bit goes back as it came.
TEST_F(MiscPageTest, ChipWithoutI2sStoresTheI2sBitAsLoaded)
{
    // Both states of bit 1 are tried, so the saved bit cannot come from the hidden box's default.
    for (WORD audio : {WORD(0x0002), WORD(0x0000)}) {
        SCOPED_TRACE(testing::Message() << std::hex << "audio 0x" << audio);
        StartOver();
        ConnectTo(ImageWith({{EEPROM_AUDIO_OPTIONS, audio}}), 0x01, 0x01);
        ASSERT_FALSE(IsShown(MiscPage(), IDC_MISC_I2S_OUT));
        Page().SaveToImage();
        EXPECT_EQ(audio, ImageWord(EEPROM_AUDIO_OPTIONS));
    }
}

TEST_F(MiscPageTest, ResetAsksThenShowsTheDefaultsWithoutTouchingTheImage)
{
    // The loaded values differ from the defaults in DAC terminal, boost, I2S out and total power,
    // so each is a visible check of whether Reset applied.
    ConnectTo(ImageWith({{EEPROM_OPTIONS, 0x0094}, {EEPROM_AUDIO_OPTIONS, 0x000F}}), 0x00, 0x01);
    const std::vector<WORD> image = ImageWords();

    // Cancel leaves the loaded values on the page.
    ClickAnswering(MiscPage(), IDC_MISC_RESET, IDCANCEL, kResetQuestion, MB_OKCANCEL);
    EXPECT_EQ("Headset", Selected(MiscPage(), IDC_MISC_DAC_TERMINAL));
    EXPECT_FALSE(Checked(MiscPage(), IDC_MISC_MIC_BOOST));
    EXPECT_FALSE(Checked(MiscPage(), IDC_MISC_I2S_OUT));
    EXPECT_TRUE(Checked(MiscPage(), IDC_MISC_TOTAL_POWER));

    ClickAnswering(MiscPage(), IDC_MISC_RESET, IDOK, kResetQuestion, MB_OKCANCEL);
    ExpectDefaultsShown();
    // The topology still applies: this chip has no stereo ADC.
    EXPECT_FALSE(IsEnabled(MiscPage(), IDC_MISC_ADC_PROPERTY));
    // Reset changes only the controls; the held image stays as loaded until a save.
    EXPECT_EQ(image, ImageWords());
}
