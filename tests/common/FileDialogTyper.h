// The real common file dialogs in a test, and a user at them: from a thread of its own it waits for
// the open or save-as dialog that a thread of this process shows, types a path
// into its file name box and presses OK, so a test runs the dialog's own code
// with the path. A dialog still open long after OK is cancelled, so a test
// never hangs on it.
#pragma once

#include <windows.h>

#include <dlgs.h>

#include <atomic>
#include <string>
#include <thread>

#include "mfclite/FileDialog.h"
#include "mfclite/TestSeam.h"

// While it lives, file questions go to the real common dialogs and every
// other question to the answerer it replaced (a test's script).
class CRealFileDialogs {
public:
    CRealFileDialogs() : m_others(mfc::SetModalAnswerer(nullptr))
    {
        mfc::SetModalAnswerer([this](mfc::ModalQuestion& q) -> INT_PTR {
            if (q.kind != mfc::ModalQuestion::MessageBox) return mfc::ShowRealFileDialog(q);
            return m_others ? m_others(q) : IDOK;
        });
    }
    ~CRealFileDialogs() { mfc::SetModalAnswerer(std::move(m_others)); }
    CRealFileDialogs(const CRealFileDialogs&) = delete;
    CRealFileDialogs& operator=(const CRealFileDialogs&) = delete;

private:
    mfc::ModalAnswerer m_others;
};

class CFileDialogTyper {
public:
    // path is 8-bit text in the running code page; uiThread is the thread that shows the dialog.
    CFileDialogTyper(const std::string& path, DWORD uiThread = ::GetCurrentThreadId())
        : m_path(Wide(path)), m_uiThread(uiThread), m_thread([this] { Run(); })
    {
    }
    ~CFileDialogTyper() { m_thread.join(); }
    CFileDialogTyper(const CFileDialogTyper&) = delete;
    CFileDialogTyper& operator=(const CFileDialogTyper&) = delete;

    bool Typed() const { return m_typed; }

private:
    static std::wstring Wide(const std::string& text)
    {
        const int n = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
        std::wstring wide(static_cast<size_t>(n > 0 ? n : 1), L'\0');
        ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], n);
        wide.resize(wide.size() - 1);
        return wide;
    }

    // The file name box: an edit of its own in some versions, inside a combo box in others.
    static HWND FileNameBox(HWND hDlg)
    {
        HWND hBox = ::GetDlgItem(hDlg, cmb13);
        if (!hBox) return ::GetDlgItem(hDlg, edt1);
        HWND hEdit = ::FindWindowExA(hBox, nullptr, "Edit", nullptr);
        return hEdit ? hEdit : hBox;
    }

    HWND FindFileDialog() const
    {
        HWND found = nullptr;
        ::EnumThreadWindows(
            m_uiThread,
            [](HWND hWnd, LPARAM lParam) -> BOOL {
                char cls[16] = {};
                ::GetClassNameA(hWnd, cls, sizeof(cls));
                if (std::string(cls) != "#32770" || !::IsWindowVisible(hWnd) || !FileNameBox(hWnd)) return TRUE;
                *reinterpret_cast<HWND*>(lParam) = hWnd;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    }

    void Run()
    {
        HWND hDlg = nullptr;
        for (int waited = 0; !hDlg && waited < 20000; waited += 50) {
            ::Sleep(50);
            hDlg = FindFileDialog();
        }
        if (!hDlg) return;
        ::SendMessageW(FileNameBox(hDlg), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m_path.c_str()));
        ::PostMessageW(hDlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        m_typed = true;
        for (int waited = 0; ::IsWindow(hDlg) && waited < 10000; waited += 50) ::Sleep(50);
        if (::IsWindow(hDlg)) ::PostMessageW(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }

    std::wstring m_path;
    DWORD m_uiThread;
    std::atomic<bool> m_typed{false};
    std::thread m_thread;
};
