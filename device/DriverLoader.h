// Opening and closing the vendor-command driver's device, installing and
// starting its service when the device is not there yet. Both tools open the
// driver this way, each on its own globals and with its own few differences.
#pragma once

#include <windows.h>

#include <cstddef>

// Where the driver file is looked for: the folder of the module holding this
// code, or the folder of the process's program file.
enum DriverPathSource {
    DRIVER_PATH_FROM_CODE_MODULE,
    DRIVER_PATH_FROM_PROCESS_MODULE,
};

// The tool's own globals the channel works on.
struct DriverChannelState {
    HANDLE* phDriver;        // INVALID_HANDLE_VALUE while closed
    BOOL* pbDriverOpen;
    BOOL* pbIs64BitOs;
    BOOL* pbIsWin7;          // NULL: the tool asks no Windows version and has no "Win7Sys\" folder
    WCHAR* pszDevicePath;    // cleared by every open
    size_t cchDevicePath;
    WCHAR* pszDriverPath;    // the driver file the service is created for
    size_t cchDriverPath;
};

struct DriverChannelOptions {
    DriverPathSource pathSource;
    // Give up at once when the service manager cannot be opened to create the service
    // (otherwise an existing service is still opened and started).
    BOOL bFailWithoutManager;
    // Written to the debugger output when the device stays closed after the
    // service was started; NULL writes nothing.
    LPCWSTR pszStillClosedTrace;
};

// Fills path with the driver file beside the program: "QXVC.sys" or
// "QXVC64.sys", in its "Win7Sys\" subfolder when bWin7. FALSE, with path
// empty, when the program path cannot be found or the whole does not fit.
BOOL BuildDriverPath(WCHAR* path, size_t cchPath, BOOL bWin7, BOOL bIs64BitOs, DriverPathSource source);

// Opens the driver's device; when it is not there, installs the driver file
// as a demand-start service, starts it and opens the device again, then
// shared. TRUE when *phDriver is open.
BOOL OpenDriverChannel(const DriverChannelState& state, const DriverChannelOptions& options);

// FALSE, with everything left as it was, while the driver reports itself in
// use; otherwise closes the handle (if any), removes the service and clears
// the open flag.
BOOL CloseDriverChannel(HANDLE* phDriver, BOOL* pbDriverOpen);

// The tools keep INVALID_HANDLE_VALUE in a closed handle; NULL is never a device either.
inline BOOL IsDriverHandleOpen(HANDLE hDriver) { return hDriver != INVALID_HANDLE_VALUE && hDriver != NULL; }
