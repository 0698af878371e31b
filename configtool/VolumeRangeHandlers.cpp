// The interlocks of CVolumeCfgPage's three volume groups. In a group that
// is on, the lists always look like this (t = the group's levels for the
// boost mode, N of them):
//   Min:     t[0] up to two steps below the selected maximum, so a Min
//            index is a position in t;
//   Max:     two steps above the selected minimum up to t[N-1], so Max
//            index i is position N - (Max items) + i;
//   Initial: the levels strictly between the selected minimum and maximum;
// and each list has a selection. A group that is off has its three lists
// empty and disabled. The change handlers also mend lists that were left
// inconsistent: a group without an initial level starts again from its
// defaults, one without a Min or Max list is switched off.
#include <algorithm>

#include "configtool/VolumeCfgPage.h"
#include "configtool/VolumeGroup.h"

namespace {

bool IsEmptyList(const CComboBox& combo)
{
    const int count = combo.GetCount();
    return count == 0 || count == CB_ERR;
}

// Adds the levels of positions from .. to - 1.
void AddRun(CComboBox& combo, const short* values, int from, int to)
{
    for (int i = std::max(from, 0); i < to; ++i) combo.AddString(DbText(values[i]));
}

// Adds the levels strictly between min and max; returns how many.
int AddBetween(CComboBox& combo, const short* values, int count, int min, int max)
{
    int added = 0;
    for (int i = 0; i < count; ++i) {
        if (min < values[i] && values[i] < max) {
            combo.AddString(DbText(values[i]));
            ++added;
        }
    }
    return added;
}

} // namespace

void CVolumeCfgPage::OnPlaybackEnable()
{
    EnableGroup(s_groups[PLAYBACK_GROUP]);
}

void CVolumeCfgPage::OnMicEnable()
{
    EnableGroup(s_groups[MIC_GROUP]);
}

void CVolumeCfgPage::OnMicAaEnable()
{
    EnableGroup(s_groups[MICAA_GROUP]);
}

void CVolumeCfgPage::OnPlaybackMinChange()
{
    ChangeLimit(s_groups[PLAYBACK_GROUP], LIMIT_MIN);
}

void CVolumeCfgPage::OnPlaybackMaxChange()
{
    ChangeLimit(s_groups[PLAYBACK_GROUP], LIMIT_MAX);
}

void CVolumeCfgPage::OnMicMinChange()
{
    ChangeLimit(s_groups[MIC_GROUP], LIMIT_MIN);
}

void CVolumeCfgPage::OnMicMaxChange()
{
    ChangeLimit(s_groups[MIC_GROUP], LIMIT_MAX);
}

void CVolumeCfgPage::OnMicAaMinChange()
{
    ChangeLimit(s_groups[MICAA_GROUP], LIMIT_MIN);
}

void CVolumeCfgPage::OnMicAaMaxChange()
{
    ChangeLimit(s_groups[MICAA_GROUP], LIMIT_MAX);
}

// Switching on always starts from the defaults (the whole run, the default
// initial level); earlier selections are not restored. Only the three lists
// change: the check and the group box stay as they are.
void CVolumeCfgPage::EnableGroup(const VolumeGroup& group)
{
    UpdateData(TRUE);
    CComboBox& cbMin = this->*group.pMin;
    CComboBox& cbMax = this->*group.pMax;
    CComboBox& cbInitial = this->*group.pInitial;

    if (!(this->*group.pEnable)) {
        cbMax.ResetContent();
        cbMax.EnableWindow(FALSE);
        cbMin.ResetContent();
        cbMin.EnableWindow(FALSE);
        cbInitial.ResetContent();
        cbInitial.EnableWindow(FALSE);
        return;
    }

    const int mode = BoostMode();
    const short* values = group.pValues[mode];
    const int count = group.nCount[mode];
    cbMax.ResetContent();
    cbMin.ResetContent();
    cbInitial.ResetContent();

    AddRun(cbMin, values, 0, count - 2);
    if (!SelectComboText(&cbMin, DbText(values[0]))) cbMin.SetCurSel(0);
    AddRun(cbMax, values, cbMin.GetCurSel() + 2, count);
    if (!SelectComboText(&cbMax, DbText(values[count - 1]))) cbMax.SetCurSel(cbMax.GetCount() - 1);
    AddBetween(cbInitial, values, count, SelectedDb(cbMin), SelectedDb(cbMax));
    if (!SelectComboText(&cbInitial, DbText(group.nDefaultInitial[mode]))) cbInitial.SetCurSel(0);

    // A group the chip cannot use keeps its values but stays out of reach,
    // also when a boost-mode change or a repair starts it again.
    const BOOL bUsable = IsGroupUsable(group);
    cbMin.EnableWindow(bUsable);
    cbMax.EnableWindow(bUsable);
    cbInitial.EnableWindow(bUsable);
}

