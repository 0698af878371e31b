// DBT_DEVNODES_CHANGED: what Windows broadcasts to the top-level windows when
// a device comes or goes, registered for anything or not. The burn tool,
// which unregisters when its device leaves, learns of the next device this
// way.
#include "sim/Sim.h"

#include <dbt.h>

#include <vector>

namespace sim {

void SendDevNodesChanged()
{
    // Listed first and sent afterwards: a receiver may open or close windows
    // while it handles the message.
    std::vector<HWND> windows;
    ::EnumWindows(
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            DWORD processId = 0;
            ::GetWindowThreadProcessId(hWnd, &processId);
            if (processId == ::GetCurrentProcessId())
                reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    for (HWND hWnd : windows)
        ::SendMessageW(hWnd, WM_DEVICECHANGE, DBT_DEVNODES_CHANGED, 0);
}

}  // namespace sim
