// CQxBurnDlg: the message boxes of the dialog and of its burn worker, shown
// one at a time, and the refusals of a device, told once per plug.
#include "burntool/QxBurnDlg.h"

void CQxBurnDlg::Tell(const CString& strText, HANDLE hAnswered)
{
    // Posted messages and sent ones reach the dialog while a box is up; a
    // box they ask for waits until this one is answered.
    if (m_bWarningShown) {
        m_BoxesWaiting.Push(strText, hAnswered);
        return;
    }
    m_bWarningShown = TRUE;
    for (CQueuedBox box{strText, hAnswered};;) {
        MessageBox(box.text, nullptr, MB_OK);
        if (box.hAnswered) ::SetEvent(box.hAnswered);
        if (m_BoxesWaiting.IsEmpty()) break;
        box = m_BoxesWaiting.Pop();
    }
    m_bWarningShown = FALSE;
    if (m_nCloseRequest) PostMessage(WM_BURN_CLOSE_PENDING, 0, 0);
    // What changed while the operator read it is looked at now, unless a
    // check, a burn or a look the box belongs to is still under way: its
    // end looks then.
    else LookAgainIfHeld();
}

void CQxBurnDlg::TellRefusal(const CString& strText)
{
    if (m_ToldRefusal.IsFor(m_szCheckedDevice) && m_ToldRefusal.text == strText) return;
    m_ToldRefusal.device = m_szCheckedDevice;
    m_ToldRefusal.text = strText;
    m_ToldRefusal.bHidListed = m_bCheckedHidListed;
    Tell(strText);
}

void CQxBurnDlg::TellFromWorker(const char* pszText)
{
    // The box waits its turn behind any other; the worker goes on only once
    // it has been answered. Without an event it is shown all the same, and
    // the worker does not wait for it.
    CQueuedBox box{pszText, ::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    ::SendMessageA(m_hWnd, WM_BURN_TELL, 0, reinterpret_cast<LPARAM>(&box));
    if (box.hAnswered) {
        ::WaitForSingleObject(box.hAnswered, INFINITE);
        ::CloseHandle(box.hAnswered);
    }
}
