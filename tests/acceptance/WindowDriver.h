// Driving another process's windows the way a user does: clicks and typing
// become the messages they produce, and what the windows show is read back
// with WM_GETTEXT. A program that sits in a modal message box may take a
// while to react to a posted click, and a sent click would block while the
// clicked handler shows a box, so clicks are posted and outcomes polled.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// How long a step may take before a test gives up on it.
constexpr DWORD kStepTimeoutMs = 30000;

// Polls the condition until it holds or the time is up; returns its last value.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = kStepTimeoutMs);

std::string WindowText(HWND hWnd);

// Expects the window to show the text within the step time (a program may
// still be busy filling it); reports what it showed instead.
#define EXPECT_SHOWS(expected, hWnd)                                                        \
    do {                                                                                    \
        const HWND hShown_ = (hWnd);                                                        \
        const std::string expected_ = (expected);                                           \
        EXPECT_TRUE(WaitUntil([&] { return WindowText(hShown_) == expected_; }))            \
            << "expected \"" << expected_ << "\", shown \"" << WindowText(hShown_) << "\""; \
    } while (false)

// A descendant window (child, grandchild ...) with that control id whose
// parent's text is parentText; null when there is none. Property pages reuse
// control ids of their dialog, so the page's title tells them apart.
HWND FindControlIn(HWND hRoot, const char* parentText, int id);

// A direct child of the dialog; null when there is none.
HWND Control(HWND hDialog, int id);

// Posts the click a user's mouse gives the button.
void Click(HWND hButton);

// Replaces the whole text of an edit as typing over a selection does.
void TypeInto(HWND hEdit, const std::string& text);

// The first visible top-level window of the process with that caption and
// window class (null: any), or null.
HWND FindVisibleWindow(DWORD processId, const char* caption, const char* className = nullptr);

// A visible message box (#32770 window with that caption) of the process, or null.
HWND FindMessageBox(DWORD processId, const char* caption);

// The text of a message box; empty for none.
std::string MessageBoxText(HWND hBox);

// Waits for a message box of the process, presses its button (IDOK or
// IDCANCEL) and waits until the box is gone. Returns the box's text, or
// "<no message box>" when none showed within the time.
std::string AnswerMessageBox(DWORD processId, const char* caption, int button);
