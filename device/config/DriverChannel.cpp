/*
 * Points the shared driver-channel functions at the configuration tool's globals. kChannel passes
 * the handle, the flags and both path buffers with their capacities, and kOptions fixes where the
 * driver file is looked for.
 */
#include "device/config/DriverChannel.h"

#include "device/config/DeviceState.h"
#include "device/DriverLoader.h"

namespace {

const DriverChannelState kChannel = {
    &g_hDriver, &g_bDriverOpen,  &g_bIs64BitOs,     &g_bIsWin7,
    g_szDevicePath, DEVICE_PATH_CHARS, g_szDriverPath, DRIVER_PATH_CHARS,
};

const DriverChannelOptions kOptions = {
    DRIVER_PATH_FROM_CODE_MODULE,
    FALSE,  // without a manager an existing service is still started
    NULL,   // failures leave no trace
};

}  // namespace

BOOL BuildDriverFilePath()
{
    // Uses the same path source as kOptions.
    return BuildDriverPath(g_szDriverPath, DRIVER_PATH_CHARS, g_bIsWin7, g_bIs64BitOs, DRIVER_PATH_FROM_CODE_MODULE);
}

BOOL OpenDriver() { return OpenDriverChannel(kChannel, kOptions); }

BOOL CloseDriver() { return CloseDriverChannel(&g_hDriver, &g_bDriverOpen); }
