#include "device/config/DeviceConnection.h"

#include "device/config/ChipIdentify.h"
#include "device/ConnectionCore.h"
#include "device/DeviceGuids.h"
#include "device/DeviceLeft.h"
#include "device/DeviceTree.h"
#include "device/DriverCommands.h"
#include "device/DriverInterface.h"
#include "device/InterfaceEnum.h"
#include "device/VidPidPath.h"
#include "device/sys.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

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

enum class DeviceChoice {
    AnyMatch,    // the owner's own connect: the last matching interface enumerated
    SameDevice,  // only the device attached last; any match before one was attached
};

enum class ModelCheck {
    ByOwner,    // the owner reads the model itself after the connect
    OnAttach,   // the monitoring's reconnect: nobody else looks at what it attached
};

int ConnectChoosing(DeviceChoice choice, ModelCheck check, const ConnectRequest& request,
                    LPCWSTR pszOnlyPath = NULL);

ConnectRequest SavedRequest()
{
    return {g_wVid, g_wPid, g_hNotifyWnd, g_pfnNotify, g_uArrivalMsg, g_uRemovalMsg};
}

// ---- devices whose model the watching refused (g_RefusedDevices)

std::wstring IdentityOf(LPCWSTR usbInterfacePath)
{
    WCHAR szIdentity[DEVICE_PATH_CHARS];
    DeviceIdentityOf(usbInterfacePath, szIdentity, ARRAYSIZE(szIdentity));
    return szIdentity;
}

BOOL IsRefused(LPCWSTR usbInterfacePath)
{
    const std::wstring identity = IdentityOf(usbInterfacePath);
    return std::find(g_RefusedDevices.begin(), g_RefusedDevices.end(), identity) != g_RefusedDevices.end();
}

void MarkRefused(LPCWSTR usbInterfacePath)
{
    if (!IsRefused(usbInterfacePath))
        g_RefusedDevices.push_back(IdentityOf(usbInterfacePath));
}

// A refused device that has left, whether Windows told of the removal of its
// USB-class interface or only of a change of the device tree: whatever comes
// under its identity later (on the same port, or with the same serial number)
// is looked at afresh.
void ForgetRefusedThatLeft(WPARAM wParam, LPARAM lParam)
{
    g_RefusedDevices.erase(std::remove_if(g_RefusedDevices.begin(), g_RefusedDevices.end(),
                                          [&](const std::wstring& identity) {
                                              return HasDeviceLeft(wParam, lParam, identity.c_str(),
                                                                   GUID_DEVINTERFACE_USB_DEVICE);
                                          }),
                           g_RefusedDevices.end());
}

// A present USB-class interface a connect may take: of the VID and PID, and,
// once a device was attached since the owner's connect, of that device only.
// The watching passes over the devices it refused.
BOOL IsCandidate(LPCWSTR path, WORD wVid, WORD wPid, ModelCheck check)
{
    return PathMatchesVidPid(path, wVid, wPid, FALSE) &&
           (g_szConnectedPath[0] == 0 || IsSameInterfacePath(path, g_szConnectedPath)) &&
           !(check == ModelCheck::OnAttach && IsRefused(path));
}

// Connects again with what the owner gave last time, unless the attached
// device still answers. Only to that same device: the owner works on the
// device it connected to, and another one with the same VID and PID that
// happens to be present must not take its place unseen. What it attaches
// has its model checked as the owner's connect checks it: a device that is
// back only in part (its HID function, which tells the model, still
// starting) or one of a model no tool takes is let go again, and the owner
// is told the device went, as it is when nothing is found.
void ReconnectIfGone()
{
    if (ProbeDevice())
        return;
    ConnectChoosing(DeviceChoice::SameDevice, ModelCheck::OnAttach, SavedRequest());
}

// A present device the watching may take, with the instance ID of its USB
// device, on which its HID function is looked for.
struct Candidate {
    std::wstring path;
    WCHAR szInstance[DEVICE_INSTANCE_CHARS];
};

// The devices the watching may take, in the order listed.
std::vector<Candidate> WatchedCandidates()
{
    std::vector<Candidate> candidates;
    EnumInterfacePaths(GUID_DEVINTERFACE_USB_DEVICE, UnreadableDetail::EndsEnumeration,
                       [&](LPCWSTR path, DEVINST node) {
                           if (IsCandidate(path, g_wVid, g_wPid, ModelCheck::OnAttach)) {
                               candidates.push_back(Candidate{path, {}});
                               // The USB-class interface lives on the USB device itself.
                               UsbDeviceInstanceOf(node, DEPTH_USB_DEVICE, candidates.back().szInstance);
                           }
                           return TRUE;
                       });
    return candidates;
}

