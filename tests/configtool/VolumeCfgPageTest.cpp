/*
 * Drives the volume configuration page of the configuration tool through its dialog controls and
 * the simulated EEPROM image, and checks what the user sees and what a save writes. Each test
 * opens the page through the fixture (OpenMainDialog or ConnectWithWords), then selects, ticks or
 * picks in combo boxes, and reads back captions, list items, selections and enabled states. Loads
 * seed image words and compare the shown groups; saves compare the image words, and
 * ExpectOnlyOwnedBitsChanged checks that nothing outside the listed bits moved. The fixture's
 * question recorder collects every message box, and most tests finish by expecting that none was
 * asked.
 */
#include "VolumePageFixture.h"

#include <cstdlib>
#include <memory>

namespace {

const char kNote[] = "Due to limitation of Windows XP, the \"MAXIMUM\" and \"MINIMUM\" volume cannot be set as \"INITIAL\" "
                     "value; moreover, the \"INITIAL MUTE\" function will be ineffective in Windows XP.";
const char kResetQuestion[] = "All changes for Volume Config before save will be discarded !!!";
const char kPlaybackCaption[] = "Playback Volume (Chip default range: -37 ~ 0 dB. Initial value: -10dB)";
const char kMicCaption0[] = "Mic-In Recording Volume (Chip default range: -22 ~ 8 dB. Initial value: -2dB)";
const char kMicCaption1[] = "Mic-In Recording Volume (Chip default range: -12 ~ 23 dB. Initial value: 8dB)";
const char kMicAaCaption0[] = "Mic-In AA Volume (Chip default range: -23 ~ 0 dB. Initial value: -22dB)";
const char kMicAaCaption1[] = "Mic-In AA Volume (Chip default range: -23 ~ 8 dB. Initial value: -7dB)";

// Every group's range in force with the chip's default levels, Mode 1.
const std::map<int, WORD> kAllGroupsOn = {
    {EEPROM_VOLUME_CTRL, EEPROM_DEFAULT_VOLUME_CTRL | VOLCTRL_PLAYBACK_RANGE | VOLCTRL_MIC_RANGE | VOLCTRL_MICAA_RANGE},
    {EEPROM_PLAYBACK_MIN, 0xDB00}, {EEPROM_PLAYBACK_MAX, 0x0000}, {EEPROM_MIC_MIN, 0xF400},
    {EEPROM_MIC_MAX, 0x1700},      {EEPROM_MICAA_MIN, 0xE900},    {EEPROM_MICAA_MAX, 0x0800},
};

// Word 43 bits the page owns: boost mode and the Mic-In AA initial code.
const std::map<int, WORD> kVolumeBits = {{EEPROM_VOLUME_CTRL, 0xFFFF}, {EEPROM_OPTIONS, OPT_VOLUME_PAGE_BITS}};

// One row per group and boost mode: the full level run from first to last dB and the initial level
// a group starts at when it is switched on.
struct Defaults {
    const VolumeGroupIds* group;
    int mode;
    int first, last, initial;
};

// Playback has the same run and initial level in both modes; only the two Mic groups depend on the
// boost mode.
const Defaults kDefaults[] = {
    {&kPlayback, 0, -37, 0, -10}, {&kPlayback, 1, -37, 0, -10}, {&kMic, 0, -22, 8, -2},
    {&kMic, 1, -12, 23, 8},       {&kMicAa, 0, -23, 0, -22},     {&kMicAa, 1, -23, 8, -7},
};

// Returns the Mode 1 row for the group, which is what a group restarts from after a repair while
// the page is in its starting Mode 1. If no row matched it would fall back to the first row, but
// every group listed here has a Mode 1 row.
const Defaults& DefaultsInMode1(const VolumeGroupIds* group)
{
    const Defaults* found = &kDefaults[0];
    for (const Defaults& d : kDefaults)
        if (d.group == group && d.mode == 1) found = &d;
    return *found;
}

} // namespace

