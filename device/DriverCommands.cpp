/*
 * Wraps the driver's three control calls. Only SendVendorBlock builds a request block; attach
 * passes a path and detach passes nothing.
 */
#include "device/DriverCommands.h"

#include "device/DriverInterface.h"
#include "device/sys.h"

#include <cwchar>

void MakeAttachForm(LPWSTR path)
{
    if (path[0] != 0 && path[1] != 0)
        path[1] = L'?';
}

BOOL SendAttach(HANDLE hDriver, LPCWSTR attachPath)
{
    DWORD dwReturned = 0;
    // Bytes, terminator included: a 40-character path sends 82 bytes.
    const DWORD cbPath = static_cast<DWORD>((wcslen(attachPath) + 1) * sizeof(WCHAR));
    return sys::DeviceIoControl(hDriver, IOCTL_VENDOR_ATTACH_DEVICE, const_cast<LPWSTR>(attachPath), cbPath, NULL, 0,
                                &dwReturned, NULL);
}

BOOL SendDetach(HANDLE hDriver)
{
    DWORD dwReturned = 0;
    return sys::DeviceIoControl(hDriver, IOCTL_VENDOR_DETACH_DEVICE, NULL, 0, NULL, 0, &dwReturned, NULL);
}

BOOL SendVendorBlock(HANDLE hDriver, BYTE bRequest, BYTE bDirection, WORD wValue, WORD wLength, void* pData)
{
    VENDOR_REQUEST_BLOCK block = {};
    block.wKind = VENDOR_REQUEST_KIND;
    block.bRequest = bRequest;
    block.bDirection = bDirection;
    block.wValue = wValue;
    block.wLength = wLength;
    // The block carries only the pointer, so pData must stay valid for wLength bytes until the
    // call returns.
    block.pData = pData;
    DWORD dwReturned = 0;
    return sys::DeviceIoControl(hDriver, IOCTL_VENDOR_REQUEST, &block, sizeof(block), NULL, 0, &dwReturned, NULL);
}
