// Which device an audio interface belongs to. A device offers its function
// under one instance path and may offer several audio interfaces there (one
// per reference string after the class part: "\global", "\wave" ...); two
// devices of one VID and PID differ in their instance part, which Windows
// builds from the port they are plugged into. The identity is the interface
// path from after its four-character prefix ("\\?\" or the attach form "\??\")
// up to the class part ("#{"), upper-cased.
#pragma once

#include <windows.h>

#include "burntool/BurnDeviceState.h"

void DeviceIdentityOf(LPCWSTR path, WCHAR (&identity)[BURN_DEVICE_PATH_CHARS]);
