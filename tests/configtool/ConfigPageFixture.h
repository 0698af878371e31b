// What the editing-page tests add to the main dialog's fixture: images built
// word by word, a connect to a chip of chosen registers, the page windows and
// their controls, and a check that a save changed only the bits a page owns.
#pragma once

#include "ConfigToolFixture.h"

#include <map>
#include <string>
#include <vector>

class ConfigPageTest : public ConfigToolTest {
protected:
    // The sample image with some words replaced.
    static std::vector<BYTE> ImageWith(const std::map<int, WORD>& words)
    {
        std::vector<BYTE> image = sim::SampleImage(kVid, kPid);
        for (const auto& word : words) sim::PutImageWord(image, word.first, word.second);
        return image;
    }
    // What a chip holds after an erase.
    static std::vector<BYTE> ErasedImage() { return std::vector<BYTE>(EEPROM_IMAGE_SIZE, 0xFF); }

    // Opens the main dialog (once) and connects to a new device with that
    // image behind a chip with those topology registers (by default a
    // speaker chip with stereo ADC and I2S).
    void ConnectTo(const std::vector<BYTE>& image, BYTE reg1A = 0x13, BYTE reg20 = 0x03)
    {
        const int id = AddDevice(kVid, kPid, L"QXA510", &image);
        sim::Device(id).chip.reg1A = reg1A;
        sim::Device(id).chip.reg20 = reg20;
        if (!m_dlg) OpenMainDialog();
        ASSERT_TRUE(ConnectToDefaultDevice());
    }

    static WORD ImageWord(int index)
    {
        WORD value = 0;
        g_EepromImage.GetWords(static_cast<BYTE>(index), 1, &value);
        return value;
    }
    static std::vector<WORD> ImageWords()
    {
        std::vector<WORD> words(EEPROM_WORD_COUNT);
        g_EepromImage.GetWords(0, EEPROM_WORD_COUNT, words.data());
        return words;
    }

    // Every bit outside owned (word index -> mask; unlisted words own nothing)
    // is as it was before.
    static void ExpectOnlyOwnedBitsChanged(const std::vector<WORD>& before, const std::map<int, WORD>& owned)
    {
        const std::vector<WORD> after = ImageWords();
        for (int i = 0; i < EEPROM_WORD_COUNT; ++i) {
            const auto it = owned.find(i);
            const WORD mask = it == owned.end() ? 0 : it->second;
            EXPECT_EQ(before[i] & ~mask, after[i] & ~mask) << "word " << i << std::hex << ": before 0x" << before[i]
                                                          << ", after 0x" << after[i];
        }
    }

    HWND UsbPage() { return Dialog().m_pageUsb.m_hWnd; }
    HWND MiscPage() { return Dialog().m_pageMisc.m_hWnd; }

    static bool Checked(HWND hPage, int nID) { return ::IsDlgButtonChecked(hPage, nID) == BST_CHECKED; }
    static void SetChecked(HWND hPage, int nID, bool bChecked)
    {
        ::CheckDlgButton(hPage, nID, bChecked ? BST_CHECKED : BST_UNCHECKED);
    }
    static bool IsEnabled(HWND hPage, int nID) { return ItemEnabled(hPage, nID); }
    // Shown by its own style: a page behind another tab hides all its controls.
    static bool IsShown(HWND hPage, int nID)
    {
        return (::GetWindowLongPtrA(::GetDlgItem(hPage, nID), GWL_STYLE) & WS_VISIBLE) != 0;
    }

    // The text of a combo box's selected item; empty when none is selected.
    static std::string Selected(HWND hPage, int nID)
    {
        const LRESULT index = ::SendDlgItemMessageA(hPage, nID, CB_GETCURSEL, 0, 0);
        char text[64] = {};
        if (index != CB_ERR) ::SendDlgItemMessageA(hPage, nID, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
        return text;
    }
    static void Select(HWND hPage, int nID, int index)
    {
        ::SendDlgItemMessageA(hPage, nID, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }

    // Clicks a page's button with its question answered by reply, and expects
    // that one question, with its text and buttons, to have been asked.
    void ClickAnswering(HWND hPage, int nID, INT_PTR reply, const char* question, UINT buttons)
    {
        m_questions->Clear();
        m_questions->Answer(reply);
        Click(hPage, nID);
        ExpectAskedOnly(question, buttons);
    }
    void ExpectAskedOnly(const char* question, UINT buttons)
    {
        const std::vector<mfc::ModalQuestion> asked = m_questions->Questions();
        ASSERT_EQ(1u, asked.size());
        EXPECT_EQ(question, asked[0].text);
        EXPECT_EQ(buttons, asked[0].type & MB_TYPEMASK);
    }

    // The notification an edit sends its page when it loses the focus.
    void KillFocus(HWND hPage, int nID)
    {
        SendNotify(hPage, nID, EN_KILLFOCUS);
        PumpMessages();
    }
};
