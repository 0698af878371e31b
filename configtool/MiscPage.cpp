#include "configtool/MiscPage.h"

#include "configtool/resource.h"

IMPLEMENT_DYNCREATE(CMiscPage, CPropertyPage)

CMiscPage::CMiscPage() : CPropertyPage(IDD_MISC_CFG)
{
    SetDefaults();
}

void CMiscPage::SetDefaults()
{
}

void CMiscPage::LoadFromImage()
{
}

void CMiscPage::SaveToImage()
{
}
