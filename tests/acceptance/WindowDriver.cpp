/*
 * Finds and drives windows of another process and reads their text back; every message sent waits
 * at most 5 seconds and gives up on a hung window, so a stuck program cannot stall the test.
 * WaitUntil is the shared polling loop that lookups and AnswerMessageBox wrap their searches in,
 * and WindowText both reads what a window shows and matches captions in the searches.
 */
#include "tests/acceptance/WindowDriver.h"

#include <cstring>

#include "tests/common/DialogDriver.h"

namespace {

const DWORD kPollMs = 20;
const char kDialogClass[] = "#32770";
// A message stuck in a hung program must not hang the test with it.
const UINT kSendTimeoutMs = 5000;

std::string ClassName(HWND hWnd)
{
    char name[64] = {};
    ::GetClassNameA(hWnd, name, sizeof(name));
    return name;
}

struct CControlSearch {
    const char* parentText;
    int id;
    HWND found;
};

} // namespace

// The condition is checked before the deadline, so even a zero timeout evaluates it once; after
// that it is retried every 20 ms.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    for (;;) {
        if (condition()) return true;
        if (::GetTickCount64() >= deadline) return false;
        ::Sleep(kPollMs);
    }
}

std::string WindowText(HWND hWnd)
{
    // WM_GETTEXT rather than GetWindowText: the latter does not ask a window
    // of another process for the text of its controls.
    char text[1024] = {};
    DWORD_PTR copied = 0;
    if (!::SendMessageTimeoutA(hWnd, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                               kSendTimeoutMs, &copied)) {
        return "<no answer>";
    }
    // copied is the character count the window reported; it is capped at 1023 so the string never
    // runs past the buffer.
    return std::string(text, copied < sizeof(text) ? copied : sizeof(text) - 1);
}

HWND FindControlIn(HWND hRoot, const char* parentText, int id)
{
    CControlSearch search = {parentText, id, nullptr};
    ::EnumChildWindows(
        hRoot,
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            auto* s = reinterpret_cast<CControlSearch*>(lParam);
            // Enumeration also reaches grandchildren; the id is compared first, so only controls
            // with the right id have their parent's text asked for, and returning FALSE stops at
            // the first match.
            if (::GetDlgCtrlID(hWnd) != s->id || WindowText(::GetParent(hWnd)) != s->parentText) return TRUE;
            s->found = hWnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND Control(HWND hDialog, int id)
{
    return ::GetDlgItem(hDialog, id);
}

void Click(HWND hButton)
{
    ::PostMessageA(hButton, BM_CLICK, 0, 0);
}

// Selecting 0 to -1 covers the whole text, so the replacement overwrites all of it; neither result
// is checked.
void TypeInto(HWND hEdit, const std::string& text)
{
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(hEdit, EM_SETSEL, 0, -1, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result);
    ::SendMessageTimeoutA(hEdit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                          kSendTimeoutMs, &result);
}

HWND FindVisibleWindow(DWORD processId, const char* caption, const char* className)
{
    return FindProcessWindow(processId, [&](HWND hWnd) {
        // A null className or caption matches any window; the class is compared first, so text is
        // only requested from windows of the right class.
        return (!className || ClassName(hWnd) == className) && (!caption || WindowText(hWnd) == caption);
    });
}

HWND FindMessageBox(DWORD processId, const char* caption)
{
    return FindVisibleWindow(processId, caption, kDialogClass);
}

std::string MessageBoxText(HWND hBox)
{
    // The text is the one static control that carries text (the icon's has none);
    // its id differs between Windows versions.
    std::string text;
    if (!hBox) return text;
    ::EnumChildWindows(
        hBox,
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            auto* t = reinterpret_cast<std::string*>(lParam);
            if (ClassName(hWnd) != "Static") return TRUE;
            const std::string own = WindowText(hWnd);
            if (own.empty()) return TRUE;
            *t = own;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&text));
    return text;
}

std::string AnswerMessageBox(DWORD processId, const char* caption, int button)
{
    HWND hBox = nullptr;
    if (!WaitUntil([&] { return (hBox = FindMessageBox(processId, caption)) != nullptr; })) return "<no message box>";
    // The text is read before the click because the box and its controls go away once it is
    // answered; a timeout of the wait below is not reported.
    const std::string text = MessageBoxText(hBox);
    Click(::GetDlgItem(hBox, button));
    WaitUntil([&] { return !::IsWindow(hBox) || !::IsWindowVisible(hBox); });
    return text;
}