// Covers a fresh page with no device words loaded: the tab title, Mode 1 as the starting boost
// mode with its 12 dB label and Mode 1 captions, and all three groups unticked with their enable
// boxes usable.
TEST_F(VolumePageTest, StartsInMode1WithItsCaptionsAndEveryGroupOff)
{
    OpenMainDialog();
    ASSERT_NE(nullptr, VolumePage());

    // The tab caption is read with TCM_GETITEMA into a zeroed buffer; index 1 is the second tab of
    // the property sheet.
    char tab[64] = {};
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = tab;
    item.cchTextMax = sizeof(tab);
    ::SendMessageA(PropSheet_GetTabControl(Dialog().m_sheet.m_hWnd), TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item));
    EXPECT_STREQ("Volume Config", tab);

    EXPECT_EQ((std::vector<std::string>{"Mode 0", "Mode 1"}), Items(IDC_VOL_BOOST_MODE));
    EXPECT_EQ("Mode 1", Selected(IDC_VOL_BOOST_MODE));
    EXPECT_EQ("12 dB", Text(VolumePage(), IDC_VOL_BOOST_LABEL));
    EXPECT_EQ(kPlaybackCaption, Text(VolumePage(), IDC_VOL_PLAYBACK_GROUP));
    EXPECT_EQ(kMicCaption1, Text(VolumePage(), IDC_VOL_MIC_GROUP));
    EXPECT_EQ(kMicAaCaption1, Text(VolumePage(), IDC_VOL_MICAA_GROUP));

    // The note has no control ID to look up, so every child window's text is compared with it.
    bool noteFound = false;
    for (HWND child = ::GetWindow(VolumePage(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char text[512] = {};
        ::GetWindowTextA(child, text, sizeof(text));
        noteFound = noteFound || std::string(text) == kNote;
    }
    EXPECT_TRUE(noteFound);

    for (const VolumeGroupIds* g : kVolumeGroups) {
        ExpectGroupOff(*g);
        EXPECT_TRUE(Enabled(g->nEnable)) << g->name;
        // The Initial Mute checks stay hidden and disabled in every group.
        EXPECT_FALSE(IsShown(VolumePage(), g->nMute)) << g->name;
        EXPECT_FALSE(Enabled(g->nMute)) << g->name;
    }
    EXPECT_TRUE(Asked().empty());
}

// Switching a group off and on again must not remember the narrowed range: after the minimum is
// raised by 3 dB, re-enabling restores the full run and the default initial level.
TEST_F(VolumePageTest, SwitchingAGroupOnAlwaysStartsFromItsDefaults)
{
    OpenMainDialog();
    for (const Defaults& d : kDefaults) {
        SCOPED_TRACE(std::string(d.group->name) + " in Mode " + std::to_string(d.mode));
        const VolumeGroupIds& g = *d.group;
        ChooseMode(d.mode);

        Tick(g.nEnable, true);
        ExpectGroupOn(g, d.first, d.last, d.first, d.last, d.initial);
        // The Initial list holds only levels strictly between minimum and maximum, so its size is
        // last - first - 1; for Playback, -37 .. 0 gives 36 items, -36 .. -1.
        EXPECT_EQ(static_cast<size_t>(d.last - d.first - 1), Items(g.nInitial).size());

        PickText(g.nMin, std::to_string(d.first + 3));
        Tick(g.nEnable, false);
        ExpectGroupOff(g);
        Tick(g.nEnable, true);
        ExpectGroupOn(g, d.first, d.last, d.first, d.last, d.initial);
        Tick(g.nEnable, false);
    }
    EXPECT_TRUE(Asked().empty());
}

// The Max list starts two steps above the minimum and the Min list ends two steps below the
// maximum, so at least one initial level always lies between them.
TEST_F(VolumePageTest, PlaybackRangeNarrowsAndTheInitialLevelFollows)
{
    OpenMainDialog();
    Tick(kPlayback.nEnable, true);

    PickText(kPlayback.nMin, "-20");
    ExpectGroupOn(kPlayback, -37, 0, -20, 0, -10);
    // With the minimum at -20 the Max list runs from -18 to 0, which is 19 items.
    EXPECT_EQ(19u, Items(kPlayback.nMax).size());

    // -10 leaves the range: the middle of -4 .. -1 (the upper of the two) is taken.
    PickText(kPlayback.nMin, "-5");
    // The Initial list is now -4 .. -1; the middle falls between -3 and -2, and the upper one, -2,
    // is chosen.
    ExpectGroupOn(kPlayback, -37, 0, -5, 0, -2);

    PickText(kPlayback.nMax, "-3");
    // Only -4 lies strictly between -5 and -3, so it becomes the initial level.
    ExpectGroupOn(kPlayback, -37, 0, -5, -3, -4);
    // With the maximum at -3 the Min list runs from -37 to -5, which is 33 items.
    EXPECT_EQ(33u, Items(kPlayback.nMin).size());
    EXPECT_TRUE(Asked().empty());
}

// Re-picking the index already selected in Min or Max must leave all three lists and their
// selections exactly as they were; the picks at indexes 4, 5 and 2 first move the group away from
// its defaults so a reset would show.
TEST_F(VolumePageTest, PickingTheSelectedItemAgainChangesNothing)
{
    OpenMainDialog();
    for (const VolumeGroupIds* g : kVolumeGroups) {
        SCOPED_TRACE(g->name);
        Tick(g->nEnable, true);
        Pick(g->nMin, 4);
        Pick(g->nMax, 5);
        Pick(g->nInitial, 2);
        const std::vector<int> lists = {g->nMin, g->nMax, g->nInitial};
        std::vector<std::vector<std::string>> items;
        std::vector<std::string> selected;
        for (int id : lists) {
            items.push_back(Items(id));
            selected.push_back(Selected(id));
        }

        for (int id : {g->nMin, g->nMax}) {
            // The current selection index is read straight from the combo box and picked again,
            // which sends the same change notification a user pick would.
            Pick(id, static_cast<int>(::SendDlgItemMessageA(VolumePage(), id, CB_GETCURSEL, 0, 0)));
            for (size_t i = 0; i < lists.size(); ++i) {
                EXPECT_EQ(items[i], Items(lists[i])) << "list " << lists[i] << " after picking in " << id;
                EXPECT_EQ(selected[i], Selected(lists[i])) << "list " << lists[i] << " after picking in " << id;
            }
        }
    }
    EXPECT_TRUE(Asked().empty());
}

// A boost-mode change restarts each enabled Mic group from the new mode's defaults, leaves a Mic
// group that is off still off, and keeps Playback's narrowed range, since Playback's run does not
// depend on the mode.
TEST_F(VolumePageTest, BoostModeChangeRestartsEnabledMicGroupsAndRelabels)
{
    OpenMainDialog();
    Tick(kPlayback.nEnable, true);
    PickText(kPlayback.nMin, "-20");
    Tick(kMic.nEnable, true);
    PickText(kMic.nMin, "-10");
    PickText(kMic.nMax, "20");

    ChooseMode(0);
    // The -10 .. 20 range picked in Mode 1 is dropped; Mode 0's run -22 .. 8 and initial -2 take
    // its place.
    ExpectGroupOn(kMic, -22, 8, -22, 8, -2);
    ExpectGroupOff(kMicAa);
    ExpectGroupOn(kPlayback, -37, 0, -20, 0, -10);
    EXPECT_EQ("22 dB", Text(VolumePage(), IDC_VOL_BOOST_LABEL));
    EXPECT_EQ(kPlaybackCaption, Text(VolumePage(), IDC_VOL_PLAYBACK_GROUP));
    EXPECT_EQ(kMicCaption0, Text(VolumePage(), IDC_VOL_MIC_GROUP));
    EXPECT_EQ(kMicAaCaption0, Text(VolumePage(), IDC_VOL_MICAA_GROUP));

    Tick(kMicAa.nEnable, true);
    ChooseMode(1);
    ExpectGroupOn(kMic, -12, 23, -12, 23, 8);
    ExpectGroupOn(kMicAa, -23, 8, -23, 8, -7);
    ExpectGroupOn(kPlayback, -37, 0, -20, 0, -10);
    EXPECT_EQ("12 dB", Text(VolumePage(), IDC_VOL_BOOST_LABEL));
    EXPECT_EQ(kMicCaption1, Text(VolumePage(), IDC_VOL_MIC_GROUP));
    EXPECT_EQ(kMicAaCaption1, Text(VolumePage(), IDC_VOL_MICAA_GROUP));
    EXPECT_TRUE(Asked().empty());
}

// Lists left inconsistent (as no user pick can make them) are mended: with
// no initial level the group tells so and starts again from its defaults;
// with no room for the other limit it is switched off without a word.
TEST_F(VolumePageTest, ChangeHandlersMendInconsistentLists)
{
    // EMPTY_INITIAL empties the Initial list before the pick; NO_ROOM appends stray levels to the
    // changed list so the pick leaves no valid partner limit.
    enum Fault { EMPTY_INITIAL, NO_ROOM };
    const struct {
        const VolumeGroupIds* group;
        bool minChanged;
        Fault fault;
        const char* message;  // null: none
    } cases[] = {
        {&kPlayback, true, EMPTY_INITIAL, "No Playback initial volume available"},
        {&kPlayback, false, EMPTY_INITIAL, "No Playback initial volume available"},
        {&kMic, true, EMPTY_INITIAL, "No Mic initial volume available"},
        {&kMic, false, EMPTY_INITIAL, "No Mic initial volume available"},
        {&kMicAa, true, EMPTY_INITIAL, "No MicAA initial volume available"},
        {&kMicAa, false, EMPTY_INITIAL, "No MICAA initial volume available"},
        {&kPlayback, true, NO_ROOM, nullptr},
        {&kPlayback, false, NO_ROOM, nullptr},
        {&kMic, true, NO_ROOM, nullptr},
        {&kMic, false, NO_ROOM, nullptr},
        {&kMicAa, true, NO_ROOM, nullptr},
        {&kMicAa, false, NO_ROOM, nullptr},
    };
    // Each case ticks the group on, breaks one list and sends a change notification for Min or
    // Max, then ticks the group off so the next case starts from the group's defaults.
    OpenMainDialog();
    for (const auto& c : cases) {
        const VolumeGroupIds& g = *c.group;
        const int changed = c.minChanged ? g.nMin : g.nMax;
        SCOPED_TRACE(std::string(g.name) + (c.minChanged ? " Min" : " Max") +
                     (c.fault == EMPTY_INITIAL ? ", empty Initial list" : ", no room"));
        // Questions from earlier cases are cleared so each case counts only its own message box.
        m_questions->Clear();
        Tick(g.nEnable, true);
        // Raising the minimum by one step moves the group off its defaults, so a restart to
        // defaults can be told apart from no change.
        PickText(g.nMin, std::to_string(std::atoi(Selected(g.nMin).c_str()) + 1));
        const int count = static_cast<int>(Items(changed).size());
        // For EMPTY_INITIAL the pick re-selects the current item, so only the emptied Initial list
        // is out of place.
        int pick = static_cast<int>(::SendDlgItemMessageA(VolumePage(), changed, CB_GETCURSEL, 0, 0));
        if (c.fault == EMPTY_INITIAL) {
            ::SendDlgItemMessageA(VolumePage(), g.nInitial, CB_RESETCONTENT, 0, 0);
        } else {
            // Two stray items at the end of the changed list: picking the
            // first of them as minimum leaves no maximum above it, picking
            // the first maximum with them leaves no minimum below it.
            for (const char* stray : {"98", "99"})
                ::SendDlgItemMessageA(VolumePage(), changed, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(stray));
            // In the minimum list index count is the first stray item, 98; in the maximum list
            // index 0 is its first level, with the strays now after it.
            pick = c.minChanged ? count : 0;
        }
        Pick(changed, pick);

        if (c.message) {
            // The repair shows one OK-only message box naming the group, then restarts the group
            // from its Mode 1 defaults.
            ASSERT_EQ(1u, m_questions->Count());
            EXPECT_EQ(c.message, m_questions->Questions()[0].text);
            EXPECT_EQ(static_cast<UINT>(MB_OK), m_questions->Questions()[0].type);
            const Defaults& d = DefaultsInMode1(c.group);
            ExpectGroupOn(g, d.first, d.last, d.first, d.last, d.initial);
        } else {
            EXPECT_TRUE(Asked().empty());
            ExpectGroupOff(g);
        }
        Tick(g.nEnable, false);
    }
}

// Starts from a Mode 0 image with every group on. A cancelled reset changes nothing; a confirmed
// one returns to Mode 1 with all groups off, and a save then writes only the page's own bits of
// words 43 and the volume control word.
TEST_F(VolumePageTest, ResetAsksThenTurnsEveryGroupOffInMode1AndASaveWritesThat)
{
    std::map<int, WORD> words = kAllGroupsOn;
    // Every bit below the page's fields is set, so the save must be seen to keep them.
    words[EEPROM_OPTIONS] = 0x05FF;  // Mode 0, other bits set
    ConnectWithWords(words);
    ASSERT_EQ("Mode 0", Selected(IDC_VOL_BOOST_MODE));
    ExpectGroupOn(kPlayback, -37, 0, -37, 0, -10);

    m_questions->Clear();
    // Only the first question is answered with Cancel; the second reset is not cancelled, as the
    // state checked after it shows.
    m_questions->Answer(IDCANCEL);
    Click(VolumePage(), IDC_VOL_RESET);
    EXPECT_EQ("Mode 0", Selected(IDC_VOL_BOOST_MODE));
    ExpectGroupOn(kPlayback, -37, 0, -37, 0, -10);

    Click(VolumePage(), IDC_VOL_RESET);
    ASSERT_EQ(2u, m_questions->Count());
    for (const mfc::ModalQuestion& q : m_questions->Questions()) {
        EXPECT_EQ(kResetQuestion, q.text);
        // The low nibble of a MessageBox type holds the button set, so masking with 0x0F ignores
        // any icon or default-button flags.
        EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL), q.type & 0x0F);
    }
    EXPECT_EQ("Mode 1", Selected(IDC_VOL_BOOST_MODE));
    EXPECT_EQ("12 dB", Text(VolumePage(), IDC_VOL_BOOST_LABEL));
    EXPECT_EQ(kMicCaption1, Text(VolumePage(), IDC_VOL_MIC_GROUP));
    for (const VolumeGroupIds* g : kVolumeGroups) ExpectGroupOff(*g);

    const std::vector<WORD> before = ImageWords();
    Page().SaveToImage();
    EXPECT_EQ(0x1478, ImageWord(EEPROM_VOLUME_CTRL));
    // The other bits from 0x05FF stay set, Mode 1 is set, and the Mic-In AA initial code is 15,
    // the distance of its -7 dB default from its 8 dB top level.
    EXPECT_EQ(0x05FF | OPT_BOOST_MODE1 | (15 << OPT_MICAA_INITIAL_SHIFT), ImageWord(EEPROM_OPTIONS));
    ExpectOnlyOwnedBitsChanged(before, kVolumeBits);
}

