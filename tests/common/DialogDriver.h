// Driving dialogs of this process (and finding windows of others) the way the
// tests of every tool need it: the notifications a user's clicks produce, the
// texts and states the controls show, and a message loop to run what they post.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

// The window of a modeless dialog a test holds; null when it holds none.
template <class TDialog>
HWND DialogWindowOf(const std::unique_ptr<TDialog>& pDlg)
{
    return pDlg ? pDlg->m_hWnd : nullptr;
}

// Destroys a modeless dialog a test created (its window may be gone already)
// and forgets it.
template <class TDialog>
void DestroyModeless(std::unique_ptr<TDialog>& pDlg)
{
    if (DialogWindowOf(pDlg)) pDlg->DestroyWindow();
    pDlg.reset();
}

// Runs the messages waiting on this thread as a dialog's message loop would:
// with hDlg, keyboard messages go through IsDialogMessage, so Escape and Tab work.
inline void PumpMessages(HWND hDlg = nullptr)
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (hDlg && ::IsDialogMessageA(hDlg, &msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// The BN_CLICKED, CBN_SELCHANGE, EN_KILLFOCUS ... notification a control sends its dialog.
inline LRESULT SendNotify(HWND hDlg, int nID, UINT nCode)
{
    return ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(nID, nCode), reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, nID)));
}

inline std::string ItemText(HWND hDlg, int nID)
{
    char text[512] = {};
    ::GetDlgItemTextA(hDlg, nID, text, sizeof(text));
    return text;
}

inline void SetItemText(HWND hDlg, int nID, const char* text)
{
    ::SetDlgItemTextA(hDlg, nID, text);
}

inline bool ItemEnabled(HWND hDlg, int nID)
{
    return ::IsWindowEnabled(::GetDlgItem(hDlg, nID)) != FALSE;
}

// The first visible top-level window of the process that accept takes (any
// when accept is empty), or null.
inline HWND FindProcessWindow(DWORD processId, const std::function<bool(HWND)>& accept = nullptr)
{
    struct Search {
        DWORD processId;
        const std::function<bool(HWND)>& accept;
        HWND found;
    } search = {processId, accept, nullptr};
    ::EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lParam);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(hWnd, &pid);
            if (pid != s->processId || !::IsWindowVisible(hWnd)) return TRUE;
            if (s->accept && !s->accept(hWnd)) return TRUE;
            s->found = hWnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}
