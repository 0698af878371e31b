// Brings plugged-in and unplugged devices to the tool the way Windows does
// from outside the program: a device's functions come (USB device, audio,
// HID) or go (the other way round) one after another, some time apart, on a
// clock of their own, and each is told to the tool's windows on its own. The
// window that plugs and unplugs stays responsive while a tool handles a
// message at length, for instance with a message box open inside its
// handler, and a tool that is busy does not hold the functions up: it is
// told of them later, as on Windows.
//
// Two threads do this: one lists and withdraws the functions when their time
// has come, the other tells of each change, one at a time, in the order the
// changes were made. The messages are sent synchronously (the tool may show
// a message box while handling one; the next waits until it returns), and
// none of them is sent while the world's lock is held, so the tool's
// handlers may use the simulated driver freely.
#pragma once

#include <windows.h>

#include <memory>

#include "sim/Sim.h"

namespace sim {
namespace panel {

// How long ending waits for a message being handled before giving up on it.
// Whoever waits for the notifier's own owner to end must wait longer.
constexpr DWORD kNotifierStopTimeoutMs = 5000;

class CDeviceChangeNotifier {
public:
    explicit CDeviceChangeNotifier(const PlugTimings& timings = PlugTimings());
    ~CDeviceChangeNotifier();
    CDeviceChangeNotifier(const CDeviceChangeNotifier&) = delete;
    CDeviceChangeNotifier& operator=(const CDeviceChangeNotifier&) = delete;

    // Starts the threads. Whenever everything asked for has happened and
    // been told, it posts idleMessage to hIdleWnd.
    bool Start(HWND hIdleWnd, UINT idleMessage);
    // Drops what has not happened or been told yet and ends the threads once
    // the message that may be being sent has returned, waiting at most
    // timeoutMs for it; handles messages sent to this thread meanwhile. True
    // when both threads ended. A thread still sending after that keeps what
    // it uses and ends on its own once its message returns, telling nothing
    // more. When that thread is still sending and phStillSending is given,
    // it receives the thread's handle (for the caller to close), so whoever
    // must know when it has ended can wait for it.
    bool Stop(DWORD timeoutMs = kNotifierStopTimeoutMs, HANDLE* phStillSending = nullptr);

    // The device has just been plugged in or unplugged (SetPlugged): its
    // functions follow, each told. A plug cuts short what is left of an
    // unplug of the same device (its functions go at once), and an unplug
    // what is left of a plug (the functions not yet there never come).
    void Tell(int deviceId, bool pluggedIn);
    // Something asked for has not yet happened or been told completely.
    bool Busy();
    // How many function changes have happened and wait to be told, not
    // counting the one being told.
    int Untold();

private:
    struct Shared;

    static DWORD WINAPI TimelineProc(LPVOID param);
    static DWORD WINAPI SenderProc(LPVOID param);

    std::shared_ptr<Shared> m_shared;  // each thread holds it too, until it ends
    HANDLE m_hTimeline = nullptr;
    HANDLE m_hSender = nullptr;
};

}  // namespace panel
}  // namespace sim
