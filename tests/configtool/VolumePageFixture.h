// What the Volume page tests add to the page fixture: the three volume
// groups by their controls, the user's clicks and picks as the page receives
// them, and the lists read back as text.
#pragma once

#include "ConfigPageFixture.h"

#include <string>
#include <vector>

#include "configtool/VolumeCfgPage.h"

struct VolumeGroupIds {
    const char* name;
    int nGroupBox, nEnable, nMute, nMin, nMax, nInitial;
    WORD wRangeBit;
    int nMinWord, nMaxWord;
};

const VolumeGroupIds kPlayback = {"Playback", IDC_VOL_PLAYBACK_GROUP, IDC_VOL_PLAYBACK_ENABLE, IDC_VOL_PLAYBACK_MUTE,
                                  IDC_VOL_PLAYBACK_MIN, IDC_VOL_PLAYBACK_MAX, IDC_VOL_PLAYBACK_INITIAL,
                                  VOLCTRL_PLAYBACK_RANGE, EEPROM_PLAYBACK_MIN, EEPROM_PLAYBACK_MAX};
const VolumeGroupIds kMic = {"Mic-In", IDC_VOL_MIC_GROUP, IDC_VOL_MIC_ENABLE, IDC_VOL_MIC_MUTE,
                             IDC_VOL_MIC_MIN, IDC_VOL_MIC_MAX, IDC_VOL_MIC_INITIAL,
                             VOLCTRL_MIC_RANGE, EEPROM_MIC_MIN, EEPROM_MIC_MAX};
const VolumeGroupIds kMicAa = {"Mic-In AA", IDC_VOL_MICAA_GROUP, IDC_VOL_MICAA_ENABLE, IDC_VOL_MICAA_MUTE,
                               IDC_VOL_MICAA_MIN, IDC_VOL_MICAA_MAX, IDC_VOL_MICAA_INITIAL,
                               VOLCTRL_MICAA_RANGE, EEPROM_MICAA_MIN, EEPROM_MICAA_MAX};
const VolumeGroupIds* const kVolumeGroups[] = {&kPlayback, &kMic, &kMicAa};

// Topology registers 0x1A and 0x20 of a headset chip with mixer: the page
// takes no group away.
constexpr BYTE kHeadsetReg1A = 0x12;
constexpr BYTE kHeadsetReg20 = 0x03;

class VolumePageTest : public ConfigPageTest {
protected:
    CVolumeCfgPage& Page() { return Dialog().m_pageVolume; }
    HWND VolumePage() { return Dialog().m_pageVolume.m_hWnd; }

    // Connected to a new device holding image behind a chip with those
    // topology registers: the image is loaded and not empty. Returns the
    // simulated device.
    int ConnectToNewDevice(const std::vector<BYTE>& image, BYTE reg1A = kHeadsetReg1A, BYTE reg20 = kHeadsetReg20)
    {
        const int id = AddDevice(kVid, kPid, L"QXA510", &image);
        sim::Device(id).chip.reg1A = reg1A;
        sim::Device(id).chip.reg20 = reg20;
        if (!m_dlg) OpenMainDialog();
        EXPECT_TRUE(ConnectToDefaultDevice());
        return id;
    }
    // The same with the sample image, these words replaced.
    int ConnectWithWords(const std::map<int, WORD>& words = {}, BYTE reg1A = kHeadsetReg1A,
                         BYTE reg20 = kHeadsetReg20)
    {
        return ConnectToNewDevice(ImageWith(words), reg1A, reg20);
    }

    // Replaces the volume words of the loaded image (42 and 43 as in the
    // default image, 44 to 49 zero, then words) and loads the page from it.
    void LoadWords(const std::map<int, WORD>& words)
    {
        std::map<int, WORD> all = {{EEPROM_VOLUME_CTRL, EEPROM_DEFAULT_VOLUME_CTRL},
                                   {EEPROM_OPTIONS, EEPROM_DEFAULT_OPTIONS}};
        for (int i = EEPROM_PLAYBACK_MIN; i <= EEPROM_MICAA_MAX; ++i) all[i] = 0;
        for (const auto& word : words) all[word.first] = word.second;
        for (const auto& word : all) g_EepromImage.SetWords(static_cast<BYTE>(word.first), 1, &word.second);
        Page().LoadFromImage();
    }

    // The decimal texts of first .. last, as the lists show levels.
    static std::vector<std::string> Run(int first, int last)
    {
        std::vector<std::string> texts;
        for (int dB = first; dB <= last; ++dB) texts.push_back(std::to_string(dB));
        return texts;
    }

    std::vector<std::string> Items(int nID)
    {
        std::vector<std::string> items;
        const LRESULT count = ::SendDlgItemMessageA(VolumePage(), nID, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[64] = {};
            ::SendDlgItemMessageA(VolumePage(), nID, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            items.push_back(text);
        }
        return items;
    }
    std::string Selected(int nID) { return ConfigPageTest::Selected(VolumePage(), nID); }
    bool Enabled(int nID) { return IsEnabled(VolumePage(), nID); }
    bool Checked(int nID) { return ConfigPageTest::Checked(VolumePage(), nID); }

    // The user ticks or clears an enable check: the box changes, then tells the page.
    void Tick(int nID, bool bOn)
    {
        SetChecked(VolumePage(), nID, bOn);
        SendNotify(VolumePage(), nID, BN_CLICKED);
        PumpMessages();
    }
    // The user picks an item of a list: the selection moves, then the page hears of it.
    void Pick(int nID, int index)
    {
        Select(VolumePage(), nID, index);
        SendNotify(VolumePage(), nID, CBN_SELCHANGE);
        PumpMessages();
    }
    // Picks the item with that text; fails the test when the list lacks it.
    void PickText(int nID, const std::string& text)
    {
        const LRESULT index =
            ::SendDlgItemMessageA(VolumePage(), nID, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(text.c_str()));
        ASSERT_NE(CB_ERR, index) << "no item " << text << " in list " << nID;
        Pick(nID, static_cast<int>(index));
    }
    void ChooseMode(int mode) { Pick(IDC_VOL_BOOST_MODE, mode); }

    // A group that is off: check clear, lists empty and disabled.
    void ExpectGroupOff(const VolumeGroupIds& g)
    {
        EXPECT_FALSE(Checked(g.nEnable)) << g.name;
        for (int id : {g.nMin, g.nMax, g.nInitial}) {
            EXPECT_TRUE(Items(id).empty()) << g.name << " list " << id;
            EXPECT_FALSE(Enabled(id)) << g.name << " list " << id;
        }
    }

    // A group that is on with the lists of the range min .. max (levels of
    // a run first .. last) and the initial level selected.
    void ExpectGroupOn(const VolumeGroupIds& g, int first, int last, int min, int max, int initial)
    {
        EXPECT_TRUE(Checked(g.nEnable)) << g.name;
        EXPECT_EQ(Run(first, max - 2), Items(g.nMin)) << g.name;
        EXPECT_EQ(Run(min + 2, last), Items(g.nMax)) << g.name;
        EXPECT_EQ(Run(min + 1, max - 1), Items(g.nInitial)) << g.name;
        EXPECT_EQ(std::to_string(min), Selected(g.nMin)) << g.name;
        EXPECT_EQ(std::to_string(max), Selected(g.nMax)) << g.name;
        EXPECT_EQ(std::to_string(initial), Selected(g.nInitial)) << g.name;
        for (int id : {g.nMin, g.nMax, g.nInitial}) EXPECT_TRUE(Enabled(id)) << g.name << " list " << id;
    }
};
