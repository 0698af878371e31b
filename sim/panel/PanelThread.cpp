// The thread of the "Simulated devices" window: it waits for the tool's main
// window, opens the window beside it and runs its message loop until the
// tool's window goes or the program ends.
#include "sim/panel/DevicePanel.h"

#include "sim/panel/DeviceChangeNotifier.h"
#include "sim/panel/PanelWindow.h"
#include "sim/panel/ThreadWait.h"

#include <atomic>

namespace sim {
namespace panel {
namespace {

// How often the thread looks for the tool's main window before it opens.
const DWORD kLookMs = 50;
// How long the program's end waits for the thread: longer than the thread's
// own end waits for the thread that tells the tool of device changes, so the
// program never goes on to free what that one still uses.
const DWORD kStopTimeoutMs = kNotifierStopTimeoutMs + 5000;

struct PanelThread {
    PanelSetup setup;
    HANDLE hStop = nullptr;  // manual reset: the program ends
    HANDLE hThread = nullptr;
    DWORD threadId = 0;
    std::atomic<int> looksWithoutTool{0};
};

// Set once at start-up; a plain pointer, so it is there before any static
// object of the program is constructed and after all are destroyed.
PanelThread* g_pThread = nullptr;

// The tool's main window: a visible top-level window of this process that
// has no owner and belongs to another thread than this one. A message box
// the tool shows before its dialog appears is owned by that dialog, so it
// does not count, and a second copy of a tool, which ends without a window,
// never gets this one either.
HWND FindToolWindow()
{
    struct Search {
        DWORD processId;
        DWORD ownThreadId;
        HWND found;
    } search = {::GetCurrentProcessId(), ::GetCurrentThreadId(), nullptr};
    ::EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lParam);
            DWORD processId = 0;
            const DWORD threadId = ::GetWindowThreadProcessId(hWnd, &processId);
            if (processId != s->processId || threadId == s->ownThreadId || !::IsWindowVisible(hWnd) ||
                ::GetWindow(hWnd, GW_OWNER) != nullptr)
                return TRUE;
            s->found = hWnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

void RunMessageLoop(HWND hPanel, HANDLE hStop)
{
    for (;;) {
        const DWORD woken = ::MsgWaitForMultipleObjects(1, &hStop, FALSE, INFINITE, QS_ALLINPUT);
        if (woken != WAIT_OBJECT_0 + 1)
            return;
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT)
                return;
            // Tab, the arrow keys and Enter move and press as in a dialog.
            if (::IsWindow(hPanel) && ::IsDialogMessageW(hPanel, &msg))
                continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }
}

DWORD WINAPI PanelThreadProc(LPVOID param)
{
    PanelThread& thread = *static_cast<PanelThread*>(param);
    HWND hTool = nullptr;
    while (!(hTool = FindToolWindow())) {
        ++thread.looksWithoutTool;
        if (::WaitForSingleObject(thread.hStop, kLookMs) == WAIT_OBJECT_0)
            return 0;
    }
    CPanelWindow window(thread.setup);
    if (window.Create(hTool))
        RunMessageLoop(window.Handle(), thread.hStop);
    return 0;
}

}  // namespace

void StartPanel(const PanelSetup& setup)
{
    if (g_pThread)
        return;
    auto* thread = new PanelThread;
    thread->setup = setup;
    thread->hStop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread->hThread = ::CreateThread(nullptr, 0, PanelThreadProc, thread, 0, &thread->threadId);
    g_pThread = thread;
}

int LooksWithoutToolWindow()
{
    return g_pThread ? g_pThread->looksWithoutTool.load() : 0;
}

void StopPanel()
{
    PanelThread* thread = g_pThread;
    if (!thread || !thread->hThread)
        return;
    ::SetEvent(thread->hStop);
    // Also ends a message box or file dialog of the window that may be open.
    ::PostThreadMessageW(thread->threadId, WM_QUIT, 0, 0);
    if (!WaitHandlingSentMessages(thread->hThread, kStopTimeoutMs))
        return;  // left to the end of the process; the thread may still use its data
    ::CloseHandle(thread->hThread);
    ::CloseHandle(thread->hStop);
    g_pThread = nullptr;
    delete thread;
}

}  // namespace panel
}  // namespace sim
