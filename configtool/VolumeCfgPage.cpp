/*
 * Implements the Volume Config page: the level tables for each group and boost mode, and a static
 * table of the three groups through whose member pointers the load, save, enable and limit logic
 * runs once for all groups. OnInitDialog disables the lists, selects Mode 1, sets the captions and
 * then loads from g_EepromImage. LoadFromImage first switches every group off and makes it usable,
 * then reads the boost mode, then each group's range bit, limits and initial code, and finally
 * hands the groups the chip's topology excludes to CDemoApp::EnableGroupControls. SaveToImage
 * reads the checks back and writes the boost bit, each range bit, the range words and the initial
 * code.
 */
#include "configtool/VolumeCfgPage.h"

#include <iterator>

#include "configtool/DemoApp.h"
#include "configtool/ImageWords.h"
#include "configtool/VolumeGroup.h"
#include "device/config/EepromImage.h"

const short g_PlaybackDb[38] = {
    -37, -36, -35, -34, -33, -32, -31, -30, -29, -28, -27, -26, -25, -24, -23, -22, -21, -20, -19,
    -18, -17, -16, -15, -14, -13, -12, -11, -10, -9,  -8,  -7,  -6,  -5,  -4,  -3,  -2,  -1,  0,
};
const short g_MicDbMode0[31] = {
    -22, -21, -20, -19, -18, -17, -16, -15, -14, -13, -12, -11, -10, -9, -8, -7,
    -6,  -5,  -4,  -3,  -2,  -1,  0,   1,   2,   3,   4,   5,   6,   7,  8,
};
const short g_MicDbMode1[36] = {
    -12, -11, -10, -9, -8, -7, -6, -5, -4, -3, -2, -1, 0,  1,  2,  3,  4,  5,
    6,   7,   8,   9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
};
const short g_MicAaDbMode0[24] = {
    -23, -22, -21, -20, -19, -18, -17, -16, -15, -14, -13, -12,
    -11, -10, -9,  -8,  -7,  -6,  -5,  -4,  -3,  -2,  -1,  0,
};
const short g_MicAaDbMode1[32] = {
    -23, -22, -21, -20, -19, -18, -17, -16, -15, -14, -13, -12, -11, -10, -9, -8,
    -7,  -6,  -5,  -4,  -3,  -2,  -1,  0,   1,   2,   3,   4,   5,   6,   7,  8,
};

// Wraps MicCodeFromDb in the int(int) signature that the pfnCodeFromDb field of s_groups needs;
// the level is cut to 16 bits first.
int MicInitialCode(int dB)
{
    return MicCodeFromDb(static_cast<short>(dB));
}

int MicAaInitialCode(int dB)
{
    return MicAaCodeFromDb(static_cast<short>(dB));
}

namespace {

// Any nonzero bSet sets the bits. For example, word 0x00F0 with bits 0x0001 gives 0x00F1 when set
// and 0x00F0 when cleared.
WORD WithBits(WORD word, WORD bits, BOOL bSet)
{
    return static_cast<WORD>(bSet ? (word | bits) : (word & ~bits));
}

// Selects the first item whose level equals dB (both as 16-bit values);
// no such item leaves the selection alone.
void SelectDb(CComboBox& combo, int dB)
{
    // GetCount returns CB_ERR (-1) on failure, so the loop then runs zero times.
    const int count = combo.GetCount();
    for (int i = 0; i < count; ++i) {
        CString text;
        combo.GetLBText(i, text);
        if (static_cast<short>(DbFromText(text)) == static_cast<short>(dB)) {
            combo.SetCurSel(i);
            return;
        }
    }
}

} // namespace

