#include "sim/panel/DeviceChangeNotifier.h"

#include "sim/panel/ThreadWait.h"

#include <algorithm>
#include <deque>

namespace sim {
namespace panel {

// What both threads and the notifier share. The last of them to let go of
// it frees it, so a thread that outlives Stop() never uses freed memory.
struct CDeviceChangeNotifier::Shared {
    // A function to list or withdraw once its time has come.
    struct Step {
        int deviceId;
        DeviceFunction function;
        bool arrives;
        ULONGLONG due;  // GetTickCount64
    };
    // A function listed or withdrawn, to be told; or, when the teller lists
    // it, one that arrives once DBT_DEVNODES_CHANGED has been told.
    struct Change {
        int deviceId;
        DeviceFunction function;
        bool arrived;
        bool tellerLists;
    };

    explicit Shared(const PlugTimings& t) : timings(t) { ::InitializeCriticalSection(&cs); }
    ~Shared()
    {
        ::DeleteCriticalSection(&cs);
        if (hTimelineWake)
            ::CloseHandle(hTimelineWake);
        if (hSenderWake)
            ::CloseHandle(hSenderWake);
    }

    // Waits until the first item is due (timeLeft of it is 0) and takes it,
    // counting it in taken; false once the notifier stops.
    template <typename Item, typename TimeLeft>
    bool TakeNext(std::deque<Item>& items, int& taken, HANDLE hWake, TimeLeft timeLeft, Item& item)
    {
        for (;;) {
            ::EnterCriticalSection(&cs);
            if (stopping) {
                ::LeaveCriticalSection(&cs);
                return false;
            }
            const DWORD waitMs = items.empty() ? INFINITE : timeLeft(items.front());
            if (waitMs == 0) {
                item = items.front();
                items.pop_front();
                ++taken;
                ::LeaveCriticalSection(&cs);
                return true;
            }
            ::LeaveCriticalSection(&cs);
            ::WaitForSingleObject(hWake, waitMs);
        }
    }

    bool IdleLocked() const { return steps.empty() && stepsTaken == 0 && changes.empty() && telling == 0; }
    // Posted by whichever thread finishes the last piece of work.
    void PostIdleIfDone()
    {
        ::EnterCriticalSection(&cs);
        const bool idle = IdleLocked() && !stopping;
        ::LeaveCriticalSection(&cs);
        if (idle)
            ::PostMessageW(hIdleWnd, idleMessage, 0, 0);
    }

    const PlugTimings timings;
    CRITICAL_SECTION cs;           // guards everything below but the events and the window
    std::deque<Step> steps;        // in the order of their times
    int stepsTaken = 0;            // taken off steps and being carried out
    std::deque<Change> changes;    // in the order they happened
    int telling = 0;               // taken off changes and being told
    bool stopping = false;
    HANDLE hTimelineWake = nullptr;  // auto-reset: steps changed or the thread must end
    HANDLE hSenderWake = nullptr;    // auto-reset: changes came or the thread must end
    HWND hIdleWnd = nullptr;
    UINT idleMessage = 0;
};

CDeviceChangeNotifier::CDeviceChangeNotifier(const PlugTimings& timings) : m_shared(std::make_shared<Shared>(timings))
{
}

CDeviceChangeNotifier::~CDeviceChangeNotifier() { Stop(); }

bool CDeviceChangeNotifier::Start(HWND hIdleWnd, UINT idleMessage)
{
    Shared& s = *m_shared;
    s.hIdleWnd = hIdleWnd;
    s.idleMessage = idleMessage;
    s.hTimelineWake = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    s.hSenderWake = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!s.hTimelineWake || !s.hSenderWake)
        return false;
    // Each thread holds the shared part through a copy of the pointer of its own.
    m_hTimeline = ::CreateThread(nullptr, 0, TimelineProc, new std::shared_ptr<Shared>(m_shared), 0, nullptr);
    m_hSender = ::CreateThread(nullptr, 0, SenderProc, new std::shared_ptr<Shared>(m_shared), 0, nullptr);
    return m_hTimeline && m_hSender;
}

bool CDeviceChangeNotifier::Stop(DWORD timeoutMs, HANDLE* phStillSending)
{
    Shared& s = *m_shared;
    ::EnterCriticalSection(&s.cs);
    s.stopping = true;
    s.steps.clear();
    s.changes.clear();
    ::LeaveCriticalSection(&s.cs);
    if (s.hTimelineWake)
        ::SetEvent(s.hTimelineWake);
    if (s.hSenderWake)
        ::SetEvent(s.hSenderWake);

    const ULONGLONG deadline = ::GetTickCount64() + timeoutMs;
    bool ended = true;
    for (HANDLE* hThread : {&m_hTimeline, &m_hSender}) {
        if (!*hThread)
            continue;
        const ULONGLONG now = ::GetTickCount64();
        const bool threadEnded =
            WaitHandlingSentMessages(*hThread, now < deadline ? static_cast<DWORD>(deadline - now) : 0);
        ended = threadEnded && ended;
        if (!threadEnded && hThread == &m_hSender && phStillSending)
            *phStillSending = *hThread;
        else
            ::CloseHandle(*hThread);
        *hThread = nullptr;
    }
    return ended;
}

void CDeviceChangeNotifier::Tell(int deviceId, bool pluggedIn)
{
    Shared& s = *m_shared;
    ::EnterCriticalSection(&s.cs);
    if (s.stopping) {
        ::LeaveCriticalSection(&s.cs);
        return;
    }
    ULONGLONG due = ::GetTickCount64();
    // What is left of this device's last plug or unplug: functions still to
    // go leave at once, before the new plug; functions still to come never do.
    std::deque<Shared::Step> kept;
    for (Shared::Step& step : s.steps) {
        if (step.deviceId != deviceId) {
            kept.push_back(step);
        } else if (!step.arrives) {
            step.due = due;
            kept.push_back(step);
        }
    }
    for (const PlugStep& step : PlugSequence(pluggedIn, s.timings)) {
        due += step.delayMs;
        kept.push_back(Shared::Step{deviceId, step.function, step.arrives, due});
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Shared::Step& a, const Shared::Step& b) { return a.due < b.due; });
    s.steps.swap(kept);
    ::LeaveCriticalSection(&s.cs);
    ::SetEvent(s.hTimelineWake);
}

