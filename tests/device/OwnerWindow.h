// A hidden window that stands in for the configuration tool's main dialog:
// it hands every WM_DEVICECHANGE to HandleDeviceChange, as the dialog does,
// and collects the arrival and removal messages posted to it.
#pragma once

#include <windows.h>

#include <vector>

#include "device/config/DeviceConnection.h"

class COwnerWindow {
public:
    COwnerWindow()
    {
        static const wchar_t kClass[] = L"QxDeviceTestOwner";
        WNDCLASSW wc = {};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = GetModuleHandleW(NULL);
        wc.lpszClassName = kClass;
        RegisterClassW(&wc);  // already registered by an earlier test: fine
        m_hWnd = CreateWindowExW(0, kClass, L"", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
    }
    ~COwnerWindow()
    {
        if (IsWindow(m_hWnd))
            DestroyWindow(m_hWnd);
        Posted();  // drop what is left in the queue
    }
    COwnerWindow(const COwnerWindow&) = delete;
    COwnerWindow& operator=(const COwnerWindow&) = delete;

    // The arrival and removal messages posted since the last call, in order.
    std::vector<UINT> Posted()
    {
        std::vector<UINT> messages;
        MSG msg;
        while (PeekMessageW(&msg, m_hWnd, WM_DEVICE_ARRIVAL, WM_DEVICE_REMOVAL, PM_REMOVE))
            messages.push_back(msg.message);
        return messages;
    }

    HWND m_hWnd = NULL;

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_DEVICECHANGE) {
            HandleDeviceChange(wParam, lParam);
            return TRUE;
        }
        return DefWindowProcW(hWnd, msg, wParam, lParam);
    }
};
