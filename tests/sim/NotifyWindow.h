// A top-level window of the test's own thread that stands for a tool's
// window: it records every WM_DEVICECHANGE it is sent and can be handed a
// handler that runs inside the handling of one, as a tool's message box
// would.
#pragma once

#include <windows.h>
#include <dbt.h>

#include <functional>
#include <vector>

struct CDeviceChangeRecord {
    WPARAM event;
    DWORD deviceType;  // of the broadcast record; 0 without one (DBT_DEVNODES_CHANGED)
    GUID classGuid;    // of a device-interface record; all zero otherwise
    ULONGLONG tick;    // GetTickCount64 when it came
    int state;         // what the window's state function said then; 0 without one
};

class CNotifyWindow {
public:
    CNotifyWindow();
    ~CNotifyWindow();

    HWND Handle() const { return m_hWnd; }
    const std::vector<CDeviceChangeRecord>& Changes() const { return m_changes; }

    // Registers for the device interfaces of the USB class, or of any class, through the simulated seam.
    void RegisterForUsbDevices();
    void RegisterFor(const GUID& classGuid);
    // Asked on every WM_DEVICECHANGE; its answer goes into the record.
    void RecordState(std::function<int()> state) { m_state = std::move(state); }
    // Runs inside the handling of the next WM_DEVICECHANGE, after it was recorded.
    void OnNextChange(std::function<void()> handler) { m_onNext = std::move(handler); }

    // Pumps this thread's messages until the condition holds; false after timeoutMs.
    static bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 10000);

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
    std::vector<CDeviceChangeRecord> m_changes;
    std::function<void()> m_onNext;
    std::function<int()> m_state;
};
