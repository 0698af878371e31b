// CVolumeCfgPage: the "Volume Config" page of the main dialog's property
// sheet. It edits the volume part of g_EepromImage: the boost mode and, for
// the Playback, Mic-In and Mic-In AA groups, whether the chip gets a range
// and initial volume of its own, and the minimum, maximum and initial level.
//
// The three value lists of a group stay interlocked: the maximum lies at
// least two steps above the minimum and the initial value strictly between
// them (Windows XP cannot use either end as the initial volume).
#pragma once

#include <windows.h>

#include "mfclite/Mfc.h"

#include "configtool/VolumeCfgIds.h"
#include "configtool/resource.h"

// The levels each group offers, in whole dB, ascending in 1 dB steps.
extern const short g_PlaybackDb[38];    // -37 .. 0, both boost modes
extern const short g_MicDbMode0[31];    // -22 .. 8
extern const short g_MicDbMode1[36];    // -12 .. 23
extern const short g_MicAaDbMode0[24];  // -23 .. 0
extern const short g_MicAaDbMode1[32];  // -23 .. 8

// Initial-value codes of the image: |23 - dB| and |8 - dB|, with dB taken
// as a signed 16-bit value.
int MicInitialCode(int dB);
int MicAaInitialCode(int dB);

class CVolumeCfgPage : public CPropertyPage {
    DECLARE_DYNCREATE(CVolumeCfgPage)

public:
    CVolumeCfgPage();
    ~CVolumeCfgPage() override;

    enum { IDD = IDD_VOLUME_CFG };

    // The page protocol the main dialog drives. SetDefaults clears the flags
    // and touches no control; LoadFromImage fills the controls from
    // g_EepromImage; SaveToImage writes the page's own words and bits back.
    // Load and save do nothing while the page has no window.
    void SetDefaults();
    void LoadFromImage();
    void SaveToImage();

    // Refills pInitial with the values of pValues strictly between the
    // selected minimum and maximum, keeping the selected text when still
    // listed (else the middle item). FALSE, with nothing changed, when a
    // pointer is null, the count is 0 or any of the three lists is empty;
    // otherwise TRUE when the new list is not empty.
    static BOOL RebuildInitialList(CComboBox* pMax, CComboBox* pMin, CComboBox* pInitial, const short* pValues,
                                   const int* pCount);
    // Selects the first item whose text is exactly text; FALSE, selection
    // unchanged, when there is none.
    static BOOL SelectComboText(CComboBox* pCombo, LPCSTR text);

    CComboBox m_cbBoostMode;
    CComboBox m_cbPlaybackMin;
    CComboBox m_cbPlaybackMax;
    CComboBox m_cbPlaybackInitial;
    CComboBox m_cbMicMin;
    CComboBox m_cbMicMax;
    CComboBox m_cbMicInitial;
    CComboBox m_cbMicAaMin;
    CComboBox m_cbMicAaMax;
    CComboBox m_cbMicAaInitial;
    BOOL m_bMicMute;
    BOOL m_bMicAaMute;
    BOOL m_bPlaybackMute;
    BOOL m_bPlaybackEnable;
    BOOL m_bMicEnable;
    BOOL m_bMicAaEnable;

    // Reset button: after a confirmation, all groups off in Mode 1.
    void OnReset() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    afx_msg void OnBoostModeChange();
    // Enable checks: a group switched on starts from its defaults, one
    // switched off has its lists emptied and disabled.
    afx_msg void OnPlaybackEnable();
    afx_msg void OnMicEnable();
    afx_msg void OnMicAaEnable();
    // A new minimum rebuilds the Max list, a new maximum the Min list; both
    // then rebuild the Initial list.
    afx_msg void OnPlaybackMinChange();
    afx_msg void OnPlaybackMaxChange();
    afx_msg void OnMicMinChange();
    afx_msg void OnMicMaxChange();
    afx_msg void OnMicAaMinChange();
    afx_msg void OnMicAaMaxChange();

    DECLARE_MESSAGE_MAP()

private:
    // What tells the three groups apart; the group logic is written once.
    struct VolumeGroup;
    enum GroupIndex { PLAYBACK_GROUP, MIC_GROUP, MICAA_GROUP, GROUP_COUNT };
    enum Limit { LIMIT_MIN, LIMIT_MAX };
    static const VolumeGroup s_groups[GROUP_COUNT];

    // 1 when "Mode 1" is selected, else 0.
    int BoostMode() const;
    // The group's lists by its flag; see the enable handlers.
    void EnableGroup(const VolumeGroup& group);
    // A new selection in the group's Min or Max list.
    void ChangeLimit(const VolumeGroup& group, Limit changed);
    // Clears the group's flag and check and empties its lists.
    void SwitchGroupOff(const VolumeGroup& group);
    // FALSE once the chip's topology has taken the group away.
    BOOL IsGroupUsable(const VolumeGroup& group) const;
    void LoadGroup(const VolumeGroup& group);
    void SaveGroup(const VolumeGroup& group);
    void ApplyTopology();
    void ShowCaptions();
};