// Same all-off save as after a reset, but in Mode 0, where the Mic-In AA default of -22 dB gives
// code 30, its distance from 8 dB.
TEST_F(VolumePageTest, SaveWithEveryGroupOffInMode0WritesTheMode0Codes)
{
    ConnectWithWords(kAllGroupsOn);
    ChooseMode(0);
    for (const VolumeGroupIds* g : kVolumeGroups) Tick(g->nEnable, false);

    const std::vector<WORD> before = ImageWords();
    Page().SaveToImage();
    EXPECT_EQ(0x14C8, ImageWord(EEPROM_VOLUME_CTRL));
    EXPECT_EQ(0, ImageWord(EEPROM_OPTIONS) & OPT_BOOST_MODE1);
    EXPECT_EQ(30, GetBitField(ImageWord(EEPROM_OPTIONS), OPT_MICAA_INITIAL_MASK, OPT_MICAA_INITIAL_SHIFT));
    // The ranges stay as stored.
    ExpectOnlyOwnedBitsChanged(before, kVolumeBits);
}

// Each case sets all three groups to explicit levels in one mode and checks every written word.
// Range words keep the dB level as a signed value in the high byte: -20 is 0xEC00 and 20 is
// 0x1400. Initial codes are distances from each group's top level, so Playback -4 gives 4, Mic-In
// 8 gives 15 (distance from 23), and Mic-In AA 0 gives 8 (distance from 8).
TEST_F(VolumePageTest, SaveWritesTheShownRangesAndInitialCodes)
{
    const struct {
        int mode;
        const char* levels[3][3];  // Playback, Mic-In, Mic-In AA: min, max, initial
        WORD words[6];             // 44 .. 49
        WORD volumeCtrl;
        WORD options;              // page bits of word 43
    } cases[] = {
        {1, {{"-20", "-3", "-4"}, {"-10", "20", "8"}, {"-15", "6", "0"}},
         {0xEC00, 0xFD00, 0xF600, 0x1400, 0xF100, 0x0600}, (4 << 9) | (15 << 3) | 7, OPT_BOOST_MODE1 | (8 << 11)},
        {0, {{"-37", "0", "-36"}, {"-22", "8", "-21"}, {"-23", "0", "-22"}},
         {0xDB00, 0x0000, 0xEA00, 0x0800, 0xE900, 0x0000}, (36 << 9) | (44 << 3) | 7, 30 << 11},
    };
    // With no words given the page starts with every group off, so each case ticks the groups on
    // itself.
    ConnectWithWords();
    for (const auto& c : cases) {
        SCOPED_TRACE("Mode " + std::to_string(c.mode));
        ChooseMode(c.mode);
        for (int i = 0; i < 3; ++i) {
            const VolumeGroupIds& g = *kVolumeGroups[i];
            Tick(g.nEnable, true);
            PickText(g.nMin, c.levels[i][0]);
            PickText(g.nMax, c.levels[i][1]);
            PickText(g.nInitial, c.levels[i][2]);
        }
        const std::vector<WORD> before = ImageWords();
        Page().SaveToImage();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(c.words[i], ImageWord(EEPROM_PLAYBACK_MIN + i)) << "word " << EEPROM_PLAYBACK_MIN + i;
        EXPECT_EQ(c.volumeCtrl, ImageWord(EEPROM_VOLUME_CTRL));
        EXPECT_EQ(c.options, ImageWord(EEPROM_OPTIONS) & OPT_VOLUME_PAGE_BITS);
        // Besides words 43 and the volume control word, the six range words 44 to 49 may change
        // here, since every group is on.
        ExpectOnlyOwnedBitsChanged(before, {{EEPROM_VOLUME_CTRL, 0xFFFF}, {EEPROM_OPTIONS, OPT_VOLUME_PAGE_BITS},
                                            {44, 0xFFFF}, {45, 0xFFFF}, {46, 0xFFFF},
                                            {47, 0xFFFF}, {48, 0xFFFF}, {49, 0xFFFF}});
    }
    EXPECT_TRUE(Asked().empty());
}

