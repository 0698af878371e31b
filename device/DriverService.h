// The driver service as both tools handle it: which Windows the driver file
// must suit, and removing the service a tool run installed.
#pragma once

#include <windows.h>

// TRUE on 64-bit Windows (the 32-bit tools run under WOW64 there).
BOOL IsWow64System();

// Opens the "QX_VENDER_CMD" service with all access through a manager
// handle that is closed again at once; NULL when either open fails.
SC_HANDLE OpenDriverService();

// Stops the "QX_VENDER_CMD" service and deletes it when it is a demand-start
// service; a service of that name with another start type is only stopped.
// Reports nothing: callers go on whatever happened.
void RemoveDriverService();
