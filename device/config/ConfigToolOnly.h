// Included first by every header of device/config/: the configuration tool's
// device state and operations carry the same names as the burn tool's own
// (burntool/BurnDeviceState.h, BurnDeviceAccess.h, BurnHid.h), so a file of a
// program that does not link device_config and included one of these headers
// would compile and bind silently to that program's variables and functions.
// device_config defines QX_LINKS_DEVICE_CONFIG for everything that links it.
#pragma once

#ifndef QX_LINKS_DEVICE_CONFIG
#error "device/config/ holds the configuration tool's device access: link device_config, or use the shared headers of device/"
#endif