bool CDeviceChangeNotifier::Busy()
{
    Shared& s = *m_shared;
    ::EnterCriticalSection(&s.cs);
    const bool busy = !s.IdleLocked();
    ::LeaveCriticalSection(&s.cs);
    return busy;
}

int CDeviceChangeNotifier::Untold()
{
    Shared& s = *m_shared;
    ::EnterCriticalSection(&s.cs);
    const int untold = static_cast<int>(s.changes.size());
    ::LeaveCriticalSection(&s.cs);
    return untold;
}

// Lists or withdraws each function when its time comes, whatever the sender
// is doing, as a device's drivers start without waiting for any program.
DWORD WINAPI CDeviceChangeNotifier::TimelineProc(LPVOID param)
{
    const std::unique_ptr<std::shared_ptr<Shared>> owner(static_cast<std::shared_ptr<Shared>*>(param));
    Shared& s = **owner;
    Shared::Step step = {};
    const auto timeLeft = [](const Shared::Step& next) {
        const ULONGLONG now = ::GetTickCount64();
        return next.due > now ? static_cast<DWORD>(next.due - now) : 0;
    };
    while (s.TakeNext(s.steps, s.stepsTaken, s.hTimelineWake, timeLeft, step)) {
        // A function changes nothing when its device went meanwhile or it is already as asked.
        // Told before it is listed, it is listed by the sender once that is told.
        const bool tellerLists = step.arrives && s.timings.order == NotifyOrder::BeforeListed;
        const bool changed = tellerLists ? IsPresent(step.deviceId) && !IsFunctionPresent(step.deviceId, step.function)
                                         : SetFunctionPresent(step.deviceId, step.function, step.arrives);

        ::EnterCriticalSection(&s.cs);
        --s.stepsTaken;
        if (changed && !s.stopping)
            s.changes.push_back({step.deviceId, step.function, step.arrives, tellerLists});
        ::LeaveCriticalSection(&s.cs);
        if (changed)
            ::SetEvent(s.hSenderWake);
        else
            s.PostIdleIfDone();
    }
    return 0;
}

DWORD WINAPI CDeviceChangeNotifier::SenderProc(LPVOID param)
{
    const std::unique_ptr<std::shared_ptr<Shared>> owner(static_cast<std::shared_ptr<Shared>*>(param));
    Shared& s = **owner;
    Shared::Change change = {};
    while (s.TakeNext(s.changes, s.telling, s.hSenderWake, [](const Shared::Change&) { return DWORD(0); }, change)) {
        if (change.tellerLists)
            ArriveFunction(change.deviceId, change.function, s.timings.order);
        else
            TellFunctionChange(change.deviceId, change.function, change.arrived, s.timings.order);

        ::EnterCriticalSection(&s.cs);
        --s.telling;
        ::LeaveCriticalSection(&s.cs);
        s.PostIdleIfDone();
    }
    return 0;
}

}  // namespace panel
}  // namespace sim