// The device tree changed while nothing is attached: a device of the VID and
// PID may have become whole meanwhile (its HID function, which tells the
// model, comes after its USB device). With nothing attached there is nothing
// to detach, so each device that may be taken has its model read from its
// own HID function first, the last one listed first, as a connect takes
// them; only a device of a model the tools take is connected. No attach and
// no request reaches a device of another model, and one whose model was read
// and refused is not looked at again until it is unplugged: the device tree
// changes whenever any device comes or goes.
void LookAgainBeforeAttaching()
{
    const std::vector<Candidate> candidates = WatchedCandidates();
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
        switch (CheckModelBeforeAttach(g_wVid, g_wPid, it->szInstance)) {
        case ModelVerdict::Accepted:
            ConnectChoosing(DeviceChoice::SameDevice, ModelCheck::OnAttach, SavedRequest(), it->path.c_str());
            return;
        case ModelVerdict::Refused:
            MarkRefused(it->path.c_str());
            break;
        case ModelVerdict::NoHidFunction:
            break;
        }
    }
}

// ---- the HID function of a device found without it (g_hHidFunctionNotify)

GUID HidInterfaceClass()
{
    GUID hidClass;
    sys::HidD_GetHidGuid(&hidClass);
    return hidClass;
}

BOOL IsHidInterfaceChange(LPARAM lParam) { return InterfaceChangeOf(lParam, HidInterfaceClass()) != NULL; }

// A device may come function by function, its HID function (which tells its
// model) seconds after its USB device, or much later while Windows installs
// a driver for it. Windows tells of that function to windows registered for
// the HID class only, and not always with a change of the device tree after
// it is listed; so while nothing is attached and a device the watching may
// take is there without its HID function, the owner's window is registered
// for that class too, and the registration ends once none is left (attached,
// gone, or whole and refused) or the watching ends.
void WatchForLateHidFunctions()
{
    BOOL bAwaited = FALSE;
    if (g_bMonitoring && !g_bAttached && !g_bConnectedDeviceGone && g_hDevNotify != NULL &&
        g_hNotifyWnd != NULL && IsWindow(g_hNotifyWnd)) {
        const std::vector<Candidate> candidates = WatchedCandidates();
        bAwaited = std::any_of(candidates.begin(), candidates.end(), [](const Candidate& candidate) {
            return !IsHidInterfaceListedFor(candidate.szInstance);
        });
    }
    if (!bAwaited)
        UnregisterInterfaceNotification(g_hHidFunctionNotify);
    else if (g_hHidFunctionNotify == NULL)
        g_hHidFunctionNotify = RegisterInterfaceNotification(g_hNotifyWnd, HidInterfaceClass());
}

// TRUE when the notification is the removal of the interface the owner connected to.
BOOL IsConnectedInterfaceRemoval(WPARAM wParam, LPARAM lParam)
{
    const LPCWSTR removed = RemovedInterfaceName(wParam, lParam, GUID_DEVINTERFACE_USB_DEVICE);
    return removed != NULL && g_szConnectedPath[0] != 0 && IsSameInterfacePath(removed, g_szConnectedPath);
}

// The driver lets go of the attached device, whose chip is no longer known;
// the driver handle and the watching stay.
void DropAttachment()
{
    SendDetach(g_hDriver);
    g_bAttached = FALSE;
    g_nChipType = CHIP_NONE;
}

// The device the owner connected to has gone. Whatever turns up under its
// path later may be another device on the same port (without a USB serial
// number a device's path comes from its port), and any other device is not
// the owner's either: nothing is attached again until the owner connects.
// The owner is told, and watching goes on.
void ForgetConnectedDevice()
{
    g_bConnectedDeviceGone = TRUE;
    if (!g_bAttached)
        return;
    DropAttachment();
    NotifyOwner(g_uRemovalMsg);
}