// The entries must stay in GroupIndex order, because the handlers index s_groups by it. Each
// default initial level lies strictly inside its run (Mic Mode 1: 8 within -12..23). pszNoInitial
// is indexed by Limit, so the capitalised text is the one shown after a Max change. Only MicAA
// keeps its initial code in EEPROM_OPTIONS.
const CVolumeCfgPage::VolumeGroup CVolumeCfgPage::s_groups[GROUP_COUNT] = {
    {IDC_VOL_PLAYBACK_GROUP, IDC_VOL_PLAYBACK_ENABLE, &CVolumeCfgPage::m_bPlaybackEnable,
     &CVolumeCfgPage::m_cbPlaybackMin, &CVolumeCfgPage::m_cbPlaybackMax, &CVolumeCfgPage::m_cbPlaybackInitial,
     {g_PlaybackDb, g_PlaybackDb}, {static_cast<int>(std::size(g_PlaybackDb)), static_cast<int>(std::size(g_PlaybackDb))}, {-10, -10},
     {"No Playback initial volume available", "No Playback initial volume available"},
     VOLCTRL_PLAYBACK_RANGE, EEPROM_PLAYBACK_MIN, EEPROM_PLAYBACK_MAX,
     EEPROM_VOLUME_CTRL, VOLCTRL_PLAYBACK_INITIAL_MASK, VOLCTRL_PLAYBACK_INITIAL_SHIFT,
     &PlaybackCodeFromDb, &DbFromPlaybackCode},
    {IDC_VOL_MIC_GROUP, IDC_VOL_MIC_ENABLE, &CVolumeCfgPage::m_bMicEnable,
     &CVolumeCfgPage::m_cbMicMin, &CVolumeCfgPage::m_cbMicMax, &CVolumeCfgPage::m_cbMicInitial,
     {g_MicDbMode0, g_MicDbMode1}, {static_cast<int>(std::size(g_MicDbMode0)), static_cast<int>(std::size(g_MicDbMode1))}, {-2, 8},
     {"No Mic initial volume available", "No Mic initial volume available"},
     VOLCTRL_MIC_RANGE, EEPROM_MIC_MIN, EEPROM_MIC_MAX,
     EEPROM_VOLUME_CTRL, VOLCTRL_MIC_INITIAL_MASK, VOLCTRL_MIC_INITIAL_SHIFT,
     &MicInitialCode, &DbFromMicCode},
    {IDC_VOL_MICAA_GROUP, IDC_VOL_MICAA_ENABLE, &CVolumeCfgPage::m_bMicAaEnable,
     &CVolumeCfgPage::m_cbMicAaMin, &CVolumeCfgPage::m_cbMicAaMax, &CVolumeCfgPage::m_cbMicAaInitial,
     {g_MicAaDbMode0, g_MicAaDbMode1}, {static_cast<int>(std::size(g_MicAaDbMode0)), static_cast<int>(std::size(g_MicAaDbMode1))}, {-22, -7},
     // The Max handler's text has always spelt the name in capitals.
     {"No MicAA initial volume available", "No MICAA initial volume available"},
     VOLCTRL_MICAA_RANGE, EEPROM_MICAA_MIN, EEPROM_MICAA_MAX,
     EEPROM_OPTIONS, OPT_MICAA_INITIAL_MASK, OPT_MICAA_INITIAL_SHIFT,
     &MicAaInitialCode, &DbFromMicAaCode},
};

IMPLEMENT_DYNCREATE(CVolumeCfgPage, CPropertyPage)

CVolumeCfgPage::CVolumeCfgPage() : CPropertyPage(IDD_VOLUME_CFG)
{
    // The flags are defined before any window exists; the controls see them only at the next
    // UpdateData(FALSE).
    SetDefaults();
}

CVolumeCfgPage::~CVolumeCfgPage() = default;

void CVolumeCfgPage::SetDefaults()
{
    m_bMicMute = FALSE;
    m_bMicAaMute = FALSE;
    m_bPlaybackMute = FALSE;
    m_bPlaybackEnable = FALSE;
    m_bMicEnable = FALSE;
    m_bMicAaEnable = FALSE;
}

void CVolumeCfgPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_VOL_BOOST_MODE, m_cbBoostMode);
    DDX_Control(pDX, IDC_VOL_PLAYBACK_MIN, m_cbPlaybackMin);
    DDX_Control(pDX, IDC_VOL_PLAYBACK_INITIAL, m_cbPlaybackInitial);
    DDX_Control(pDX, IDC_VOL_PLAYBACK_MAX, m_cbPlaybackMax);
    DDX_Control(pDX, IDC_VOL_MICAA_MIN, m_cbMicAaMin);
    DDX_Control(pDX, IDC_VOL_MIC_MIN, m_cbMicMin);
    DDX_Control(pDX, IDC_VOL_MICAA_MAX, m_cbMicAaMax);
    DDX_Control(pDX, IDC_VOL_MIC_MAX, m_cbMicMax);
    DDX_Control(pDX, IDC_VOL_MICAA_INITIAL, m_cbMicAaInitial);
    DDX_Control(pDX, IDC_VOL_MIC_INITIAL, m_cbMicInitial);
    DDX_Check(pDX, IDC_VOL_MIC_MUTE, m_bMicMute);
    DDX_Check(pDX, IDC_VOL_MICAA_MUTE, m_bMicAaMute);
    DDX_Check(pDX, IDC_VOL_PLAYBACK_MUTE, m_bPlaybackMute);
    DDX_Check(pDX, IDC_VOL_PLAYBACK_ENABLE, m_bPlaybackEnable);
    DDX_Check(pDX, IDC_VOL_MIC_ENABLE, m_bMicEnable);
    DDX_Check(pDX, IDC_VOL_MICAA_ENABLE, m_bMicAaEnable);
}

BEGIN_MESSAGE_MAP(CVolumeCfgPage, CPropertyPage)
    ON_BN_CLICKED(IDC_VOL_RESET, &CVolumeCfgPage::OnReset)
    ON_BN_CLICKED(IDC_VOL_PLAYBACK_ENABLE, &CVolumeCfgPage::OnPlaybackEnable)
    ON_BN_CLICKED(IDC_VOL_MIC_ENABLE, &CVolumeCfgPage::OnMicEnable)
    ON_BN_CLICKED(IDC_VOL_MICAA_ENABLE, &CVolumeCfgPage::OnMicAaEnable)
    ON_CBN_SELCHANGE(IDC_VOL_BOOST_MODE, &CVolumeCfgPage::OnBoostModeChange)
    ON_CBN_SELCHANGE(IDC_VOL_PLAYBACK_MIN, &CVolumeCfgPage::OnPlaybackMinChange)
    ON_CBN_SELCHANGE(IDC_VOL_PLAYBACK_MAX, &CVolumeCfgPage::OnPlaybackMaxChange)
    ON_CBN_SELCHANGE(IDC_VOL_MIC_MIN, &CVolumeCfgPage::OnMicMinChange)
    ON_CBN_SELCHANGE(IDC_VOL_MIC_MAX, &CVolumeCfgPage::OnMicMaxChange)
    ON_CBN_SELCHANGE(IDC_VOL_MICAA_MIN, &CVolumeCfgPage::OnMicAaMinChange)
    ON_CBN_SELCHANGE(IDC_VOL_MICAA_MAX, &CVolumeCfgPage::OnMicAaMaxChange)
END_MESSAGE_MAP()

BOOL CVolumeCfgPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();

    // The lists stay disabled until LoadFromImage turns a group on through EnableGroup.
    for (const VolumeGroup& group : s_groups) {
        (this->*group.pMin).EnableWindow(FALSE);
        (this->*group.pMax).EnableWindow(FALSE);
        (this->*group.pInitial).EnableWindow(FALSE);
    }
    // The page starts in Mode 1 with its captions.
    m_cbBoostMode.SetCurSel(1);
    // ShowCaptions reads BoostMode, so it must follow SetCurSel.
    ShowCaptions();

    LoadFromImage();
    return TRUE;
}

int CVolumeCfgPage::BoostMode() const
{
    // With no selection GetCurSel gives CB_ERR, which counts as Mode 0.
    return m_cbBoostMode.GetCurSel() == 1 ? 1 : 0;
}

