// What the tools send the vendor-command driver, and what they rely on.
#pragma once

#include <windows.h>
#include <cstddef>

// The driver's service name, also its display name and its device name.
#define QX_DRIVER_SERVICE_NAME L"QX_VENDER_CMD"
// The driver device is opened as "\\.\%s" formatted with the service name.
#define QX_DRIVER_DEVICE_FORMAT L"\\\\.\\%s"
#define QX_DRIVER_FILE_32 L"QXVC.sys"
#define QX_DRIVER_FILE_64 L"QXVC64.sys"
#define QX_DRIVER_WIN7_FOLDER L"Win7Sys\\"

// Control codes; every one is sent synchronously and judged by its success flag alone.
enum : DWORD {
    IOCTL_VENDOR_ATTACH_DEVICE = 0x152008,  // in: interface path in the attach form, UTF-16 with terminator
    IOCTL_VENDOR_DETACH_DEVICE = 0x15200C,  // no input, no output
    IOCTL_VENDOR_REQUEST = 0x222148,        // in: VENDOR_REQUEST_BLOCK
    IOCTL_VENDOR_QUERY_IN_USE = 0x222014,   // out: 1 byte, nonzero while the driver is in use
};

enum : BYTE {
    VENDOR_DIR_DEVICE_TO_HOST = 0,
    VENDOR_DIR_HOST_TO_DEVICE = 1,
};

enum : WORD {
    VENDOR_REQUEST_KIND = 3,
    VENDOR_MAX_DATA = 16,
};

#pragma pack(push, 1)
struct VENDOR_REQUEST_BLOCK {
    WORD wKind;        // always VENDOR_REQUEST_KIND
    BYTE bRequest;     // request code 0, 1, 2 or 8
    BYTE bDirection;   // VENDOR_DIR_*
    WORD wReserved1;   // 0
    WORD wValue;       // request value (register, 9 for the EEPROM word protocol)
    WORD wLength;      // data length, at most VENDOR_MAX_DATA
    WORD wReserved2;   // 0
    void* pData;       // the caller's data buffer, read or filled by the driver
};
#pragma pack(pop)

static_assert(offsetof(VENDOR_REQUEST_BLOCK, bRequest) == 2, "request block layout");
static_assert(offsetof(VENDOR_REQUEST_BLOCK, bDirection) == 3, "request block layout");
static_assert(offsetof(VENDOR_REQUEST_BLOCK, wValue) == 6, "request block layout");
static_assert(offsetof(VENDOR_REQUEST_BLOCK, wLength) == 8, "request block layout");
static_assert(offsetof(VENDOR_REQUEST_BLOCK, wReserved2) == 10, "request block layout");
static_assert(offsetof(VENDOR_REQUEST_BLOCK, pData) == 12, "request block layout");
#if !defined(_WIN64)
// The shipped 32-bit programs hand the driver exactly 16 bytes.
static_assert(sizeof(VENDOR_REQUEST_BLOCK) == 16, "request block is 16 bytes in 32-bit processes");
#endif