// Stored levels the lists do not offer leave the selection where the
// interlocks put it, so the page always shows a consistent group.
TEST_F(VolumePageTest, LoadShowsTheStoredLevelsAsTheListsAllow)
{
    // Each case loads one group's words, with the other groups off, and gives the levels the page
    // should show after its interlocks have run.
    const struct {
        const char* what;
        std::map<int, WORD> words;
        const VolumeGroupIds* group;
        int first, last;  // the group's levels in the stored mode
        int min, max, initial;
        const char* mode;
    } cases[] = {
        {"maximum below the minimum, initial outside",
         {{EEPROM_VOLUME_CTRL, VOLCTRL_PLAYBACK_RANGE | (22 << 9)}, {EEPROM_PLAYBACK_MIN, 0xEC00},
          {EEPROM_PLAYBACK_MAX, 0xE700}},
         &kPlayback, -37, 0, -20, 0, -10, "Mode 1"},
        {"initial outside the stored range",
         {{EEPROM_VOLUME_CTRL, VOLCTRL_PLAYBACK_RANGE | (2 << 9)}, {EEPROM_PLAYBACK_MIN, 0xF600},
          {EEPROM_PLAYBACK_MAX, 0xFB00}},
         &kPlayback, -37, 0, -10, -5, -7, "Mode 1"},
        {"fraction of a dB dropped toward zero",
         {{EEPROM_VOLUME_CTRL, VOLCTRL_PLAYBACK_RANGE | (5 << 9)}, {EEPROM_PLAYBACK_MIN, 0xF680}},
         &kPlayback, -37, 0, -9, 0, -5, "Mode 1"},
        {"Mic-In in Mode 1",
         {{EEPROM_VOLUME_CTRL, VOLCTRL_MIC_RANGE | (15 << 3)}, {EEPROM_MIC_MIN, 0xF600}, {EEPROM_MIC_MAX, 0x1400}},
         &kMic, -12, 23, -10, 20, 8, "Mode 1"},
        {"Mic-In in Mode 0",
         {{EEPROM_OPTIONS, 0x0000}, {EEPROM_VOLUME_CTRL, VOLCTRL_MIC_RANGE | (44 << 3)}, {EEPROM_MIC_MIN, 0xEA00},
          {EEPROM_MIC_MAX, 0x0000}},
         &kMic, -22, 8, -22, 0, -21, "Mode 0"},
        {"Mic-In AA in Mode 0",
         {{EEPROM_OPTIONS, 18 << 11}, {EEPROM_VOLUME_CTRL, VOLCTRL_MICAA_RANGE}, {EEPROM_MICAA_MIN, 0xEE00},
          {EEPROM_MICAA_MAX, 0xFE00}},
         &kMicAa, -23, 0, -18, -2, -10, "Mode 0"},
        {"Mic-In AA in Mode 1, stored levels above the run",
         {{EEPROM_OPTIONS, OPT_BOOST_MODE1 | (1 << 11)}, {EEPROM_VOLUME_CTRL, VOLCTRL_MICAA_RANGE},
          {EEPROM_MICAA_MIN, 0x1E00}, {EEPROM_MICAA_MAX, 0x1F00}},
         &kMicAa, -23, 8, -23, 8, 7, "Mode 1"},
    };
    ConnectWithWords();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoadWords(c.words);
        EXPECT_EQ(c.mode, Selected(IDC_VOL_BOOST_MODE));
        ExpectGroupOn(*c.group, c.first, c.last, c.min, c.max, c.initial);
        for (const VolumeGroupIds* g : kVolumeGroups)
            if (g != c.group) ExpectGroupOff(*g);
    }
    EXPECT_TRUE(Asked().empty());
}

