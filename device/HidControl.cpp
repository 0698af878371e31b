/*
 * Finds and opens one HID interface with a given VID and PID under one device instance, and reads
 * indexed strings from it. Open walks the HID class interfaces through EnumInterfacePaths.
 * TakeIfMatching opens each candidate and checks its attributes and report capabilities; on a
 * match, OpenReadSide opens a second handle on the same path. The named events are created on
 * first use and kept across candidates, and Close releases handles and events. GetIndexedString
 * serialises its call with m_csLock, so the critical section set up in the constructor must
 * outlive every call.
 */
#include "device/HidControl.h"

#include "device/DeviceTree.h"
#include "device/InterfaceEnum.h"
#include "device/sys.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

const DWORD kHidAccess = GENERIC_READ | GENERIC_WRITE;
const DWORD kHidShare = FILE_SHARE_READ | FILE_SHARE_WRITE;

HANDLE OpenInterface(LPCWSTR path)
{
    // Shared read and write access lets the second handle OpenReadSide takes on the same path
    // coexist with m_hDevice.
    return sys::CreateFileW(path, kHidAccess, kHidShare, NULL, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, NULL);
}

// A manual-reset event, not signalled, bound to the OVERLAPPED record.
HANDLE CreateNamedEvent(const char* name, OVERLAPPED& ov)
{
    // When an event of that name already exists, CreateEventA opens it instead of making a new
    // one.
    HANDLE hEvent = CreateEventA(NULL, TRUE, FALSE, name);
    memset(&ov, 0, sizeof(ov));
    ov.hEvent = hEvent;
    return hEvent;
}

void CloseIfSet(HANDLE& h)
{
    if (h != NULL && h != INVALID_HANDLE_VALUE)
        sys::CloseHandle(h);
    // Reset to NULL even when nothing was closed, so later tests need only compare with NULL.
    h = NULL;
}

}  // namespace

CHidControl::CHidControl(HidEventTime deviceEventTime)
    : m_hNotifyWnd(NULL),
      m_hDevice(NULL),
      m_hReadHandle(NULL),
      m_hDeviceEvent(NULL),
      m_hReadEvent(NULL),
      m_hStopEvent(NULL),
      m_ovRead(),
      m_ovDevice(),
      m_Caps(),
      m_nReserved1(0),
      m_nReserved2(255),
      m_nReserved3(128),
      m_hThread(NULL),
      m_deviceEventTime(deviceEventTime)
{
    // Reports a failure instead of raising one, so construction always goes on.
    InitializeCriticalSectionAndSpinCount(&m_csLock, 0);
    // Auto-reset: one SetEvent in Close releases a single waiter and then clears itself.
    m_hStopEvent = CreateEventW(NULL, FALSE, FALSE, NULL);
}

CHidControl::~CHidControl()
{
    DeleteCriticalSection(&m_csLock);
    if (m_hStopEvent != NULL)
        CloseHandle(m_hStopEvent);
}

void CHidControl::FormatDeviceEventName(HidEventTime style, __int64 now, char (&name)[HID_EVENT_NAME_CHARS])
{
    // For now = 5000000000 the 64-bit form writes "QX_HID_DEVICE_EVENT 5000000000", while the
    // 32-bit cast keeps the low 32 bits and writes 705032704.
    if (style == HidEventTime::Seconds64)
        snprintf(name, sizeof(name), "QX_HID_DEVICE_EVENT %lld", static_cast<long long>(now));
    else
        snprintf(name, sizeof(name), "QX_HID_DEVICE_EVENT %d", static_cast<int>(static_cast<__int32>(now)));
}

void CHidControl::FormatReadEventName(__int64 now, char (&name)[HID_EVENT_NAME_CHARS])
{
    // Always the 32-bit form, whichever style the device event uses.
    snprintf(name, sizeof(name), "QX_HID_READ_EVENT %d", static_cast<int>(static_cast<__int32>(now)));
}

BOOL CHidControl::Open(WORD wVid, WORD wPid, LPCWSTR deviceInstance)
{
    GUID hidClass;
    sys::HidD_GetHidGuid(&hidClass);
    BOOL bOpen = FALSE;
    // Interfaces whose detail cannot be read are skipped, and the walk goes on.
    EnumInterfacePaths(hidClass, UnreadableDetail::Skipped, [&](LPCWSTR path, DEVINST node) {
        if (!IsHidNodeOf(node, deviceInstance))
            return TRUE;
        bOpen = TakeIfMatching(path, wVid, wPid);
        return bOpen ? FALSE : TRUE;  // the first matching interface wins
    });
    return bOpen;
}

