// Included first by the headers of the burn tool's device access
// (BurnDeviceState.h, BurnDeviceAccess.h, BurnHid.h): its device state and
// operations carry the same names as the configuration tool's own
// (device/config/), so a file of a program that does not link burntool and
// included one of these headers would compile and bind silently to that
// program's variables and functions. burntool defines QX_LINKS_BURNTOOL for
// everything that links it.
#pragma once

#ifndef QX_LINKS_BURNTOOL
#error "burntool/ holds the burn tool's device access: link burntool, or use the shared headers of device/"
#endif
