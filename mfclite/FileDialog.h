// CFileDialog: the common open and save-as dialogs, asked through the modal
// test seam. The filter is written with "|" between its parts and ends with
// "||", as in "EERPOM files (*.bin)|*.bin||".
#pragma once

#include <windows.h>

#include <commdlg.h>

#include "mfclite/CString.h"

class CWnd;

namespace mfc {
struct ModalQuestion;
// The real common dialog, for the seam when no test answers.
INT_PTR ShowRealFileDialog(ModalQuestion& question);

// The common-dialog calls the real dialog makes, so a test can make them fail
// as Windows does; bound to the system's own by default. Only a UI thread
// shows file dialogs.
struct FileDialogCalls {
    BOOL(WINAPI* GetOpenFileNameA)(LPOPENFILENAMEA);
    BOOL(WINAPI* GetSaveFileNameA)(LPOPENFILENAMEA);
    DWORD(WINAPI* CommDlgExtendedError)();
};
// Installs calls and returns the ones it replaces.
FileDialogCalls SetFileDialogCalls(const FileDialogCalls& calls);
} // namespace mfc

class CFileDialog {
public:
    explicit CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt = nullptr, const char* lpszFileName = nullptr,
                         DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* lpszFilter = nullptr,
                         CWnd* pParentWnd = nullptr);
    virtual ~CFileDialog() = default;

    // IDOK with a chosen file, IDCANCEL otherwise.
    virtual INT_PTR DoModal();
    CString GetPathName() const { return m_strPathName; }

private:
    BOOL m_bOpenFileDialog;
    CString m_strDefExt;
    CString m_strFileName;
    DWORD m_dwFlags;
    CString m_strFilter;
    CWnd* m_pParentWnd;
    CString m_strPathName;
};