// Marking the image empty and loading again turns every group off but keeps the boost mode, its
// label and its captions as they were.
TEST_F(VolumePageTest, EmptyImageClearsTheGroupsAndKeepsTheMode)
{
    std::map<int, WORD> words = kAllGroupsOn;
    words[EEPROM_OPTIONS] = 0;
    ConnectWithWords(words);
    ASSERT_EQ("Mode 0", Selected(IDC_VOL_BOOST_MODE));
    // Loaded in Mode 0, the stored 8 dB Mic-In AA maximum is not in Mode 0's run, so the maximum
    // shows 0.
    ExpectGroupOn(kMicAa, -23, 0, -23, 0, -22);

    g_EepromImage.MarkEmpty();
    Page().LoadFromImage();
    EXPECT_EQ("Mode 0", Selected(IDC_VOL_BOOST_MODE));
    EXPECT_EQ("22 dB", Text(VolumePage(), IDC_VOL_BOOST_LABEL));
    EXPECT_EQ(kMicCaption0, Text(VolumePage(), IDC_VOL_MIC_GROUP));
    EXPECT_EQ(kMicAaCaption0, Text(VolumePage(), IDC_VOL_MICAA_GROUP));
    for (const VolumeGroupIds* g : kVolumeGroups) ExpectGroupOff(*g);
}

