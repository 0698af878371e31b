#include "device/DeviceNotify.h"

#include "device/sys.h"

void NotifyOwnerOf(HWND hWnd, DeviceNotifyProc pfnNotify, UINT message)
{
    if (message == 0)
        return;
    // Posted, never sent: the owner may be in the middle of the call that changed the state.
    if (hWnd != NULL && IsWindow(hWnd)) {
        PostMessageW(hWnd, message, 0, 0);
        return;
    }
    if (pfnNotify != NULL)
        pfnNotify(message, 0, 0);
}

HDEVNOTIFY RegisterInterfaceNotification(HWND hWnd, const GUID& classGuid)
{
    DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
    filter.dbcc_size = sizeof(filter);
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = classGuid;
    return sys::RegisterDeviceNotificationW(hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void UnregisterInterfaceNotification(HDEVNOTIFY& hDevNotify)
{
    if (hDevNotify != NULL) {
        sys::UnregisterDeviceNotification(hDevNotify);
        hDevNotify = NULL;
    }
}