// The found device stops being attached: its model was not accepted.
void LetGoOfFound()
{
    DropAttachment();
    memset(g_szDevicePath, 0, sizeof(g_szDevicePath));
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

int ConnectChoosing(DeviceChoice choice, ModelCheck check, const ConnectRequest& request, LPCWSTR pszOnlyPath)
{
    BOOL bWasAttached = FALSE;
    if (!BeginConnect(kConnection, request, GUID_DEVINTERFACE_USB_DEVICE, &bWasAttached))
        return CONNECT_NOT_FOUND;
    if (bWasAttached)
        g_nChipType = CHIP_NONE;
    if (choice == DeviceChoice::AnyMatch) {
        g_szConnectedPath[0] = 0;
        g_bConnectedDeviceGone = FALSE;
    }
    // The owner asks: every device is looked at afresh, and the watching
    // looks for late HID functions again from the next change on.
    if (check == ModelCheck::ByOwner) {
        g_RefusedDevices.clear();
        UnregisterInterfaceNotification(g_hHidFunctionNotify);
    }

    WCHAR szPath[DEVICE_PATH_CHARS] = {};
    WCHAR szInstance[DEVICE_INSTANCE_CHARS] = {};
    memset(g_szDevicePath, 0, sizeof(g_szDevicePath));
    g_szDeviceInstance[0] = 0;
    BOOL bFound = FALSE;
    const BOOL bSearch = choice == DeviceChoice::AnyMatch || !g_bConnectedDeviceGone;
    // When several interfaces qualify, the last one enumerated wins. A path too
    // long for the parser matches nothing, so every match fits szPath.
    EnumInterfacePaths(GUID_DEVINTERFACE_USB_DEVICE, UnreadableDetail::EndsEnumeration,
                       [&](LPCWSTR path, DEVINST node) {
                           if (bSearch && IsCandidate(path, request.wVid, request.wPid, check) &&
                               (pszOnlyPath == NULL || IsSameInterfacePath(path, pszOnlyPath))) {
                               wcscpy(szPath, path);
                               // The USB-class interface lives on the USB device itself.
                               UsbDeviceInstanceOf(node, DEPTH_USB_DEVICE, szInstance);
                               bFound = TRUE;
                           }
                           return TRUE;
                       });

    int nResult = CONNECT_NOT_FOUND;
    if (bFound) {
        WCHAR szFound[DEVICE_PATH_CHARS];
        wcscpy(szFound, szPath);  // the attach rewrites szPath into the attach form
        wcscpy(g_szDeviceInstance, szInstance);
        nResult = AttachFound(request.wVid, request.wPid, szPath);
        if (nResult != CONNECT_ATTACH_REFUSED && check == ModelCheck::OnAttach) {
            const ModelVerdict verdict = CheckAttachedModel(request.wVid, request.wPid, NULL);
            if (verdict != ModelVerdict::Accepted) {
                LetGoOfFound();
                nResult = CONNECT_NOT_FOUND;
            }
            if (verdict == ModelVerdict::Refused)
                MarkRefused(szFound);
        }
        if (nResult != CONNECT_ATTACH_REFUSED && nResult != CONNECT_NOT_FOUND)
            wcscpy(g_szConnectedPath, szFound);
    }

    ReportConnectChange(kConnection, bWasAttached);
    return nResult;
}

// What a change told while the watching is registered asks for.
void FollowChange(WPARAM wParam, LPARAM lParam)
{
    if (InterfaceChangeOf(lParam, GUID_DEVINTERFACE_USB_DEVICE) == NULL) {
        // A device whose USB interface came before its HID function (which
        // tells its model) was let go again; Windows tells of that function
        // coming as a change of the device tree or, to a window registered
        // for the HID class, as the arrival of its interface: look again then.
        if ((wParam == DBT_DEVNODES_CHANGED || IsHidInterfaceChange(lParam)) && !g_bAttached &&
            !g_bConnectedDeviceGone)
            LookAgainBeforeAttaching();
        return;
    }
    // The removal of the interface connected to means that device has gone,
    // whatever answers now; any other arrival or removal may have been ours
    // (a message handled late tells of a device as it was), so the probe decides.
    if (IsConnectedInterfaceRemoval(wParam, lParam))
        ForgetConnectedDevice();
    else
        ReconnectIfGone();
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
    return ConnectChoosing(DeviceChoice::AnyMatch, ModelCheck::ByOwner,
                           {wVid, wPid, hWnd, pfnNotify, uArrivalMsg, uRemovalMsg});
}

int ConnectSameDevice(WORD wVid, WORD wPid, HWND hWnd, DeviceNotifyProc pfnNotify, UINT uArrivalMsg,
                      UINT uRemovalMsg)
{
    return ConnectChoosing(DeviceChoice::SameDevice, ModelCheck::ByOwner,
                           {wVid, wPid, hWnd, pfnNotify, uArrivalMsg, uRemovalMsg});
}

BOOL DetachDevice()
{
    if (g_hDriver == INVALID_HANDLE_VALUE)
        return FALSE;
    g_nChipType = CHIP_NONE;
    UnregisterInterfaceNotification(g_hHidFunctionNotify);
    return DetachFromDevice(kConnection);
}

void HandleDeviceChange(WPARAM wParam, LPARAM lParam)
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
    ForgetRefusedThatLeft(wParam, lParam);
    FollowChange(wParam, lParam);
    WatchForLateHidFunctions();
}

void CALLBACK ReconnectTimerProc(HWND /*hWnd*/, UINT /*uMsg*/, UINT_PTR idEvent, DWORD /*dwTime*/)
{
    if (idEvent != g_uReconnectTimer)
        return;
    // Without a registration the removal of a refused device goes untold, and
    // another device may have come under its identity meanwhile.
    g_RefusedDevices.clear();
    ReconnectIfGone();
    sys::KillTimer(NULL, g_uReconnectTimer);
    g_uReconnectTimer = 0;
}
