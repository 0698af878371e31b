// CHidControl: the HID interface of one USB device, with a given VID and PID,
// used to read its indexed strings (the chip-model name). Each tool has one global
// instance; the two differ only in how the device event is named.
#pragma once

#include <windows.h>
extern "C" {
#include <hidsdi.h>
#include <hidpi.h>
}

// The format of the device event's name: the current time in seconds since 1970
// as a 64-bit value (configuration tool) or as a signed 32-bit value (burn tool).
enum class HidEventTime { Seconds64, Seconds32 };

enum { HID_EVENT_NAME_CHARS = 260 };

class CHidControl {
public:
    explicit CHidControl(HidEventTime deviceEventTime);
    virtual ~CHidControl();

    CHidControl(const CHidControl&) = delete;
    CHidControl& operator=(const CHidControl&) = delete;

    // Opens the first present HID interface of the USB device with that
    // instance ID (device/DeviceTree.h) that has that VID and PID and whose
    // input and output reports are both non-empty; TRUE when one is open.
    // Another device's interfaces are not opened at all: with two devices of
    // one VID and PID, the model read must be the attached device's.
    BOOL Open(WORD wVid, WORD wPid, LPCWSTR deviceInstance);
    // Releases the interface and the named events; always TRUE.
    BOOL Close();
    // HidD_GetIndexedString under the lock; FALSE without an open interface.
    BOOL GetIndexedString(ULONG index, PVOID buffer, ULONG length);
    // Keeps the window unless it is NULL.
    void SetNotifyWindow(HWND hWnd);

    // The names the events get at a given time (seconds since 1970).
    static void FormatDeviceEventName(HidEventTime style, __int64 now, char (&name)[HID_EVENT_NAME_CHARS]);
    static void FormatReadEventName(__int64 now, char (&name)[HID_EVENT_NAME_CHARS]);

    HWND m_hNotifyWnd;
    HANDLE m_hDevice;       // overlapped handle: attributes, capabilities, indexed strings
    HANDLE m_hReadHandle;   // second overlapped handle on the same interface, for a reader thread
    HANDLE m_hDeviceEvent;  // manual-reset, named from the time of the first interface opened
    HANDLE m_hReadEvent;    // manual-reset, named from the time the matching interface opened
    HANDLE m_hStopEvent;    // auto-reset, tells a reader thread to end
    OVERLAPPED m_ovRead;
    OVERLAPPED m_ovDevice;
    HIDP_CAPS m_Caps;
    // Settings of the reader thread the class provides for; nothing reads them yet.
    int m_nReserved1;
    int m_nReserved2;
    int m_nReserved3;
    CRITICAL_SECTION m_csLock;  // held around every HidD_GetIndexedString
    HANDLE m_hThread;           // reader thread; none is ever started

private:
    // Decides on one opened interface; a non-matching one is closed again.
    BOOL TakeIfMatching(LPCWSTR path, WORD wVid, WORD wPid);
    void OpenReadSide(LPCWSTR path);

    HidEventTime m_deviceEventTime;
};
