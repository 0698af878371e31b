// HID interfaces of the simulated devices and the HID class library.
#include "sim/SimWorld.h"

namespace sim {
namespace detail {

bool IsHidPath(LPCWSTR) { return false; }
HANDLE OpenHidDevice(LPCWSTR, DWORD, DWORD, DWORD, DWORD) { return INVALID_HANDLE_VALUE; }
BOOL WINAPI CancelIo(HANDLE) { return FALSE; }
void WINAPI HidD_GetHidGuid(LPGUID g) { *g = GUID{}; }
BOOLEAN WINAPI HidD_GetAttributes(HANDLE, PHIDD_ATTRIBUTES) { return FALSE; }
BOOLEAN WINAPI HidD_GetPreparsedData(HANDLE, PHIDP_PREPARSED_DATA*) { return FALSE; }
BOOLEAN WINAPI HidD_FreePreparsedData(PHIDP_PREPARSED_DATA) { return FALSE; }
NTSTATUS WINAPI HidP_GetCaps(PHIDP_PREPARSED_DATA, PHIDP_CAPS) { return HIDP_STATUS_INVALID_PREPARSED_DATA; }
BOOLEAN WINAPI HidD_GetIndexedString(HANDLE, ULONG, PVOID, ULONG) { return FALSE; }

}  // namespace detail
}  // namespace sim
