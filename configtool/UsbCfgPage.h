// CUsbCfgPage: the "USB Config" page of the main dialog's property sheet.
#pragma once

#include "mfclite/Mfc.h"

class CUsbCfgPage : public CPropertyPage {
    DECLARE_DYNCREATE(CUsbCfgPage)

public:
    CUsbCfgPage();

    // The page protocol the main dialog drives: defaults, fill from
    // g_EepromImage after a connect, store into it before a save.
    void SetDefaults();
    void LoadFromImage();
    void SaveToImage();
};