void CVolumeCfgPage::ShowCaptions()
{
    const bool mode1 = BoostMode() == 1;
    const struct {
        int nID;
        int nString;
    } captions[] = {
        {IDC_VOL_BOOST_LABEL, mode1 ? IDS_VOL_BOOST_MODE1 : IDS_VOL_BOOST_MODE0},
        {IDC_VOL_PLAYBACK_GROUP, IDS_VOL_PLAYBACK_GROUP},
        {IDC_VOL_MIC_GROUP, mode1 ? IDS_VOL_MIC_GROUP_MODE1 : IDS_VOL_MIC_GROUP_MODE0},
        {IDC_VOL_MICAA_GROUP, mode1 ? IDS_VOL_MICAA_GROUP_MODE1 : IDS_VOL_MICAA_GROUP_MODE0},
    };
    for (const auto& entry : captions) {
        CString text;
        text.LoadString(static_cast<UINT>(entry.nString));
        SetDlgItemText(entry.nID, text);
    }
}

void CVolumeCfgPage::OnBoostModeChange()
{
    // The Mic-In and Mic-In AA levels depend on the mode: an enabled group
    // starts again from the new mode's defaults, a disabled one stays so.
    OnMicEnable();
    OnMicAaEnable();
    ShowCaptions();
}

void CVolumeCfgPage::OnReset()
{
    // Cancel leaves the flags, lists and mode untouched.
    if (MessageBox("All changes for Volume Config before save will be discarded !!!", nullptr, MB_OKCANCEL) != IDOK)
        return;
    m_cbBoostMode.SetCurSel(1);
    m_bPlaybackEnable = FALSE;
    m_bMicEnable = FALSE;
    m_bMicAaEnable = FALSE;
    // The cleared flags are pushed to the checks first, because each enable handler begins with
    // UpdateData(TRUE); without this it would read back the old checks and refill the lists.
    UpdateData(FALSE);
    OnPlaybackEnable();
    OnMicEnable();
    OnMicAaEnable();
    // Runs the Mic enable handlers again, which are now off, and shows the Mode 1 captions.
    OnBoostModeChange();
}

void CVolumeCfgPage::LoadFromImage()
{
    // Without a window there are no controls to fill; the page keeps its state.
    if (!::IsWindow(m_hWnd)) return;

    // A load for another chip starts with every group usable again; the
    // topology of this chip takes away what it cannot use at the end.
    for (const VolumeGroup& group : s_groups) {
        ::EnableWindow(::GetDlgItem(m_hWnd, group.nGroupBox), TRUE);
        ::EnableWindow(::GetDlgItem(m_hWnd, group.nEnableCheck), TRUE);
    }

    m_bPlaybackEnable = FALSE;
    m_bMicEnable = FALSE;
    m_bMicAaEnable = FALSE;
    // Same order as in OnReset: checks first, then the handlers empty and disable every list.
    UpdateData(FALSE);
    OnPlaybackEnable();
    OnMicEnable();
    OnMicAaEnable();

    // An empty image leaves every group off; the topology is still applied below.
    if (!g_EepromImage.IsEmpty()) {
        // A selection made here sends no notification, hence the explicit call.
        m_cbBoostMode.SetCurSel((GetImageWord(EEPROM_OPTIONS) & OPT_BOOST_MODE1) ? 1 : 0);
        OnBoostModeChange();
        // Each group is loaded in the mode just chosen, so its level tables match the stored
        // codes.
        for (const VolumeGroup& group : s_groups) LoadGroup(group);
    }

    ApplyTopology();
}

