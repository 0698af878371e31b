#include "burntool/QxBurnApp.h"

#include "burntool/QxBurnDlg.h"

BEGIN_MESSAGE_MAP(CQxBurnApp, CWinApp)
    ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CQxBurnApp theApp;

BOOL CQxBurnApp::InitInstance()
{
    // Two copies would fight over the driver and the INI file. The handle stays
    // open for the life of the process: it is what marks this copy as running.
    ::CreateMutexA(nullptr, FALSE, QXBURN_MUTEX_NAME);
    if (::GetLastError() == ERROR_ALREADY_EXISTS) return FALSE;

    INITCOMMONCONTROLSEX icc = {};
    icc.dwSize = sizeof(icc);
    icc.dwICC = ICC_WIN95_CLASSES;
    ::InitCommonControlsEx(&icc);

    CWinApp::InitInstance();
    AfxEnableControlContainer();
    // Nothing of the tool's own is kept in the registry.
    SetRegistryKey("Local AppWizard-Generated Applications");

    CQxBurnDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
