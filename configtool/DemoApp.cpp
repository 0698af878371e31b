/*
 * Runs one copy of the configuration tool: a named mutex turns a second start away, and otherwise
 * the main dialog runs modally, holding the mutex until it closes.
 */
#include "configtool/DemoApp.h"

#include "configtool/DemoDlg.h"

BEGIN_MESSAGE_MAP(CDemoApp, CWinApp)
    ON_COMMAND(ID_HELP, &CWinApp::OnHelp)
END_MESSAGE_MAP()

CDemoApp theApp;

CDemoApp::CDemoApp()
{
}

BOOL CDemoApp::InitInstance()
{
    AfxEnableControlContainer();

    HANDLE hMutex = ::CreateMutexA(nullptr, FALSE, QXCONFIG_MUTEX_NAME);
    // Read right after CreateMutexA, before any other call can overwrite the last error.
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        // Another copy runs: end without a word or a window.
        if (hMutex) ::CloseHandle(hMutex);
        return FALSE;
    }

    CDemoDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();
    m_pMainWnd = nullptr;

    if (hMutex) ::CloseHandle(hMutex);
    return FALSE;
}
