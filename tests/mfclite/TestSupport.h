// Helpers shared by the mfclite tests.
#pragma once

#include <windows.h>

#include <string>

// Runs the messages waiting on this thread (posted commands, timers).
inline void PumpMessages()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// The BN_CLICKED, EN_KILLFOCUS ... notification a control sends its dialog.
inline LRESULT SendNotify(HWND hDlg, int nID, UINT nCode)
{
    return ::SendMessageA(hDlg, WM_COMMAND, MAKEWPARAM(nID, nCode),
                          reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, nID)));
}

inline std::string ItemText(HWND hDlg, int nID)
{
    char text[512] = {};
    ::GetDlgItemTextA(hDlg, nID, text, sizeof(text));
    return text;
}
