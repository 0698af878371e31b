#include "burntool/BurnDeviceAccess.h"


#include "device/ConnectionCore.h"
#include "device/DeviceGuids.h"
#include "device/DriverCommands.h"
#include "device/DriverInterface.h"
#include "device/DriverLoader.h"
#include "device/InterfaceEnum.h"
#include "device/VidPidPath.h"

#include <cstring>
#include <cwchar>
#include <set>
#include <string>

// A path the parser takes always fits the device path with its terminator, so
// a path too long for it (260 characters or more) is never a candidate.
static_assert(static_cast<int>(VIDPID_PATH_MAX_CHARS) < static_cast<int>(BURN_DEVICE_PATH_CHARS),
              "a matching path fits g_szDevicePath");

namespace {

// No Windows-version flag: the burn tool asks no version and has no "Win7Sys\" folder.
const DriverChannelState kChannel = {
    &g_hDriver,     &g_bDriverOpen,         &g_bIs64BitOs,  NULL,
    g_szDevicePath, BURN_DEVICE_PATH_CHARS, g_szDriverPath, BURN_DRIVER_PATH_CHARS,
};

const DriverChannelOptions kOptions = {
    DRIVER_PATH_FROM_PROCESS_MODULE,
    TRUE,  // no manager to create the service: give up at once
    L"Driver Handle invalid!!",
};

const ConnectionState kConnection = {
    &g_hDriver,    &g_bDriverOpen, &g_bMonitoring, &g_bAttached,  &g_wVid,       &g_wPid,
    &g_hNotifyWnd, &g_pfnNotify,   &g_uArrivalMsg, &g_uRemovalMsg, &g_hDevNotify,
};

enum : WORD {
    DISCOVERY_PROBE_VALUE = 0,
    DISCOVERY_PROBE_LENGTH = 8,
};
const BYTE kDiscoveryProbeRequest = 0;

// Attaches the driver to one candidate, asks it the discovery probe and
// detaches again, whatever happened: TRUE when it answered.
BOOL ProbeCandidate(const WCHAR (&attachPath)[BURN_DEVICE_PATH_CHARS])
{
    BOOL bAnswered = FALSE;
    if (SendAttach(g_hDriver, attachPath)) {
        BYTE probe[DISCOVERY_PROBE_LENGTH] = {};
        bAnswered = SendVendorBlock(g_hDriver, kDiscoveryProbeRequest, VENDOR_DIR_DEVICE_TO_HOST,
                                    DISCOVERY_PROBE_VALUE, DISCOVERY_PROBE_LENGTH, probe);
    }
    SendDetach(g_hDriver);
    return bAnswered;
}

}  // namespace

BOOL OpenDriver() { return OpenDriverChannel(kChannel, kOptions); }

void CloseDriver() { CloseDriverChannel(&g_hDriver, &g_bDriverOpen); }

BYTE FindAudioDevice(const GUID& classGuid, WORD wVid, WORD wPid)
{
    memset(g_szDevicePath, 0, sizeof(g_szDevicePath));
    g_szDeviceInstance[0] = 0;
    g_nDevicesFound = 0;
    if (!IsDriverHandleOpen(g_hDriver))
        return 0;
    BYTE nAnswered = 0;
    std::set<std::wstring> devices;
    EnumInterfacePaths(classGuid, UnreadableDetail::EndsEnumeration, [&](LPCWSTR path, DEVINST node) {
        if (!PathMatchesVidPid(path, wVid, wPid, TRUE))
            return TRUE;
        WCHAR szAttach[BURN_DEVICE_PATH_CHARS] = {};
        wcscpy(szAttach, path);
        MakeAttachForm(szAttach);
        if (ProbeCandidate(szAttach)) {
            WCHAR szIdentity[BURN_DEVICE_PATH_CHARS];
            DeviceIdentityOf(szAttach, szIdentity, ARRAYSIZE(szIdentity));
            devices.insert(szIdentity);
            if (g_szHeldDevice[0] == 0 || (!g_bHeldDeviceGone && wcscmp(szIdentity, g_szHeldDevice) == 0)) {
                wcscpy(g_szDevicePath, szAttach);
                UsbDeviceInstanceOf(node, DEPTH_USB_FUNCTION, g_szDeviceInstance);
            }
            // The count is eight bits wide; it stops at its top rather than
            // wrapping round to "none answered".
            if (nAnswered < 0xFF)
                ++nAnswered;
        }
        return TRUE;
    });
    g_nDevicesFound = static_cast<int>(devices.size());
    return nAnswered;
}

int ConnectDevice(WORD wVid, WORD wPid, HWND hWnd, DeviceNotifyProc pfnNotify, UINT uArrivalMsg, UINT uRemovalMsg)
{
    BOOL bWasAttached = FALSE;
    const ConnectRequest request = {wVid, wPid, hWnd, pfnNotify, uArrivalMsg, uRemovalMsg};
    if (!BeginConnect(kConnection, request, KSCATEGORY_AUDIO, &bWasAttached))
        return 0;
    // The search leaves the driver detached; the path that answered last is
    // attached again for good, unverified: the next device change looks again.
    // A held device that did not answer has gone, whoever else answered.
    FindAudioDevice(KSCATEGORY_AUDIO, wVid, wPid);
    if (g_szDevicePath[0] != 0) {
        SendAttach(g_hDriver, g_szDevicePath);
        g_bAttached = TRUE;
    }
    ReportConnectChange(kConnection, bWasAttached);
    return g_bAttached ? 1 : 0;
}

BOOL DetachDevice()
{
    g_szHeldDevice[0] = 0;
    g_bHeldDeviceGone = FALSE;
    return DetachFromDevice(kConnection);
}

void HoldAttachedDevice()
{
    if (g_bAttached) DeviceIdentityOf(g_szDevicePath, g_szHeldDevice, ARRAYSIZE(g_szHeldDevice));
    else g_szHeldDevice[0] = 0;
    g_bHeldDeviceGone = FALSE;
}

void NoteDeviceChange(WPARAM wParam, LPARAM lParam)
{
    if (HasDeviceLeft(wParam, lParam, g_szHeldDevice)) g_bHeldDeviceGone = TRUE;
}

BOOL AccessEeprom(BOOL write, int wordAddress, BYTE* data, int wordCount)
{
    // The burn worker reaches the chip only through here, so a device that is
    // not attached gets no request at all.
    if (!g_bAttached)
        return FALSE;
    return TransferEepromWords(g_hDriver, write, wordAddress, data, wordCount);
}
