// The "Simulated devices" window of a -sim program, driven from outside the
// program as a person uses it: its buttons clicked, its check boxes
// toggled, its choices picked, its list of devices read back.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "sim/panel/PanelIds.h"

class CSimProgram;

class CDevicesWindow {
public:
    // Waits for the program's window; Handle() is null when none opened in time.
    CDevicesWindow(const CSimProgram& program, DWORD timeoutMs);

    HWND Handle() const { return m_hWnd; }
    HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }

    // Every change told to the tool and every function of a device come or gone:
    // the window's status line is empty.
    bool Settled() const;

    // The list's lines: VID/PID, model, serial number, state, tab-separated.
    std::vector<std::string> Rows() const;
    // The selected line; empty for none.
    std::string SelectedRow() const;
    // Selects a line as a click on it does, so the buttons act on its device;
    // false when there is no such line or the window did not take it in time.
    bool SelectRow(int row) const;

    // Clicks a button or toggles a check box and waits until the list shows
    // what the click changed. False when it did not change in time.
    bool Click(int id) const;
    // Waits until the tool has been told every device change (the window's
    // status line is empty); it may be held up by a message box the tool
    // shows while handling one.
    bool WaitSettled() const;
    // Answers (OK) every message box with that caption the program shows
    // until it has been told every device change; returns their texts.
    std::vector<std::string> AnswerMessagesUntilSettled(const char* boxCaption) const;
    // Both: the click's change is done and told.
    bool ClickAndSettle(int id) const { return Click(id) && WaitSettled(); }

    // Picks an entry of a drop-down list by its text for the next new device.
    bool Choose(int comboId, const std::string& text) const;

private:
    HWND m_hWnd = nullptr;
    DWORD m_processId = 0;
};

// One field of a list line (0 VID/PID, 1 model, 2 serial number, 3 state).
std::string RowField(const std::string& row, int field);
