// What tells the three volume groups of CVolumeCfgPage apart, and the two
// conversions between list items and levels. Internal to the page's files.
#pragma once

#include <cstdio>

#include "configtool/VolumeCfgPage.h"

struct CVolumeCfgPage::VolumeGroup {
    // Controls and members.
    int nGroupBox;
    int nEnableCheck;
    BOOL CVolumeCfgPage::*pEnable;
    CComboBox CVolumeCfgPage::*pMin;
    CComboBox CVolumeCfgPage::*pMax;
    CComboBox CVolumeCfgPage::*pInitial;

    // Levels and the default initial level, indexed by boost mode. The
    // default range is always the whole run.
    const short* pValues[2];
    int nCount[2];
    int nDefaultInitial[2];

    // Told when a change leaves no initial level, indexed by Limit.
    const char* pszNoInitial[2];

    // Image fields: the range bit in EEPROM_VOLUME_CTRL, the two range
    // words and the initial-value code.
    WORD wRangeBit;
    int nMinWord;
    int nMaxWord;
    int nInitialWord;
    WORD wInitialMask;
    int nInitialShift;
    int (*pfnCodeFromDb)(int dB);
    int (*pfnDbFromCode)(int code);
};

// A level as the lists show it: "-37", "0", "8".
inline CString DbText(int dB)
{
    CString text;
    text.Format("%d", dB);
    return text;
}

// The level of an item's text; 0 when the text is not a number.
inline int DbFromText(const CString& text)
{
    int dB = 0;
    std::sscanf(text.GetString(), "%d", &dB);
    return dB;
}

// The level selected in the list; 0 when nothing is.
inline int SelectedDb(const CComboBox& combo)
{
    CString text;
    combo.GetLBText(combo.GetCurSel(), text);
    return DbFromText(text);
}
