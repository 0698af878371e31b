#include "device/DeviceConnection.h"

#include "device/ChipIdentify.h"
#include "device/ConnectionCore.h"
#include "device/DeviceGuids.h"
#include "device/DriverCommands.h"
#include "device/DriverInterface.h"
#include "device/InterfaceEnum.h"
#include "device/VidPidPath.h"
#include "device/sys.h"

#include <cstddef>
#include <cstring>
#include <cwchar>

namespace {

const ConnectionState kConnection = {
    &g_hDriver,    &g_bDriverOpen, &g_bMonitoring, &g_bAttached,  &g_wVid,       &g_wPid,
    &g_hNotifyWnd, &g_pfnNotify,   &g_uArrivalMsg, &g_uRemovalMsg, &g_hDevNotify,
};

enum : WORD {
    LIVENESS_VALUE = 1,
    LIVENESS_LENGTH = 15,
    CONNECT_PROBE_VALUE = 0,
    CONNECT_PROBE_LENGTH = 16,
};

// The chips that answer the connect probe with request 0; the others take 2.
BYTE ConnectProbeRequest()
{
    return (g_nChipType == CHIP_QXA510 || g_nChipType == CHIP_QXA561) ? 0 : 2;
}

// Connects again with what the owner gave last time, unless the attached
// device still answers. Only to that same device: the owner works on the
// device it connected to, and another one with the same VID and PID that
// happens to be present must not take its place unseen. A device that went
// and is back only in part, its HID function that tells the model still
// starting, is attached again unidentified and does not answer: it is no
// longer known as the device the owner connected to, and the owner is told
// that one went, as it is when nothing is found.
void ReconnectIfGone()
{
    if (ProbeDevice())
        return;
    const BOOL bWasIdentified = g_bAttached && g_nChipType != CHIP_NONE;
    const int nResult = ConnectSameDevice(g_wVid, g_wPid, g_hNotifyWnd, g_pfnNotify, g_uArrivalMsg, g_uRemovalMsg);
    if (bWasIdentified && nResult == CONNECT_PROBE_FAILED && g_nChipType == CHIP_NONE)
        NotifyOwner(g_uRemovalMsg);
}

BOOL IsUsbInterfaceChange(LPARAM lParam)
{
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam);
    if (header == NULL || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
        header->dbch_size < offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name))
        return FALSE;
    const auto* change = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header);
    return memcmp(&change->dbcc_classguid, &GUID_DEVINTERFACE_USB_DEVICE, sizeof(GUID)) == 0;
}

// Identifies the chip, attaches the driver to the found path (in the attach
// form afterwards) and probes it; then attaches again for good unless refused.
int AttachFound(WORD wVid, WORD wPid, WCHAR (&path)[DEVICE_PATH_CHARS])
{
    OpenHid(wVid, wPid, NULL);
    // Again in every case: the VID/PID table needs no open interface.
    DetectChipType(wVid, wPid);
    CloseHid();

    MakeAttachForm(path);
    int nResult = CONNECT_ATTACH_REFUSED;
    if (SendAttach(g_hDriver, path)) {
        BYTE probe[CONNECT_PROBE_LENGTH] = {};
        const BOOL bAnswered = SendVendorBlock(g_hDriver, ConnectProbeRequest(), VENDOR_DIR_DEVICE_TO_HOST,
                                               CONNECT_PROBE_VALUE, CONNECT_PROBE_LENGTH, probe);
        wcscpy(g_szDevicePath, path);
        nResult = bAnswered ? CONNECT_OK : CONNECT_PROBE_FAILED;
    }
    SendDetach(g_hDriver);
    if (nResult != CONNECT_ATTACH_REFUSED) {
        SendAttach(g_hDriver, g_szDevicePath);
        g_bAttached = TRUE;
    }
    return nResult;
}

enum class DeviceChoice {
    AnyMatch,    // the owner's own connect: the last matching interface enumerated
    SameDevice,  // only the device attached last; any match before one was attached
};

