#include "burntool/BurnHid.h"

#include "burntool/BurnDeviceState.h"
#include "device/sys.h"

#include <cstring>
#include <memory>
#include <new>

CHidControl g_HidControl(BURN_HID_EVENT_TIME);

BOOL OpenHid(WORD wVid, WORD wPid, HWND hWnd)
{
    g_bHidOpen = FALSE;
    g_HidControl.SetNotifyWindow(hWnd);
    g_bHidOpen = g_HidControl.Open(wVid, wPid, g_szDeviceInstance);
    return g_bHidOpen ? TRUE : FALSE;
}

int GetChipName(ULONG index, void* buffer, UINT length)
{
    if (!g_bHidOpen)
        return BURN_HID_NOT_OPEN;
    if (length == 0)
        return BURN_HID_NO_LENGTH;
    // Read into a buffer of our own so a failed attempt never leaves half a
    // string in the caller's.
    std::unique_ptr<BYTE[]> work(new (std::nothrow) BYTE[length]());
    if (!work)
        return BURN_HID_DONE;
    // The chip may still be starting when it is asked; give it about a second.
    for (int attempt = 0; attempt < BURN_MODEL_READ_ATTEMPTS; ++attempt) {
        if (g_HidControl.GetIndexedString(index, work.get(), length)) {
            memcpy(buffer, work.get(), length);
            break;
        }
        sys::Sleep(BURN_MODEL_READ_PAUSE_MS);
    }
    return BURN_HID_DONE;
}

int CloseHid()
{
    if (!g_bHidOpen)
        return BURN_HID_NOT_OPEN;
    g_HidControl.Close();
    g_bHidOpen = FALSE;
    return BURN_HID_DONE;
}
