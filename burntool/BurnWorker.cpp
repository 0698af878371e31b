// CQxBurnDlg: starting a burn and the burn itself. Not written yet: the Burn
// button does nothing and the AutoBurn timer only ends itself.
#include "burntool/QxBurnDlg.h"

void CQxBurnDlg::OnBnClickedBurn()
{
}

void CQxBurnDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == IDT_AUTOBURN) KillTimer(IDT_AUTOBURN);
    CDialog::OnTimer(nIDEvent);
}

DWORD WINAPI CQxBurnDlg::BurnThreadProc(LPVOID)
{
    return 0;
}

void CQxBurnDlg::BurnDevice()
{
}

void CQxBurnDlg::PutSerialNumber(BYTE*)
{
}
