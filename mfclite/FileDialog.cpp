#include "mfclite/FileDialog.h"

#include "mfclite/TestSeam.h"
#include "mfclite/WinApp.h"
#include "mfclite/Wnd.h"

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

INT_PTR ShowRealFileDialog(ModalQuestion& question)
{
    // "Name|*.ext||" becomes the double-NUL-terminated list the dialog reads.
    std::vector<char> filter(question.filter.begin(), question.filter.end());
    for (char& c : filter) {
        if (c == '|') c = '\0';
    }
    filter.push_back('\0');
    filter.push_back('\0');

    std::vector<char> file(MAX_PATH, '\0');
    question.path.copy(file.data(), file.size() - 1);

    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = question.owner;
    ofn.lpstrFilter = question.filter.empty() ? nullptr : filter.data();
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrDefExt = question.defExt.empty() ? nullptr : question.defExt.c_str();
    ofn.Flags = question.flags | OFN_EXPLORER;
    BOOL chosen = question.kind == ModalQuestion::FileOpen ? ::GetOpenFileNameA(&ofn) : ::GetSaveFileNameA(&ofn);
    // A path too long for the buffer fails like a cancel: no file is used.
    if (!chosen) return IDCANCEL;
    question.path = file.data();
    return IDOK;
}

} // namespace mfc
