// CMiscPage: the "Misc Config" page of the main dialog's property sheet.
#pragma once

#include "mfclite/Mfc.h"

class CMiscPage : public CPropertyPage {
    DECLARE_DYNCREATE(CMiscPage)

public:
    CMiscPage();

    // The page protocol the main dialog drives: defaults, fill from
    // g_EepromImage after a connect, store into it before a save.
    void SetDefaults();
    void LoadFromImage();
    void SaveToImage();
};
