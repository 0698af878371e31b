#include "device/DeviceLeft.h"

#include "device/DeviceNotify.h"
#include "device/InterfaceEnum.h"
#include "device/VidPidPath.h"

#include <cwchar>

namespace {

// A device either tool takes has an interface path the VID and PID parser
// takes, so its identity fits here whole.
BOOL IsIdentityOf(LPCWSTR path, LPCWSTR pszDevice)
{
    WCHAR szIdentity[VIDPID_PATH_MAX_CHARS + 1];
    DeviceIdentityOf(path, szIdentity, ARRAYSIZE(szIdentity));
    return wcscmp(szIdentity, pszDevice) == 0;
}

BOOL IsInterfaceListed(const GUID& classGuid, LPCWSTR pszDevice)
{
    BOOL bListed = FALSE;
    EnumInterfacePaths(classGuid, UnreadableDetail::Skipped, [&](LPCWSTR path, DEVINST) {
        bListed = IsIdentityOf(path, pszDevice);
        return !bListed;
    });
    return bListed;
}

}  // namespace

BOOL HasDeviceLeft(WPARAM wParam, LPARAM lParam, LPCWSTR pszDevice, const GUID& classGuid)
{
    if (pszDevice[0] == 0) return FALSE;
    const LPCWSTR removed = RemovedInterfaceName(wParam, lParam, classGuid);
    if (removed != NULL && IsIdentityOf(removed, pszDevice)) return TRUE;
    return !IsInterfaceListed(classGuid, pszDevice);
}
