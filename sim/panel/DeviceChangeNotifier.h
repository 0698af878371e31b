// Tells the tool's windows of devices that came or went, from a thread of its
// own, the way Windows does from outside the program: the window that plugs
// and unplugs stays responsive while a tool handles a message at length, for
// instance with a message box open inside its handler.
//
// The changes are told one at a time, in the order they were made. For each
// the messages are sent synchronously (the tool may show a message box while
// handling one; the next waits until it returns), and none of them is sent
// while the world's lock is held, so the tool's handlers may use the
// simulated driver freely.
#pragma once

#include <windows.h>

#include <deque>

namespace sim {
namespace panel {

class CDeviceChangeNotifier {
public:
    CDeviceChangeNotifier();
    ~CDeviceChangeNotifier();
    CDeviceChangeNotifier(const CDeviceChangeNotifier&) = delete;
    CDeviceChangeNotifier& operator=(const CDeviceChangeNotifier&) = delete;

    // Starts the thread. Whenever it has told every change asked for, it
    // posts idleMessage to hIdleWnd.
    bool Start(HWND hIdleWnd, UINT idleMessage);
    // Drops what is not told yet and ends the thread once the message it may
    // be sending has returned; handles messages sent to this thread meanwhile.
    void Stop();

    // The device's presence has already changed; tell the windows.
    void Tell(int deviceId, bool arrived);
    // Changes asked for and not yet told completely.
    bool Busy();

private:
    struct Change {
        int deviceId;
        bool arrived;
    };

    static DWORD WINAPI ThreadProc(LPVOID param);
    void Run();
    void TellWindows(const Change& change);

    CRITICAL_SECTION m_csQueue;  // guards the queue, m_nTelling and m_bStopping
    std::deque<Change> m_queue;
    int m_nTelling = 0;          // changes taken off the queue and being told
    bool m_bStopping = false;
    HANDLE m_hWake = nullptr;    // auto-reset: the queue changed or the thread must end
    HANDLE m_hThread = nullptr;
    HWND m_hIdleWnd = nullptr;
    UINT m_uIdleMessage = 0;
};

}  // namespace panel
}  // namespace sim
