#include "configtool/VolumeCfgPage.h"

#include "configtool/resource.h"

IMPLEMENT_DYNCREATE(CVolumeCfgPage, CPropertyPage)

CVolumeCfgPage::CVolumeCfgPage() : CPropertyPage(IDD_VOLUME_CFG)
{
    SetDefaults();
}

void CVolumeCfgPage::SetDefaults()
{
}

void CVolumeCfgPage::LoadFromImage()
{
}

void CVolumeCfgPage::SaveToImage()
{
}
