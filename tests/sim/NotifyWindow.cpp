/*
 * Stands in for a tool's window in the simulation tests: the constructor creates an overlapped
 * window whose GWLP_USERDATA points back at the object, so the static WindowProc can reach it.
 * WindowProc records each WM_DEVICECHANGE and then runs the one-shot handler. PumpUntil dispatches
 * this thread's messages so that such records arrive while a test waits.
 */
#include "NotifyWindow.h"

#include "device/DeviceGuids.h"
#include "device/sys.h"

namespace {

const wchar_t kClassName[] = L"QxSimTestToolWindow";

}  // namespace

CNotifyWindow::CNotifyWindow()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = kClassName;
    ::RegisterClassW(&wc);
    m_hWnd = ::CreateWindowExW(0, kClassName, L"Tool", WS_OVERLAPPEDWINDOW, 40, 40, 300, 200, nullptr, nullptr,
                               wc.hInstance, nullptr);
    ::SetWindowLongPtrW(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

CNotifyWindow::~CNotifyWindow()
{
    if (::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

void CNotifyWindow::RegisterForUsbDevices() { RegisterFor(GUID_DEVINTERFACE_USB_DEVICE); }

void CNotifyWindow::RegisterFor(const GUID& classGuid)
{
    DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = classGuid;
    sys::RegisterDeviceNotificationW(m_hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

bool CNotifyWindow::PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    while (!condition()) {
        if (::GetTickCount64() >= deadline) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
    return true;
}

LRESULT CALLBACK CNotifyWindow::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages sent inside CreateWindowExW come before the user data is set, so self is null for
    // them and they fall through to DefWindowProcW.
    auto* self = reinterpret_cast<CNotifyWindow*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (self && message == WM_DEVICECHANGE) {
        const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
        CDeviceChangeRecord record = {wParam, header ? header->dbch_devicetype : 0, GUID(), ::GetTickCount64(),
                                      self->m_state ? self->m_state() : 0};
        if (header && header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE)
            record.classGuid = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header)->dbcc_classguid;
        self->m_changes.push_back(record);
        // Taking the handler out before calling it makes it run once. A change dispatched while it
        // pumps is recorded but finds no handler, and the handler may set the next one.
        std::function<void()> handler;
        handler.swap(self->m_onNext);
        if (handler) handler();
        return TRUE;
    }
    return ::DefWindowProcW(hWnd, message, wParam, lParam);
}
