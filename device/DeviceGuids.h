// Device interface classes the tools enumerate and register for.
#pragma once

#include <windows.h>

// {A5DCBF10-6530-11D2-901F-00C04FB951ED}: USB devices (configuration tool).
inline constexpr GUID GUID_DEVINTERFACE_USB_DEVICE = {
    0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};

// {6994AD04-93EF-11D0-A3CC-00A0C9223196}: audio devices (burn tool).
inline constexpr GUID KSCATEGORY_AUDIO = {
    0x6994AD04, 0x93EF, 0x11D0, {0xA3, 0xCC, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};
