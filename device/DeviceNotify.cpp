/*
 * Tells the owner of a change by posting or calling, keeps the registration for device-interface
 * broadcasts, and reads those broadcasts. InterfaceChangeOf checks a WM_DEVICECHANGE record's
 * header, type, size and class before any field is used. RemovedInterfaceName builds on it and
 * returns an interface path only when the record holds a terminated one.
 */
#include "device/DeviceNotify.h"

#include "device/sys.h"

#include <cstddef>
#include <cstring>
#include <cwchar>

void NotifyOwnerOf(HWND hWnd, DeviceNotifyProc pfnNotify, UINT message)
{
    if (message == 0)
        return;
    // Posted, never sent: the owner may be in the middle of the call that changed the state.
    if (hWnd != NULL && IsWindow(hWnd)) {
        PostMessageW(hWnd, message, 0, 0);
        return;
    }
    // With neither a live window nor a callback the message is dropped.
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

const DEV_BROADCAST_DEVICEINTERFACE_W* InterfaceChangeOf(LPARAM lParam, const GUID& classGuid)
{
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
    // The size check before the cast makes the class GUID, which lies before dbcc_name, safe to
    // read.
    if (header == NULL || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
        header->dbch_size < offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name))
        return NULL;
    const auto* change = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header);
    return memcmp(&change->dbcc_classguid, &classGuid, sizeof(GUID)) == 0 ? change : NULL;
}

LPCWSTR RemovedInterfaceName(WPARAM wParam, LPARAM lParam, const GUID& classGuid)
{
    if (wParam != DBT_DEVICEREMOVECOMPLETE)
        return NULL;
    const DEV_BROADCAST_DEVICEINTERFACE_W* change = InterfaceChangeOf(lParam, classGuid);
    if (change == NULL)
        return NULL;
    // The name's room in characters, e.g. a record 20 bytes longer than the offset of dbcc_name
    // holds 10; the size check in InterfaceChangeOf keeps this from going negative.
    const size_t chars = (change->dbcc_size - offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name)) / sizeof(WCHAR);
    if (chars == 0 || wmemchr(change->dbcc_name, 0, chars) == NULL)
        return NULL;
    return change->dbcc_name;
}
