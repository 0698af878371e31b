// CAboutPage: the "About" tab of the main dialog's property sheet; the
// template says it all.
#pragma once

#include "mfclite/Mfc.h"

class CAboutPage : public CPropertyPage {
    DECLARE_DYNCREATE(CAboutPage)

public:
    CAboutPage();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
