#include "burntool/QxBurnApp.h"

#include "burntool/QxBurnDlg.h"
#include "mfclite/PathName.h"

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

    // The INI file is found through the program's path: a path too long to be
    // read leaves the tool without its settings. Only the copy that goes on
    // says so; a second copy has ended above without a word.
    CString strProgram;
    if (!GetProgramPath(strProgram)) AfxMessageBox(kProgramPathTooLong, MB_OK);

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
