/*
 * Runs the connect and detach steps on a tool's globals through the pointers in ConnectionState,
 * so each tool passes its own set. A connect is BeginConnect, then the tool's own search and
 * attach, then ReportConnectChange with the flag BeginConnect returned. Arrival or removal follows
 * from comparing that flag with the attachment afterwards.
 */
#include "device/ConnectionCore.h"

#include "device/DriverCommands.h"

BOOL BeginConnect(const ConnectionState& state, const ConnectRequest& request, const GUID& classGuid,
                  BOOL* pbWasAttached)
{
    *pbWasAttached = FALSE;
    if (!*state.pbDriverOpen || *state.phDriver == INVALID_HANDLE_VALUE)
        return FALSE;

    *pbWasAttached = *state.pbAttached;
    // Watching goes off before the detach is sent, so a device change the detach causes is not
    // handled as the device leaving.
    if (*pbWasAttached) {
        *state.pbMonitoring = FALSE;
        UnregisterInterfaceNotification(*state.phDevNotify);
        SendDetach(*state.phDriver);
    }

    *state.pwVid = request.wVid;
    *state.pwPid = request.wPid;
    *state.phNotifyWnd = request.hWnd;
    *state.ppfnNotify = request.pfnNotify;
    *state.puArrivalMsg = request.uArrivalMsg;
    *state.puRemovalMsg = request.uRemovalMsg;
    *state.pbMonitoring = TRUE;
    *state.pbAttached = FALSE;

    if (request.hWnd != NULL && IsWindow(request.hWnd)) {
        // The earlier registration ends first so a tool holds one at most; if the new one fails
        // the handle stays NULL.
        UnregisterInterfaceNotification(*state.phDevNotify);
        *state.phDevNotify = RegisterInterfaceNotification(request.hWnd, classGuid);
    }
    return TRUE;
}

void ReportConnectChange(const ConnectionState& state, BOOL bWasAttached)
{
    // Example: attached on entry but the new attach failed, so removal is reported.
    if (*state.pbAttached && !bWasAttached)
        NotifyOwnerOf(*state.phNotifyWnd, *state.ppfnNotify, *state.puArrivalMsg);
    else if (!*state.pbAttached && bWasAttached)
        NotifyOwnerOf(*state.phNotifyWnd, *state.ppfnNotify, *state.puRemovalMsg);
}

BOOL DetachFromDevice(const ConnectionState& state)
{
    if (*state.phDriver == INVALID_HANDLE_VALUE)
        return FALSE;
    *state.pbMonitoring = FALSE;
    UnregisterInterfaceNotification(*state.phDevNotify);
    const BOOL bDetached = SendDetach(*state.phDriver);
    *state.pbAttached = FALSE;
    return bDetached;
}
