// The "Simulated devices" window itself: its layout and messages here, what
// its buttons do in PanelActions.cpp, its thread in PanelThread.cpp.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "sim/panel/DeviceChangeNotifier.h"
#include "sim/panel/DevicePanel.h"

namespace sim {
namespace panel {

class CPanelWindow {
public:
    explicit CPanelWindow(const PanelSetup& setup);
    ~CPanelWindow();
    CPanelWindow(const CPanelWindow&) = delete;
    CPanelWindow& operator=(const CPanelWindow&) = delete;

    // Creates the window beside the tool's main window and shows it without
    // taking the focus from the tool. It destroys itself, and ends the
    // thread's message loop, once the tool's window is gone.
    bool Create(HWND hTool);
    HWND Handle() const { return m_hWnd; }

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnCommand(int id, int code);

    void CreateControls();
    HWND AddControl(const wchar_t* className, const wchar_t* text, DWORD style, int id, int x, int y, int cx,
                    int cy);
    void PlaceBeside(HWND hTool, int width, int height);

    HWND Item(int id) const { return ::GetDlgItem(m_hWnd, id); }
    int SelectedDevice() const;
    void SelectDevice(int deviceId);
    void RefreshRows();
    void UpdateSelectionControls();
    void ShowStatus();

    void SetSelectedPresent(bool present);
    void OnFailSwitch(int id);
    void OnPlugNew();
    void OnBrowse();
    void OnEnter();
    bool ReadChoice(DeviceChoice& choice, std::wstring& problem) const;
    int PortForPlug(int deviceId) const;
    void Complain(const std::wstring& problem) const;

    PanelSetup m_setup;
    HWND m_hWnd = nullptr;
    HWND m_hTool = nullptr;
    HFONT m_hFont = nullptr;
    int m_baseX = 6, m_baseY = 13;  // dialog base units of the font
    HWND m_hLastFocus = nullptr;
    std::vector<int> m_rows;        // the device of each line of the list
    CDeviceChangeNotifier m_notifier;
};

}  // namespace panel
}  // namespace sim
