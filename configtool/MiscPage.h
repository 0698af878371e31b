// CMiscPage: the "Misc Config" page of the main dialog's property sheet.
// It edits the audio switches of g_EepromImage that belong to no volume
// range (DAC terminal, ADC, microphone filter and boost, I2S) and shows the
// chip's topology, enabling its controls by what the chip can do.
#pragma once

// Controls of template IDD_MISC_CFG; the resource script includes this header
// for them, so they stay plain defines ahead of the C++ part.
#define IDC_MISC_MIC_HPF 1103
#define IDC_MISC_DAC_TERMINAL 1138
#define IDC_MISC_ADC_SYNC 1139
#define IDC_MISC_RESET 1149
#define IDC_MISC_MIC_PLL 1184
#define IDC_MISC_MIC_BOOST 1185
#define IDC_MISC_GAME_VOLUME 1186
#define IDC_MISC_I2S_NO_BOND 1187
#define IDC_MISC_I2S_OUT 1188
#define IDC_MISC_TOPOLOGY 1189
#define IDC_MISC_ADC_PROPERTY 1190
#define IDC_MISC_TOTAL_POWER 1191
#define IDC_MISC_OTHER_GROUP 1195

#ifndef RC_INVOKED

#include "mfclite/Mfc.h"

// Item lists the page adds to its DAC terminal and ADC combo boxes; item
// index = image bit. The ADC synchronisation list comes with the template.
extern const char* const g_DacTerminalNames[2];
extern const char* const g_AdcPropertyNames[2];

class CMiscPage : public CPropertyPage {
    DECLARE_DYNCREATE(CMiscPage)

public:
    CMiscPage();
    ~CMiscPage() override;

    // The page protocol the main dialog drives. SetDefaults sets the members
    // and, once the page has its window, the combo boxes and the enabling;
    // LoadFromImage and SaveToImage do nothing while the page has no window.
    void SetDefaults();
    void LoadFromImage();
    void SaveToImage();
    // Topology text, enabling by topology, I2S group by capability. Without a
    // known topology (never read, or the read failed) nothing changes.
    void UpdateTopologyControls();

    CComboBox m_cbDacTerminal;
    CComboBox m_cbAdcProperty;
    CComboBox m_cbAdcSync;
    BOOL m_bMicHpf;
    BOOL m_bMicPll;  // hidden; never reaches the image
    BOOL m_bMicBoost;
    BOOL m_bI2sOut;
    BOOL m_bI2sNoBond;
    BOOL m_bGameVolume;
    BOOL m_bTotalPower;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    // Asks, then puts the defaults back (the image is not touched).
    afx_msg void OnResetMisc();

    DECLARE_MESSAGE_MAP()

private:
    void EnableControl(int nID, BOOL bEnable);
};

#endif // RC_INVOKED
