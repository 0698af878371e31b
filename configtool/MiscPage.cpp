/*
 * Implements the Misc Config page, which maps its combo boxes and check boxes onto bits of two
 * image words, EEPROM_OPTIONS and EEPROM_AUDIO_OPTIONS. LoadFromImage resets to defaults and then,
 * unless the image is empty, reads those bits into the members and combo selections. SaveToImage
 * reads the controls back and rewrites only this page's bits. SetDefaults enables the controls, so
 * UpdateTopologyControls must run after it to disable the ones the chip cannot use. Loading and
 * saving do nothing until the page has its window.
 */
#include "configtool/MiscPage.h"

#include "configtool/ImageWords.h"
#include "configtool/resource.h"
#include "device/config/EepromImage.h"

const char* const g_DacTerminalNames[2] = {"Speaker", "Headset"};
const char* const g_AdcPropertyNames[2] = {"Mono ADC", "Stereo ADC"};

namespace {

// A combo box of two items stands for one bit: item index = bit.
BOOL IsSecondItem(const CComboBox& combo)
{
    // GetCurSel returns CB_ERR (-1) when nothing is selected, which counts as the first item, so
    // the bit is stored clear.
    return combo.GetCurSel() == 1;
}

int ItemForBit(WORD word, WORD bit)
{
    // For example, with bit 0x0004 a word of 0x0005 gives item 1 and a word of 0x0001 gives item
    // 0.
    return (word & bit) != 0 ? 1 : 0;
}

WORD BitIf(BOOL bSet, WORD bit)
{
    // Each page bit is first cleared from the word, so OR-ing in 0 leaves it cleared.
    return bSet ? bit : 0;
}

// Controls SetDefaults enables; UpdateTopologyControls disables some of them again.
constexpr int kEnabledByDefaults[] = {
    IDC_MISC_DAC_TERMINAL, IDC_MISC_ADC_PROPERTY, IDC_MISC_ADC_SYNC,
    IDC_MISC_MIC_HPF,      IDC_MISC_MIC_PLL,      IDC_MISC_MIC_BOOST, IDC_MISC_GAME_VOLUME,
};

// What a chip without a path for it cannot use.
constexpr int kSpeakerDisabled[] = {IDC_MISC_MIC_HPF, IDC_MISC_MIC_PLL, IDC_MISC_MIC_BOOST, IDC_MISC_GAME_VOLUME,
                                    IDC_MISC_ADC_PROPERTY};
constexpr int kMicrophoneDisabled[] = {IDC_MISC_DAC_TERMINAL, IDC_MISC_GAME_VOLUME, IDC_MISC_ADC_PROPERTY};

} // namespace

IMPLEMENT_DYNCREATE(CMiscPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CMiscPage, CPropertyPage)
    ON_BN_CLICKED(IDC_MISC_RESET, &CMiscPage::OnResetMisc)
END_MESSAGE_MAP()

CMiscPage::CMiscPage()
    : CPropertyPage(IDD_MISC_CFG),
      m_bMicHpf(TRUE),
      m_bMicPll(FALSE),
      m_bMicBoost(TRUE),
      m_bI2sOut(TRUE),
      m_bI2sNoBond(FALSE),
      m_bGameVolume(FALSE),
      m_bTotalPower(FALSE)
{
}

CMiscPage::~CMiscPage() = default;

void CMiscPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MISC_DAC_TERMINAL, m_cbDacTerminal);
    DDX_Control(pDX, IDC_MISC_ADC_PROPERTY, m_cbAdcProperty);
    DDX_Control(pDX, IDC_MISC_ADC_SYNC, m_cbAdcSync);
    DDX_Check(pDX, IDC_MISC_MIC_HPF, m_bMicHpf);
    DDX_Check(pDX, IDC_MISC_MIC_PLL, m_bMicPll);
    DDX_Check(pDX, IDC_MISC_MIC_BOOST, m_bMicBoost);
    DDX_Check(pDX, IDC_MISC_I2S_OUT, m_bI2sOut);
    DDX_Check(pDX, IDC_MISC_I2S_NO_BOND, m_bI2sNoBond);
    DDX_Check(pDX, IDC_MISC_GAME_VOLUME, m_bGameVolume);
    DDX_Check(pDX, IDC_MISC_TOTAL_POWER, m_bTotalPower);
}