// Each load takes away the groups the chip cannot use and gives back the
// ones a chip of another topology took away before; static labels always
// stay enabled, and the hidden Initial Mute checks stay disabled.
TEST_F(VolumePageTest, TopologyDisablesTheGroupsTheChipCannotUse)
{
    // Cases are applied in sequence to one device, so each load starts from the previous
    // topology's disabled state; Speaker appears twice to show groups are given back and taken
    // away again.
    const struct {
        const char* topology;
        BYTE reg1A, reg20;
        bool playback, mic;  // usable; Mic-In AA goes with Mic-In
    } cases[] = {
        {"Speaker", 0x13, 0x03, true, false},
        {"Mono Microphone with Selector", 0x11, 0x02, false, true},
        {"Headset with Mixer", 0x12, 0x03, true, true},
        {"Mono Microphone", 0x01, 0x02, false, true},
        {"Speaker", 0x13, 0x03, true, false},
        {"Stereo Microphone with Selector", 0x10, 0x02, false, true},
        {"Headset", 0x02, 0x03, true, true},
        {"Stereo Microphone", 0x00, 0x02, false, true},
    };
    const int device = ConnectWithWords(kAllGroupsOn);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topology);
        sim::Device(device).chip.reg1A = c.reg1A;
        sim::Device(device).chip.reg20 = c.reg20;
        // The two register values must be read back from the chip before the topology name can be
        // checked and the page reloaded.
        ASSERT_TRUE(g_EepromImage.ReadChipConfig());
        ASSERT_STREQ(c.topology, g_TopologyNames[g_EepromImage.GetTopologyMode()]);
        Page().LoadFromImage();

        for (const VolumeGroupIds* g : kVolumeGroups) {
            const bool usable = g == &kPlayback ? c.playback : c.mic;
            for (int id : {g->nGroupBox, g->nEnable, g->nMin, g->nMax, g->nInitial})
                EXPECT_EQ(usable, Enabled(id)) << g->name << " control " << id;
            EXPECT_FALSE(Enabled(g->nMute)) << g->name;
            // The stored values are shown either way, so a save keeps them.
            EXPECT_TRUE(Checked(g->nEnable)) << g->name;
            // The minimum shown is the Min list's lowest item, the stored -37, whether or not the
            // group is usable.
            EXPECT_EQ(std::to_string(std::atoi(Items(g->nMin).front().c_str())), Selected(g->nMin)) << g->name;
        }
        // The boost mode selector and the Reset button stay usable under every topology.
        for (int id : {IDC_VOL_BOOST_MODE, IDC_VOL_RESET}) EXPECT_TRUE(Enabled(id)) << "control " << id;
        for (HWND child = ::GetWindow(VolumePage(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
            char cls[32] = {};
            ::GetClassNameA(child, cls, sizeof(cls));
            if (lstrcmpiA(cls, "Static") == 0) {
                EXPECT_TRUE(::IsWindowEnabled(child)) << "label " << ::GetDlgCtrlID(child);
            }
        }
    }
}

