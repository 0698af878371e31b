// The vendor-command driver's attach, detach and request control codes on a
// given driver handle, shared by both tools. Each returns DeviceIoControl's
// success flag, the only thing the tools judge a driver call by.
#pragma once

#include <windows.h>

// Turns an interface path (\\?\...) into the form the driver attaches to (\??\...), in place.
void MakeAttachForm(LPWSTR path);

// Attaches the driver to the interface of a path in the attach form; the
// driver receives the path with its terminator.
BOOL SendAttach(HANDLE hDriver, LPCWSTR attachPath);

BOOL SendDetach(HANDLE hDriver);

// One IOCTL_VENDOR_REQUEST (kind 3, reserved fields 0); the driver reads or
// fills wLength bytes at pData during the call.
BOOL SendVendorBlock(HANDLE hDriver, BYTE bRequest, BYTE bDirection, WORD wValue, WORD wLength, void* pData);
