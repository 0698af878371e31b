#include "sim/panel/DeviceChangeNotifier.h"

#include "sim/Sim.h"
#include "sim/panel/ThreadWait.h"

#include <dbt.h>

namespace sim {
namespace panel {
namespace {

// How long ending waits for a message being handled before giving up on it.
const DWORD kStopTimeoutMs = 5000;

}  // namespace

CDeviceChangeNotifier::CDeviceChangeNotifier() { ::InitializeCriticalSection(&m_csQueue); }

CDeviceChangeNotifier::~CDeviceChangeNotifier()
{
    Stop();
    ::DeleteCriticalSection(&m_csQueue);
}

bool CDeviceChangeNotifier::Start(HWND hIdleWnd, UINT idleMessage)
{
    m_hIdleWnd = hIdleWnd;
    m_uIdleMessage = idleMessage;
    m_hWake = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!m_hWake)
        return false;
    m_hThread = ::CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr);
    return m_hThread != nullptr;
}

void CDeviceChangeNotifier::Stop()
{
    if (m_hThread) {
        ::EnterCriticalSection(&m_csQueue);
        m_bStopping = true;
        m_queue.clear();
        ::LeaveCriticalSection(&m_csQueue);
        ::SetEvent(m_hWake);
        WaitHandlingSentMessages(m_hThread, kStopTimeoutMs);
        ::CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    if (m_hWake) {
        ::CloseHandle(m_hWake);
        m_hWake = nullptr;
    }
}

void CDeviceChangeNotifier::Tell(int deviceId, bool arrived)
{
    ::EnterCriticalSection(&m_csQueue);
    if (!m_bStopping)
        m_queue.push_back(Change{deviceId, arrived});
    ::LeaveCriticalSection(&m_csQueue);
    ::SetEvent(m_hWake);
}

bool CDeviceChangeNotifier::Busy()
{
    ::EnterCriticalSection(&m_csQueue);
    const bool busy = !m_queue.empty() || m_nTelling > 0;
    ::LeaveCriticalSection(&m_csQueue);
    return busy;
}

DWORD WINAPI CDeviceChangeNotifier::ThreadProc(LPVOID param)
{
    static_cast<CDeviceChangeNotifier*>(param)->Run();
    return 0;
}

void CDeviceChangeNotifier::Run()
{
    for (;;) {
        ::WaitForSingleObject(m_hWake, INFINITE);
        for (;;) {
            ::EnterCriticalSection(&m_csQueue);
            if (m_bStopping) {
                ::LeaveCriticalSection(&m_csQueue);
                return;
            }
            if (m_queue.empty()) {
                ::LeaveCriticalSection(&m_csQueue);
                break;
            }
            const Change change = m_queue.front();
            m_queue.pop_front();
            ++m_nTelling;
            ::LeaveCriticalSection(&m_csQueue);

            TellWindows(change);

            ::EnterCriticalSection(&m_csQueue);
            --m_nTelling;
            const bool idle = m_queue.empty();
            ::LeaveCriticalSection(&m_csQueue);
            if (idle)
                ::PostMessageW(m_hIdleWnd, m_uIdleMessage, 0, 0);
        }
    }
}

// A device that comes first shows as a new device node and then offers its
// interfaces; one that goes withdraws its interfaces first.
void CDeviceChangeNotifier::TellWindows(const Change& change)
{
    if (change.arrived) {
        SendDevNodesChanged();
        SendInterfaceChange(change.deviceId, DBT_DEVICEARRIVAL);
    } else {
        SendInterfaceChange(change.deviceId, DBT_DEVICEREMOVECOMPLETE);
        SendDevNodesChanged();
    }
}

}  // namespace panel
}  // namespace sim
