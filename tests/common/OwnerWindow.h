// A hidden top-level window that stands in for a tool's main dialog as the
// owner of a device connection: it hands every WM_DEVICECHANGE to the
// handler it was given, as the dialog does (without one, the default
// handling), and collects the arrival and removal messages posted to it.
#pragma once

#include <windows.h>

#include <vector>

#include "device/DeviceNotify.h"

class COwnerWindow {
public:
    using DeviceChangeHandler = void (*)(WPARAM wParam, LPARAM lParam);

    explicit COwnerWindow(DeviceChangeHandler onDeviceChange = nullptr)
    {
        static const wchar_t kClass[] = L"QxTestOwnerWindow";
        WNDCLASSW wc = {};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kClass;
        ::RegisterClassW(&wc);  // already registered by an earlier test: fine
        m_hWnd = ::CreateWindowExW(0, kClass, L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                                   reinterpret_cast<LPVOID>(onDeviceChange));
    }
    ~COwnerWindow()
    {
        Posted();  // drop what is left in the queue
        if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
    }
    COwnerWindow(const COwnerWindow&) = delete;
    COwnerWindow& operator=(const COwnerWindow&) = delete;

    // The arrival and removal messages posted since the last call, in order.
    std::vector<UINT> Posted()
    {
        std::vector<UINT> messages;
        for (MSG msg; ::PeekMessageW(&msg, m_hWnd, WM_DEVICE_ARRIVAL, WM_DEVICE_REMOVAL, PM_REMOVE);)
            messages.push_back(msg.message);
        return messages;
    }

    HWND m_hWnd = nullptr;

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam)
    {
        if (msg == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        } else if (msg == WM_DEVICECHANGE) {
            const auto handler = reinterpret_cast<DeviceChangeHandler>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
            if (handler) {
                handler(wParam, lParam);
                return TRUE;
            }
        }
        return ::DefWindowProcW(hWnd, msg, wParam, lParam);
    }
};