BOOL CMiscPage::OnInitDialog()
{
    // Fills the synchronisation list from the template and binds the combo boxes.
    CPropertyPage::OnInitDialog();

    for (const char* name : g_DacTerminalNames) m_cbDacTerminal.AddString(name);
    m_cbDacTerminal.SetCurSel(0);
    for (const char* name : g_AdcPropertyNames) m_cbAdcProperty.AddString(name);
    m_cbAdcProperty.SetCurSel(0);
    // The synchronisation list gets its items from the dialog template, so only its selection is
    // set here.
    m_cbAdcSync.SetCurSel(1);

    // The combo boxes must already hold their items here, because loading selects items by index.
    LoadFromImage();
    return TRUE;
}

void CMiscPage::EnableControl(int nID, BOOL bEnable)
{
    if (CWnd* pControl = GetDlgItem(nID)) pControl->EnableWindow(bEnable);
}

void CMiscPage::SetDefaults()
{
    m_bMicHpf = TRUE;
    m_bMicPll = FALSE;
    m_bMicBoost = TRUE;
    m_bI2sOut = TRUE;
    m_bI2sNoBond = FALSE;
    m_bGameVolume = FALSE;
    m_bTotalPower = FALSE;
    // The members are reset even without a window; the combo boxes are only touched once
    // DoDataExchange has bound them.
    if (!m_hWnd) return;

    m_cbDacTerminal.SetCurSel(0);
    m_cbAdcProperty.SetCurSel(0);
    m_cbAdcSync.SetCurSel(1);
    // Only enabling here: the topology decides what is disabled again.
    for (int nID : kEnabledByDefaults) EnableControl(nID, TRUE);
}

void CMiscPage::LoadFromImage()
{
    if (!m_hWnd) return;
    // The defaults come first, so an empty image still shows a full set of values.
    SetDefaults();
    if (!g_EepromImage.IsEmpty()) {
        const WORD options = GetImageWord(EEPROM_OPTIONS);
        m_cbAdcSync.SetCurSel(ItemForBit(options, OPT_ADC_SYNC));
        m_bTotalPower = (options & OPT_TOTAL_POWER) != 0;
        m_bMicHpf = (options & OPT_MIC_HIGH_PASS) != 0;
        m_cbDacTerminal.SetCurSel(ItemForBit(options, OPT_DAC_HEADSET));
        m_bMicBoost = (options & OPT_MIC_BOOST) != 0;

        const WORD audio = GetImageWord(EEPROM_AUDIO_OPTIONS);
        m_bGameVolume = (audio & AUDIO_GAME_VOLUME) != 0;
        m_bI2sNoBond = (audio & AUDIO_I2S_NO_BOND) != 0;
        m_cbAdcProperty.SetCurSel(ItemForBit(audio, AUDIO_STEREO_ADC));
        // The image stores this bit inverted: a set bit means I2S out is off, so a checked box
        // means the bit is clear.
        m_bI2sOut = (audio & AUDIO_I2S_OUT_OFF) == 0;
    }
    // The topology step comes after the image is read, because for a headset chip with a mono ADC
    // it overrides the ADC selection.
    UpdateTopologyControls();
    // This pushes the BOOL members into the check boxes; the combo selections were already set
    // directly.
    UpdateData(FALSE);
}