// Switches the group on with its defaults when its range bit is set, then
// moves the selections to the stored levels through the change handlers, so
// a stored level the lists do not offer leaves a consistent group behind.
void CVolumeCfgPage::LoadGroup(const VolumeGroup& group)
{
    BOOL& bEnable = this->*group.pEnable;
    // The group's on or off state comes only from its range bit in EEPROM_VOLUME_CTRL.
    bEnable = (GetImageWord(EEPROM_VOLUME_CTRL) & group.wRangeBit) ? TRUE : FALSE;
    if (!bEnable) return;

    // Pushes the flag to the check before EnableGroup reads it back.
    UpdateData(FALSE);
    EnableGroup(group);
    // A stored minimum that is not listed keeps the default first item.
    SelectDb(this->*group.pMin, DbFromRangeWord(GetImageWord(group.nMinWord)));
    // Rebuilds Max from two steps above the new minimum. For example, Playback minimum -20 is
    // index 17, so Max starts at index 19 (-18).
    ChangeLimit(group, LIMIT_MIN);
    SelectDb(this->*group.pMax, DbFromRangeWord(GetImageWord(group.nMaxWord)));
    // bEnable refers to the member, so it sees ChangeLimit switching the group off when a list
    // comes out empty.
    if (bEnable) {
        ChangeLimit(group, LIMIT_MAX);
        // The initial code is extracted from its field, turned back into dB and then selected.
        const int code = GetBitField(GetImageWord(group.nInitialWord), group.wInitialMask, group.nInitialShift);
        SelectDb(this->*group.pInitial, group.pfnDbFromCode(code));
    }
    UpdateData(FALSE);
}

void CVolumeCfgPage::ApplyTopology()
{
    const auto disable = [this](int nGroupBox) {
        CDemoApp::EnableGroupControls(::GetDlgItem(m_hWnd, nGroupBox), FALSE);
    };
    // Headset and no-topology chips keep all three groups.
    switch (g_EepromImage.GetTopologyMode()) {
    case TOPOLOGY_SPEAKER:
        disable(IDC_VOL_MIC_GROUP);
        disable(IDC_VOL_MICAA_GROUP);
        break;
    case TOPOLOGY_MONO_MIC_SELECTOR:
    case TOPOLOGY_MONO_MIC:
    case TOPOLOGY_STEREO_MIC_SELECTOR:
    case TOPOLOGY_STEREO_MIC:
        disable(IDC_VOL_PLAYBACK_GROUP);
        break;
    case TOPOLOGY_HEADSET_MIXER:
    case TOPOLOGY_HEADSET:
    case TOPOLOGY_NONE:
        break;
    }
}

void CVolumeCfgPage::SaveToImage()
{
    if (!::IsWindow(m_hWnd)) return;

    // Pulls the checks into the enable flags; the lists are read directly.
    UpdateData(TRUE);
    // BoostMode returns only 0 or 1, so the bit is set exactly for Mode 1.
    SetImageWord(EEPROM_OPTIONS, WithBits(GetImageWord(EEPROM_OPTIONS), OPT_BOOST_MODE1, BoostMode()));
    for (const VolumeGroup& group : s_groups) SaveGroup(group);
}

// A disabled group keeps its stored range and gets the initial level of its
// mode's defaults.
void CVolumeCfgPage::SaveGroup(const VolumeGroup& group)
{
    const BOOL bEnable = this->*group.pEnable;
    // The range bit is written before the initial word is read below, so for Playback and Mic,
    // whose initial code shares EEPROM_VOLUME_CTRL, the new bit survives.
    SetImageWord(EEPROM_VOLUME_CTRL, WithBits(GetImageWord(EEPROM_VOLUME_CTRL), group.wRangeBit, bEnable));

    // Indexed by the current mode, e.g. Mic in Mode 0 stores the code for -2 dB when the group is
    // off.
    int initial = group.nDefaultInitial[BoostMode()];
    if (bEnable) {
        SetImageWord(group.nMinWord, RangeWordFromDb(SelectedDb(this->*group.pMin)));
        SetImageWord(group.nMaxWord, RangeWordFromDb(SelectedDb(this->*group.pMax)));
        initial = SelectedDb(this->*group.pInitial);
    }
    // Read-modify-write keeps the other bits of the shared word, such as the boost bit in
    // EEPROM_OPTIONS.
    const WORD word = GetImageWord(group.nInitialWord);
    SetImageWord(group.nInitialWord,
                 SetBitField(word, group.wInitialMask, group.nInitialShift, group.pfnCodeFromDb(initial)));
}
