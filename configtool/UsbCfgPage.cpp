#include "configtool/UsbCfgPage.h"

#include "configtool/resource.h"

IMPLEMENT_DYNCREATE(CUsbCfgPage, CPropertyPage)

CUsbCfgPage::CUsbCfgPage() : CPropertyPage(IDD_USB_CFG)
{
    SetDefaults();
}

void CUsbCfgPage::SetDefaults()
{
}

void CUsbCfgPage::LoadFromImage()
{
}

void CUsbCfgPage::SaveToImage()
{
}