void CMiscPage::SaveToImage()
{
    if (!m_hWnd) return;
    // This refreshes the check-box members only; the combo boxes are read straight from their
    // selections below.
    UpdateData(TRUE);

    // Only this page's bits: the USB and Volume pages own others, and the
    // bits without a meaning (bit 10 among them) are kept as found.
    WORD options = GetImageWord(EEPROM_OPTIONS) & static_cast<WORD>(~OPT_MISC_PAGE_BITS);
    options |= BitIf(IsSecondItem(m_cbDacTerminal), OPT_DAC_HEADSET);
    options |= BitIf(m_bMicBoost, OPT_MIC_BOOST);
    options |= BitIf(IsSecondItem(m_cbAdcSync), OPT_ADC_SYNC);
    options |= BitIf(m_bMicHpf, OPT_MIC_HIGH_PASS);
    options |= BitIf(m_bTotalPower, OPT_TOTAL_POWER);
    SetImageWord(EEPROM_OPTIONS, options);

    WORD audio = GetImageWord(EEPROM_AUDIO_OPTIONS) & static_cast<WORD>(~AUDIO_MISC_PAGE_BITS);
    audio |= BitIf(IsSecondItem(m_cbAdcProperty), AUDIO_STEREO_ADC);
    // The check box is inverted into the off bit here, the reverse of what LoadFromImage does.
    audio |= BitIf(!m_bI2sOut, AUDIO_I2S_OUT_OFF);
    audio |= BitIf(m_bI2sNoBond, AUDIO_I2S_NO_BOND);
    audio |= BitIf(m_bGameVolume, AUDIO_GAME_VOLUME);
    SetImageWord(EEPROM_AUDIO_OPTIONS, audio);
}

void CMiscPage::UpdateTopologyControls()
{
    if (!m_hWnd) return;
    const TopologyMode mode = g_EepromImage.GetTopologyMode();
    // An unknown mode returns before g_TopologyNames is indexed, so the enabling set by
    // SetDefaults stays as it is.
    if (static_cast<int>(mode) < 0 || static_cast<int>(mode) >= TOPOLOGY_NAME_COUNT) return;

    SetDlgItemText(IDC_MISC_TOPOLOGY, g_TopologyNames[mode]);

    switch (mode) {
    case TOPOLOGY_SPEAKER:
        for (int nID : kSpeakerDisabled) EnableControl(nID, FALSE);
        break;
    case TOPOLOGY_MONO_MIC_SELECTOR:
    case TOPOLOGY_MONO_MIC:
    case TOPOLOGY_STEREO_MIC_SELECTOR:
    case TOPOLOGY_STEREO_MIC:
        for (int nID : kMicrophoneDisabled) EnableControl(nID, FALSE);
        break;
    case TOPOLOGY_HEADSET_MIXER:
    case TOPOLOGY_HEADSET:
        // A headset chip with a mono ADC can only be stored as one.
        if (!g_EepromImage.HasStereoAdc()) {
            // Forcing item 0 here means the next save stores the ADC bit clear for this chip.
            m_cbAdcProperty.SetCurSel(0);
            EnableControl(IDC_MISC_ADC_PROPERTY, FALSE);
        }
        break;
    default:
        break;
    }

    // The group box and the I2S check box are hidden rather than disabled when the chip has no
    // I2S.
    const int nShowI2s = g_EepromImage.HasI2s() ? SW_SHOW : SW_HIDE;
    for (int nID : {IDC_MISC_OTHER_GROUP, IDC_MISC_I2S_OUT}) {
        if (CWnd* pControl = GetDlgItem(nID)) pControl->ShowWindow(nShowI2s);
    }
}

void CMiscPage::OnResetMisc()
{
    if (MessageBox("All changes for Misc Config before save will be discarded !!!", nullptr, MB_OKCANCEL) != IDOK)
        return;
    SetDefaults();
    // Without this call, the controls SetDefaults just enabled would stay enabled on a chip that
    // cannot use them.
    UpdateTopologyControls();
    UpdateData(FALSE);
}