// A group the chip cannot use stays out of reach when a boost-mode change,
// a repair or a reset runs its enable handler again.
TEST_F(VolumePageTest, GroupTakenAwayByTheTopologyStaysDisabled)
{
    // The speaker chip leaves both Mic groups unusable from the first load on.
    ConnectWithWords(kAllGroupsOn, 0x13, 0x03);  // speaker chip
    ASSERT_FALSE(Enabled(kMic.nMin));

    // The mode change refills the Mic lists with Mode 0's run, -22 .. 6 for Min, while their
    // controls stay disabled.
    ChooseMode(0);
    for (const VolumeGroupIds* g : {&kMic, &kMicAa}) {
        EXPECT_TRUE(Checked(g->nEnable)) << g->name;
        for (int id : {g->nGroupBox, g->nEnable, g->nMin, g->nMax, g->nInitial})
            EXPECT_FALSE(Enabled(id)) << g->name << " control " << id;
    }
    EXPECT_EQ(Run(-22, 6), Items(kMic.nMin));
    EXPECT_TRUE(Enabled(kPlayback.nMin));

    // What no user can do: a change notification in a disabled group.
    ::SendDlgItemMessageA(VolumePage(), kMic.nInitial, CB_RESETCONTENT, 0, 0);
    // The repair still asks its question and restarts the group, but does not re-enable its
    // controls.
    Pick(kMic.nMin, 1);
    EXPECT_EQ((std::vector<std::string>{"No Mic initial volume available"}), Asked());
    EXPECT_FALSE(Enabled(kMic.nMin));
    EXPECT_FALSE(Enabled(kMic.nInitial));

    // After a reset and re-enabling Playback, Playback is usable while Mic-In and Mic-In AA stay
    // disabled.
    Click(VolumePage(), IDC_VOL_RESET);
    Tick(kPlayback.nEnable, true);
    EXPECT_TRUE(Enabled(kPlayback.nMin));
    EXPECT_FALSE(Enabled(kMic.nEnable));
    EXPECT_FALSE(Enabled(kMicAa.nGroupBox));
}

