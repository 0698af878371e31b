// The one application object and the program's entry point: WinMain calls
// InitInstance of the application object; both tools do all their work there.
#pragma once

#include <windows.h>

#include "mfclite/CString.h"
#include "mfclite/MessageMap.h"

class CWnd;

// The standard help command of the application's command table.
#ifndef ID_HELP
#define ID_HELP 0xE146
#endif

class CWinApp : public CCmdTarget {
public:
    // lpszAppName null: the program file's name without extension.
    explicit CWinApp(const char* lpszAppName = nullptr);
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    // Remembers the key; nothing is stored in the registry.
    void SetRegistryKey(const char* lpszRegistryKey);
    HICON LoadIcon(UINT nIDResource) const;

    afx_msg void OnHelp();

    const char* m_pszAppName = nullptr;
    const char* m_pszRegistryKey = nullptr;
    HINSTANCE m_hInstance = nullptr;
    CWnd* m_pMainWnd = nullptr;

private:
    CString m_strAppName;
    CString m_strRegistryKey;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
// The application's name; without an application object the program file's
// name without extension. It titles every message box without a caption.
const char* AfxGetAppName();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxEnableControlContainer();
int AfxWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