// A new minimum rebuilds the Max list from two steps above it; a new
// maximum rebuilds the Min list up to two steps below it. The other limit
// keeps its selection while still listed (it always is while the user picks
// from the lists offered); the initial level then follows.
void CVolumeCfgPage::ChangeLimit(const VolumeGroup& group, Limit changed)
{
    UpdateData(TRUE);
    CComboBox& cbMin = this->*group.pMin;
    CComboBox& cbMax = this->*group.pMax;
    CComboBox& cbChanged = changed == LIMIT_MIN ? cbMin : cbMax;
    CComboBox& cbOther = changed == LIMIT_MIN ? cbMax : cbMin;
    const int mode = BoostMode();
    const short* values = group.pValues[mode];
    const int count = group.nCount[mode];

    CString previous;
    cbOther.GetLBText(cbOther.GetCurSel(), previous);

    const int selected = cbChanged.GetCurSel();
    int from = 0;
    int to = count;
    if (changed == LIMIT_MIN) {
        from = selected + 2;
    } else {
        // The Max list ends at t[N-1], so its item lies at this position + 1.
        to = std::min(selected - cbChanged.GetCount() + count - 1, count);
    }
    cbOther.ResetContent();
    AddRun(cbOther, values, from, to);
    if (IsEmptyList(cbOther)) {
        SwitchGroupOff(group);
        return;
    }
    if (!SelectComboText(&cbOther, previous)) cbOther.SetCurSel(cbOther.GetCount() - 1);

    if (!RebuildInitialList(&cbMax, &cbMin, &(this->*group.pInitial), values, &group.nCount[mode])) {
        MessageBox(group.pszNoInitial[changed], nullptr, MB_OK);
        UpdateData(FALSE);
        EnableGroup(group);
    }
}

void CVolumeCfgPage::SwitchGroupOff(const VolumeGroup& group)
{
    this->*group.pEnable = FALSE;
    UpdateData(FALSE);
    EnableGroup(group);
}

BOOL CVolumeCfgPage::IsGroupUsable(const VolumeGroup& group) const
{
    return ::IsWindowEnabled(::GetDlgItem(m_hWnd, group.nGroupBox));
}

BOOL CVolumeCfgPage::RebuildInitialList(CComboBox* pMax, CComboBox* pMin, CComboBox* pInitial, const short* pValues,
                                        const int* pCount)
{
    if (!pMax || !pMin || !pInitial || !pValues || !pCount || *pCount <= 0) return FALSE;
    if (IsEmptyList(*pMin) || IsEmptyList(*pMax) || IsEmptyList(*pInitial)) return FALSE;

    const int min = SelectedDb(*pMin);
    const int max = SelectedDb(*pMax);
    CString kept;
    pInitial->GetLBText(pInitial->GetCurSel(), kept);

    pInitial->ResetContent();
    const int added = AddBetween(*pInitial, pValues, *pCount, min, max);
    if (!SelectComboText(pInitial, kept)) pInitial->SetCurSel(added / 2);
    return !IsEmptyList(*pInitial);
}

BOOL CVolumeCfgPage::SelectComboText(CComboBox* pCombo, LPCSTR text)
{
    if (!pCombo || !text || IsEmptyList(*pCombo)) return FALSE;
    for (int i = 0; i < pCombo->GetCount(); ++i) {
        CString item;
        pCombo->GetLBText(i, item);
        if (item == text) {
            pCombo->SetCurSel(i);
            return TRUE;
        }
    }
    return FALSE;
}