// A page built by MFC dynamic creation has no window; loading and saving must then leave every
// image word as it was.
TEST_F(VolumePageTest, LoadAndSaveWithoutAWindowDoNothing)
{
    std::unique_ptr<CObject> object(RUNTIME_CLASS(CVolumeCfgPage)->CreateObject());
    CVolumeCfgPage* page = dynamic_cast<CVolumeCfgPage*>(object.get());
    ASSERT_NE(nullptr, page);
    // The newly created page starts with all three groups off.
    EXPECT_FALSE(page->m_bPlaybackEnable || page->m_bMicEnable || page->m_bMicAaEnable);

    for (int i = EEPROM_VOLUME_CTRL; i <= EEPROM_MICAA_MAX; ++i) {
        // Each word from the volume control word to the Mic-In AA maximum gets its own repeating
        // pattern, so a write to any of them would show.
        const WORD value = static_cast<WORD>(0x1111 * (i - 40));
        g_EepromImage.SetWords(static_cast<BYTE>(i), 1, &value);
    }
    const std::vector<WORD> before = ImageWords();
    page->LoadFromImage();
    page->SaveToImage();
    EXPECT_EQ(before, ImageWords());
}

// Calls the static list helpers directly with missing or empty arguments and checks that they
// return false without touching the lists.
TEST_F(VolumePageTest, ListHelpersRefuseMissingOrEmptyLists)
{
    OpenMainDialog();
    Tick(kPlayback.nEnable, true);
    CVolumeCfgPage& p = Page();
    // 38 is the number of Playback levels, -37 through 0.
    const int count = 38;
    const int zero = 0;
    const std::vector<std::string> initial = Items(kPlayback.nInitial);

    // The argument order is the Max list, the Min list, the Initial list, the level table and a
    // pointer to the level count.
    EXPECT_FALSE(CVolumeCfgPage::RebuildInitialList(nullptr, &p.m_cbPlaybackMin, &p.m_cbPlaybackInitial, g_PlaybackDb, &count));
    EXPECT_FALSE(CVolumeCfgPage::RebuildInitialList(&p.m_cbPlaybackMax, nullptr, &p.m_cbPlaybackInitial, g_PlaybackDb, &count));
    EXPECT_FALSE(CVolumeCfgPage::RebuildInitialList(&p.m_cbPlaybackMax, &p.m_cbPlaybackMin, nullptr, g_PlaybackDb, &count));
    EXPECT_FALSE(CVolumeCfgPage::RebuildInitialList(&p.m_cbPlaybackMax, &p.m_cbPlaybackMin, &p.m_cbPlaybackInitial, nullptr, &count));
    EXPECT_FALSE(CVolumeCfgPage::RebuildInitialList(&p.m_cbPlaybackMax, &p.m_cbPlaybackMin, &p.m_cbPlaybackInitial, g_PlaybackDb, &zero));
    // An empty Min list (Mic-In is off) refuses as well.
    EXPECT_FALSE(CVolumeCfgPage::RebuildInitialList(&p.m_cbPlaybackMax, &p.m_cbMicMin, &p.m_cbPlaybackInitial, g_PlaybackDb, &count));
    // None of the refused calls changed the Initial list or its -10 selection.
    EXPECT_EQ(initial, Items(kPlayback.nInitial));
    EXPECT_EQ("-10", Selected(kPlayback.nInitial));
    EXPECT_TRUE(CVolumeCfgPage::RebuildInitialList(&p.m_cbPlaybackMax, &p.m_cbPlaybackMin, &p.m_cbPlaybackInitial, g_PlaybackDb, &count));

    // SelectComboText matches the whole item text: a null combo, an empty list and a trailing
    // space all fail and leave the selection at -37.
    EXPECT_FALSE(CVolumeCfgPage::SelectComboText(nullptr, "-10"));
    EXPECT_FALSE(CVolumeCfgPage::SelectComboText(&p.m_cbMicMin, "-10"));
    EXPECT_FALSE(CVolumeCfgPage::SelectComboText(&p.m_cbPlaybackMin, "-10 "));
    EXPECT_EQ("-37", Selected(kPlayback.nMin));
    EXPECT_TRUE(CVolumeCfgPage::SelectComboText(&p.m_cbPlaybackMin, "-3"));
    EXPECT_EQ("-3", Selected(kPlayback.nMin));
}

// The Mic-In code is the distance from 23 dB and the Mic-In AA code the distance from 8 dB, the
// two groups' top levels in Mode 1. Levels above the top still give a positive distance: 30 dB
// gives 7 and 22. The level is taken as a 16-bit signed value, so 0x10000 + 8 acts as 8 and 0xFFFF
// as -1, giving 24 and 9.
TEST(VolumeInitialCodes, AreTheDistanceFromTheTopLevelOfTheirGroup)
{
    const struct {
        int dB, mic, micAa;
    } cases[] = {
        {23, 0, 15}, {8, 15, 0}, {-2, 25, 10}, {-7, 30, 15}, {-21, 44, 29}, {-22, 45, 30},
        {9, 14, 1},  {30, 7, 22}, {0x10000 + 8, 15, 0}, {0xFFFF, 24, 9},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.mic, MicInitialCode(c.dB)) << c.dB << " dB";
        EXPECT_EQ(c.micAa, MicAaInitialCode(c.dB)) << c.dB << " dB";
    }
}
