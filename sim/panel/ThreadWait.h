// Waiting for another thread of the -sim programs' window machinery.
#pragma once

#include <windows.h>

namespace sim {
namespace panel {

// Waits for the object at most timeoutMs, meanwhile handling the messages
// that other threads send to this thread's windows (posted ones stay
// queued): the thread waited for may be sending to them, and would never end
// otherwise. True when the object was signalled.
bool WaitHandlingSentMessages(HANDLE hObject, DWORD timeoutMs);

}  // namespace panel
}  // namespace sim