BOOL CHidControl::TakeIfMatching(LPCWSTR path, WORD wVid, WORD wPid)
{
    // m_hDevice is set first so the queries below run on it; a rejected interface goes back to
    // NULL through CloseIfSet.
    m_hDevice = OpenInterface(path);
    if (m_hDevice == INVALID_HANDLE_VALUE || m_hDevice == NULL) {
        m_hDevice = NULL;
        return FALSE;
    }
    if (m_hDeviceEvent == NULL) {
        char name[HID_EVENT_NAME_CHARS];
        FormatDeviceEventName(m_deviceEventTime, _time64(NULL), name);
        m_hDeviceEvent = CreateNamedEvent(name, m_ovDevice);
    }

    BOOL bMatch = FALSE;
    HIDD_ATTRIBUTES attributes = {};
    attributes.Size = sizeof(attributes);
    PHIDP_PREPARSED_DATA pPreparsed = NULL;
    if (sys::HidD_GetAttributes(m_hDevice, &attributes) && attributes.VendorID == wVid &&
        attributes.ProductID == wPid && sys::HidD_GetPreparsedData(m_hDevice, &pPreparsed)) {
        const NTSTATUS status = sys::HidP_GetCaps(pPreparsed, &m_Caps);
        // Freed whether the capabilities came or not, so no block is left behind.
        sys::HidD_FreePreparsedData(pPreparsed);
        // Both report lengths must be non-zero, so an interface with only input or only output
        // reports is rejected even when its VID and PID match.
        bMatch = status == HIDP_STATUS_SUCCESS && m_Caps.InputReportByteLength > 0 &&
                 m_Caps.OutputReportByteLength > 0;
    }
    if (!bMatch) {
        CloseIfSet(m_hDevice);
        return FALSE;
    }
    OpenReadSide(path);
    return TRUE;
}

void CHidControl::OpenReadSide(LPCWSTR path)
{
    // Not checked: a failed open leaves INVALID_HANDLE_VALUE here, which CloseIfSet in Close
    // passes over.
    m_hReadHandle = OpenInterface(path);
    if (m_hReadEvent == NULL) {
        char name[HID_EVENT_NAME_CHARS];
        FormatReadEventName(_time64(NULL), name);
        m_hReadEvent = CreateNamedEvent(name, m_ovRead);
    }
}

BOOL CHidControl::Close()
{
    if (m_hDevice != NULL) {
        // CancelIo drops the calling thread's pending requests on the handle before it is closed.
        sys::CancelIo(m_hDevice);
        CloseIfSet(m_hDevice);
    }
    if (m_hThread != NULL) {
        if (m_hStopEvent != NULL)
            SetEvent(m_hStopEvent);
        // A thread still running after one second keeps its handle, and m_hThread stays set.
        if (WaitForSingleObject(m_hThread, 1000) == WAIT_OBJECT_0) {
            CloseHandle(m_hThread);
            m_hThread = NULL;
        }
    }
    if (m_hReadEvent != NULL) {
        // Set before being closed, releasing anything waiting on it.
        SetEvent(m_hReadEvent);
        CloseHandle(m_hReadEvent);
        m_hReadEvent = NULL;
    }
    CloseIfSet(m_hReadHandle);
    if (m_hDeviceEvent != NULL) {
        CloseHandle(m_hDeviceEvent);
        m_hDeviceEvent = NULL;
    }
    return TRUE;
}

BOOL CHidControl::GetIndexedString(ULONG index, PVOID buffer, ULONG length)
{
    if (m_hDevice == NULL)
        return FALSE;
    // The m_hDevice test above runs outside the lock; inside it, only one caller at a time issues
    // the indexed-string request.
    EnterCriticalSection(&m_csLock);
    const BOOLEAN bRead = sys::HidD_GetIndexedString(m_hDevice, index, buffer, length);
    LeaveCriticalSection(&m_csLock);
    return bRead ? TRUE : FALSE;
}

void CHidControl::SetNotifyWindow(HWND hWnd)
{
    if (hWnd != NULL)
        m_hNotifyWnd = hWnd;
}
