// The configuration tool's driver channel: g_hDriver and the driver service
// behind it (DeviceState.h). Every function runs on the UI thread.
#pragma once

#include "device/config/ConfigToolOnly.h"

#include <windows.h>

#include "device/DriverService.h"

// Fills g_szDriverPath with the driver file for g_bIs64BitOs and g_bIsWin7;
// FALSE when the program's path cannot be found or does not fit.
BOOL BuildDriverFilePath();

// Opens the driver device into g_hDriver, installing and starting the driver
// service first when needed. TRUE when g_hDriver is open.
BOOL OpenDriver();

// FALSE while the driver reports itself in use (nothing changes); otherwise
// closes g_hDriver, removes the service and returns TRUE.
BOOL CloseDriver();
