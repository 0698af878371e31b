#include "mfclite/FileDialog.h"

#include "mfclite/MessageBox.h"
#include "mfclite/PathName.h"
#include "mfclite/TestSeam.h"
#include "mfclite/WinApp.h"
#include "mfclite/Wnd.h"

#include <cstdio>
#include <vector>

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName, DWORD dwFlags,
                         const char* lpszFilter, CWnd* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog), m_strDefExt(lpszDefExt), m_strFileName(lpszFileName), m_dwFlags(dwFlags),
      m_strFilter(lpszFilter), m_pParentWnd(pParentWnd)
{
}

INT_PTR CFileDialog::DoModal()
{
    mfc::ModalQuestion question;
    question.kind = m_bOpenFileDialog ? mfc::ModalQuestion::FileOpen : mfc::ModalQuestion::FileSave;
    CWnd* pOwner = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    question.owner = pOwner && ::IsWindow(pOwner->m_hWnd) ? pOwner->m_hWnd : nullptr;
    question.caption = "";
    question.type = 0;
    question.defExt = m_strDefExt.str();
    question.filter = m_strFilter.str();
    question.flags = m_dwFlags;
    question.path = m_strFileName.str();
    INT_PTR result = mfc::AskModal(question);
    if (result != IDOK || question.path.empty()) return IDCANCEL;
    m_strPathName = question.path.c_str();
    return IDOK;
}

namespace mfc {

namespace {
FileDialogCalls g_calls = {::GetOpenFileNameA, ::GetSaveFileNameA, ::CommDlgExtendedError};
} // namespace

FileDialogCalls SetFileDialogCalls(const FileDialogCalls& calls)
{
    const FileDialogCalls previous = g_calls;
    g_calls = calls;
    return previous;
}

INT_PTR ShowRealFileDialog(ModalQuestion& question)
{
    // "Name|*.ext||" becomes the double-NUL-terminated list the dialog reads.
    std::vector<char> filter(question.filter.begin(), question.filter.end());
    for (char& c : filter) {
        if (c == '|') c = '\0';
    }
    filter.push_back('\0');
    filter.push_back('\0');

    // Room for every path Windows takes, not MAX_PATH bytes: a shorter buffer
    // cuts a long path of a double-byte code page or fails the dialog.
    std::vector<char> file(MAX_PATH_BYTES, '\0');
    question.path.copy(file.data(), file.size() - 1);

    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = question.owner;
    ofn.lpstrFilter = question.filter.empty() ? nullptr : filter.data();
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrDefExt = question.defExt.empty() ? nullptr : question.defExt.c_str();
    ofn.Flags = question.flags | OFN_EXPLORER;
    const BOOL chosen =
        question.kind == ModalQuestion::FileOpen ? g_calls.GetOpenFileNameA(&ofn) : g_calls.GetSaveFileNameA(&ofn);
    if (!chosen) {
        // Cancel ends the dialog without an error; anything else ends it without
        // a file as well, but the user who pressed OK must learn why nothing happens.
        const DWORD dwError = g_calls.CommDlgExtendedError();
        if (dwError != 0) {
            char text[96];
            std::snprintf(text, sizeof(text), "The file dialog failed (error 0x%04lX). No file was chosen.",
                          static_cast<unsigned long>(dwError));
            ShowMessageBox(question.owner, text, nullptr, MB_OK | MB_ICONERROR);
        }
        return IDCANCEL;
    }
    question.path = file.data();
    return IDOK;
}

} // namespace mfc
