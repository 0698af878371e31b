/*
 * Builds a ModalQuestion from the box's owner, text, caption and type and hands it to AskModal,
 * whose answer becomes the box's result; ShowRealMessageBox shows the Win32 box from such a
 * question.
 */
#include "mfclite/MessageBox.h"

#include "mfclite/TestSeam.h"
#include "mfclite/WinApp.h"
#include "mfclite/Wnd.h"

namespace mfc {

int ShowMessageBox(HWND owner, const char* lpszText, const char* lpszCaption, UINT nType)
{
    ModalQuestion question;
    question.kind = ModalQuestion::MessageBox;
    question.owner = owner;
    question.text = lpszText ? lpszText : "";
    question.caption = lpszCaption ? lpszCaption : AfxGetAppName();
    question.type = nType;
    return static_cast<int>(AskModal(question));
}

INT_PTR ShowRealMessageBox(ModalQuestion& question)
{
    return ::MessageBoxA(question.owner, question.text.c_str(), question.caption.c_str(), question.type);
}

} // namespace mfc

int AfxMessageBox(const char* lpszText, UINT nType, UINT)
{
    CWnd* pMain = AfxGetMainWnd();
    HWND owner = pMain ? pMain->GetSafeHwnd() : nullptr;
    // A handle that no longer names a window is dropped, so the box is shown without an owner.
    if (owner && !::IsWindow(owner)) owner = nullptr;
    return mfc::ShowMessageBox(owner, lpszText, nullptr, nType);
}