int ConnectChoosing(DeviceChoice choice, const ConnectRequest& request)
{
    BOOL bWasAttached = FALSE;
    if (!BeginConnect(kConnection, request, GUID_DEVINTERFACE_USB_DEVICE, &bWasAttached))
        return CONNECT_NOT_FOUND;
    if (bWasAttached)
        g_nChipType = CHIP_NONE;
    if (choice == DeviceChoice::AnyMatch)
        g_szConnectedPath[0] = 0;

    WCHAR szPath[DEVICE_PATH_CHARS] = {};
    memset(g_szDevicePath, 0, sizeof(g_szDevicePath));
    BOOL bFound = FALSE;
    // When several interfaces qualify, the last one enumerated wins. A path too
    // long for the parser matches nothing, so every match fits szPath.
    EnumInterfacePaths(GUID_DEVINTERFACE_USB_DEVICE, UnreadableDetail::EndsEnumeration, [&](LPCWSTR path) {
        if (PathMatchesVidPid(path, request.wVid, request.wPid, FALSE) &&
            (g_szConnectedPath[0] == 0 || IsSameInterfacePath(path, g_szConnectedPath))) {
            wcscpy(szPath, path);
            bFound = TRUE;
        }
        return TRUE;
    });

    int nResult = CONNECT_NOT_FOUND;
    if (bFound) {
        WCHAR szFound[DEVICE_PATH_CHARS];
        wcscpy(szFound, szPath);  // the attach rewrites szPath into the attach form
        nResult = AttachFound(request.wVid, request.wPid, szPath);
        if (nResult != CONNECT_ATTACH_REFUSED)
            wcscpy(g_szConnectedPath, szFound);
    }

    ReportConnectChange(kConnection, bWasAttached);
    return nResult;
}

}  // namespace

BOOL ProbeDevice()
{
    if (!g_bDriverOpen || !g_bAttached || g_hDriver == INVALID_HANDLE_VALUE)
        return FALSE;
    BYTE data[16] = {};
    return SendVendorBlock(g_hDriver, 0, VENDOR_DIR_DEVICE_TO_HOST, LIVENESS_VALUE, LIVENESS_LENGTH, data);
}

void NotifyOwner(UINT message) { NotifyOwnerOf(g_hNotifyWnd, g_pfnNotify, message); }

int ConnectDevice(WORD wVid, WORD wPid, HWND hWnd, DeviceNotifyProc pfnNotify, UINT uArrivalMsg, UINT uRemovalMsg)
{
    return ConnectChoosing(DeviceChoice::AnyMatch, {wVid, wPid, hWnd, pfnNotify, uArrivalMsg, uRemovalMsg});
}

int ConnectSameDevice(WORD wVid, WORD wPid, HWND hWnd, DeviceNotifyProc pfnNotify, UINT uArrivalMsg,
                      UINT uRemovalMsg)
{
    return ConnectChoosing(DeviceChoice::SameDevice, {wVid, wPid, hWnd, pfnNotify, uArrivalMsg, uRemovalMsg});
}

BOOL DetachDevice()
{
    if (g_hDriver == INVALID_HANDLE_VALUE)
        return FALSE;
    g_nChipType = CHIP_NONE;
    return DetachFromDevice(kConnection);
}

void HandleDeviceChange(WPARAM /*wParam*/, LPARAM lParam)
{
    if (!g_bMonitoring)
        return;
    if (g_hDevNotify == NULL) {
        // Nothing tells us which device came or went, so look again once the changes have settled.
        if (g_uReconnectTimer != 0)
            sys::KillTimer(NULL, g_uReconnectTimer);
        g_uReconnectTimer = sys::SetTimer(NULL, RECONNECT_TIMER_ID, RECONNECT_DELAY_MS, ReconnectTimerProc);
        return;
    }
    // Arrival and removal of any USB device are handled alike.
    if (IsUsbInterfaceChange(lParam))
        ReconnectIfGone();
}

void CALLBACK ReconnectTimerProc(HWND /*hWnd*/, UINT /*uMsg*/, UINT_PTR idEvent, DWORD /*dwTime*/)
{
    if (idEvent != g_uReconnectTimer)
        return;
    ReconnectIfGone();
    sys::KillTimer(NULL, g_uReconnectTimer);
    g_uReconnectTimer = 0;
}
