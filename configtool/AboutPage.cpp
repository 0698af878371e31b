/*
 * Builds the About tab from its dialog template alone; it exchanges no data of its own.
 */
#include "configtool/AboutPage.h"

#include "configtool/resource.h"

IMPLEMENT_DYNCREATE(CAboutPage, CPropertyPage)

CAboutPage::CAboutPage() : CPropertyPage(IDD_ABOUT)
{
}

void CAboutPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
}
