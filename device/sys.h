// The device-facing platform seam.
//
// Everything the device access does to the outside world (the driver device,
// the service manager, SetupAPI and the configuration manager's device tree,
// the HID class library, device notifications,
// the performance counter and Sleep, the reconnect timer, the Windows version
// and the WOW64 look-up, the program path and the debugger output) goes
// through these forwarders. They call a table that is bound to the real
// Win32 functions by default; the simulator binds its own table instead.
//
// Window messages, files, INI functions, events, mutexes and threads are not
// part of the seam: they are real Win32 calls everywhere.
#pragma once

#include <windows.h>
#include <setupapi.h>
#include <cfgmgr32.h>
#include <dbt.h>
extern "C" {
#include <hidsdi.h>
#include <hidpi.h>
}

namespace sys {

struct Api {
    // Device I/O
    HANDLE(WINAPI* CreateFileW)(LPCWSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
    BOOL(WINAPI* CloseHandle)(HANDLE);
    BOOL(WINAPI* DeviceIoControl)(HANDLE, DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
    BOOL(WINAPI* CancelIo)(HANDLE);

    // Service control manager
    SC_HANDLE(WINAPI* OpenSCManagerW)(LPCWSTR, LPCWSTR, DWORD);
    SC_HANDLE(WINAPI* CreateServiceW)(SC_HANDLE, LPCWSTR, LPCWSTR, DWORD, DWORD, DWORD, DWORD, LPCWSTR,
                                      LPCWSTR, LPDWORD, LPCWSTR, LPCWSTR, LPCWSTR);
    SC_HANDLE(WINAPI* OpenServiceW)(SC_HANDLE, LPCWSTR, DWORD);
    BOOL(WINAPI* StartServiceW)(SC_HANDLE, DWORD, LPCWSTR*);
    BOOL(WINAPI* ControlService)(SC_HANDLE, DWORD, LPSERVICE_STATUS);
    BOOL(WINAPI* QueryServiceConfigW)(SC_HANDLE, LPQUERY_SERVICE_CONFIGW, DWORD, LPDWORD);
    BOOL(WINAPI* DeleteService)(SC_HANDLE);
    BOOL(WINAPI* CloseServiceHandle)(SC_HANDLE);

    // SetupAPI
    HDEVINFO(WINAPI* SetupDiGetClassDevsW)(const GUID*, PCWSTR, HWND, DWORD);
    BOOL(WINAPI* SetupDiEnumDeviceInterfaces)(HDEVINFO, PSP_DEVINFO_DATA, const GUID*, DWORD,
                                              PSP_DEVICE_INTERFACE_DATA);
    BOOL(WINAPI* SetupDiGetDeviceInterfaceDetailW)(HDEVINFO, PSP_DEVICE_INTERFACE_DATA,
                                                   PSP_DEVICE_INTERFACE_DETAIL_DATA_W, DWORD, PDWORD,
                                                   PSP_DEVINFO_DATA);
    BOOL(WINAPI* SetupDiDestroyDeviceInfoList)(HDEVINFO);

    // Configuration manager: the device tree
    CONFIGRET(WINAPI* CM_Get_Parent)(PDEVINST, DEVINST, ULONG);
    CONFIGRET(WINAPI* CM_Get_Device_IDW)(DEVINST, PWSTR, ULONG, ULONG);

    // HID class library
    void(WINAPI* HidD_GetHidGuid)(LPGUID);
    BOOLEAN(WINAPI* HidD_GetAttributes)(HANDLE, PHIDD_ATTRIBUTES);
    BOOLEAN(WINAPI* HidD_GetPreparsedData)(HANDLE, PHIDP_PREPARSED_DATA*);
    BOOLEAN(WINAPI* HidD_FreePreparsedData)(PHIDP_PREPARSED_DATA);
    NTSTATUS(WINAPI* HidP_GetCaps)(PHIDP_PREPARSED_DATA, PHIDP_CAPS);
    BOOLEAN(WINAPI* HidD_GetIndexedString)(HANDLE, ULONG, PVOID, ULONG);

    // Device notifications
    HDEVNOTIFY(WINAPI* RegisterDeviceNotificationW)(HANDLE, LPVOID, DWORD);
    BOOL(WINAPI* UnregisterDeviceNotification)(HDEVNOTIFY);

    // Timing and the window-less reconnect timer
    BOOL(WINAPI* QueryPerformanceFrequency)(LARGE_INTEGER*);
    BOOL(WINAPI* QueryPerformanceCounter)(LARGE_INTEGER*);
    void(WINAPI* Sleep)(DWORD);
    UINT_PTR(WINAPI* SetTimer)(HWND, UINT_PTR, UINT, TIMERPROC);
    BOOL(WINAPI* KillTimer)(HWND, UINT_PTR);

    // Version, WOW64 look-up, program path, debugger output
    BOOL(WINAPI* GetVersionExW)(LPOSVERSIONINFOW);
    HMODULE(WINAPI* GetModuleHandleW)(LPCWSTR);
    FARPROC(WINAPI* GetProcAddress)(HMODULE, LPCSTR);
    BOOL(WINAPI* GetModuleHandleExW)(DWORD, LPCWSTR, HMODULE*);
    DWORD(WINAPI* GetModuleFileNameW)(HMODULE, LPWSTR, DWORD);
    void(WINAPI* OutputDebugStringW)(LPCWSTR);
};

// The table bound to the real Win32 functions.
const Api& RealApi();

// Binds a table (the simulator's); nullptr binds the real one again.
// The table must outlive its binding.
void Bind(const Api* api);

// The table in force.
const Api& Current();

// One-line forwarders with the Win32 names and signatures.
inline HANDLE CreateFileW(LPCWSTR a, DWORD b, DWORD c, LPSECURITY_ATTRIBUTES d, DWORD e, DWORD f, HANDLE g) { return Current().CreateFileW(a, b, c, d, e, f, g); }
inline BOOL CloseHandle(HANDLE h) { return Current().CloseHandle(h); }
inline BOOL DeviceIoControl(HANDLE h, DWORD code, LPVOID in, DWORD inLen, LPVOID out, DWORD outLen, LPDWORD ret, LPOVERLAPPED ov) { return Current().DeviceIoControl(h, code, in, inLen, out, outLen, ret, ov); }
inline BOOL CancelIo(HANDLE h) { return Current().CancelIo(h); }

inline SC_HANDLE OpenSCManagerW(LPCWSTR m, LPCWSTR db, DWORD acc) { return Current().OpenSCManagerW(m, db, acc); }
inline SC_HANDLE CreateServiceW(SC_HANDLE m, LPCWSTR n, LPCWSTR dn, DWORD acc, DWORD type, DWORD start, DWORD err, LPCWSTR bin, LPCWSTR grp, LPDWORD tag, LPCWSTR dep, LPCWSTR user, LPCWSTR pw) { return Current().CreateServiceW(m, n, dn, acc, type, start, err, bin, grp, tag, dep, user, pw); }
inline SC_HANDLE OpenServiceW(SC_HANDLE m, LPCWSTR n, DWORD acc) { return Current().OpenServiceW(m, n, acc); }
inline BOOL StartServiceW(SC_HANDLE s, DWORD argc, LPCWSTR* argv) { return Current().StartServiceW(s, argc, argv); }
inline BOOL ControlService(SC_HANDLE s, DWORD ctl, LPSERVICE_STATUS st) { return Current().ControlService(s, ctl, st); }
inline BOOL QueryServiceConfigW(SC_HANDLE s, LPQUERY_SERVICE_CONFIGW cfg, DWORD size, LPDWORD needed) { return Current().QueryServiceConfigW(s, cfg, size, needed); }
inline BOOL DeleteService(SC_HANDLE s) { return Current().DeleteService(s); }
inline BOOL CloseServiceHandle(SC_HANDLE s) { return Current().CloseServiceHandle(s); }

inline HDEVINFO SetupDiGetClassDevsW(const GUID* g, PCWSTR e, HWND w, DWORD f) { return Current().SetupDiGetClassDevsW(g, e, w, f); }
inline BOOL SetupDiEnumDeviceInterfaces(HDEVINFO s, PSP_DEVINFO_DATA d, const GUID* g, DWORD i, PSP_DEVICE_INTERFACE_DATA o) { return Current().SetupDiEnumDeviceInterfaces(s, d, g, i, o); }
inline BOOL SetupDiGetDeviceInterfaceDetailW(HDEVINFO s, PSP_DEVICE_INTERFACE_DATA i, PSP_DEVICE_INTERFACE_DETAIL_DATA_W d, DWORD size, PDWORD req, PSP_DEVINFO_DATA info) { return Current().SetupDiGetDeviceInterfaceDetailW(s, i, d, size, req, info); }
inline BOOL SetupDiDestroyDeviceInfoList(HDEVINFO s) { return Current().SetupDiDestroyDeviceInfoList(s); }

inline CONFIGRET CM_Get_Parent(PDEVINST parent, DEVINST node, ULONG flags) { return Current().CM_Get_Parent(parent, node, flags); }
inline CONFIGRET CM_Get_Device_IDW(DEVINST node, PWSTR buffer, ULONG length, ULONG flags) { return Current().CM_Get_Device_IDW(node, buffer, length, flags); }

inline void HidD_GetHidGuid(LPGUID g) { Current().HidD_GetHidGuid(g); }
inline BOOLEAN HidD_GetAttributes(HANDLE h, PHIDD_ATTRIBUTES a) { return Current().HidD_GetAttributes(h, a); }
inline BOOLEAN HidD_GetPreparsedData(HANDLE h, PHIDP_PREPARSED_DATA* p) { return Current().HidD_GetPreparsedData(h, p); }
inline BOOLEAN HidD_FreePreparsedData(PHIDP_PREPARSED_DATA p) { return Current().HidD_FreePreparsedData(p); }
inline NTSTATUS HidP_GetCaps(PHIDP_PREPARSED_DATA p, PHIDP_CAPS c) { return Current().HidP_GetCaps(p, c); }
inline BOOLEAN HidD_GetIndexedString(HANDLE h, ULONG i, PVOID b, ULONG len) { return Current().HidD_GetIndexedString(h, i, b, len); }

inline HDEVNOTIFY RegisterDeviceNotificationW(HANDLE r, LPVOID f, DWORD fl) { return Current().RegisterDeviceNotificationW(r, f, fl); }
inline BOOL UnregisterDeviceNotification(HDEVNOTIFY h) { return Current().UnregisterDeviceNotification(h); }

inline BOOL QueryPerformanceFrequency(LARGE_INTEGER* f) { return Current().QueryPerformanceFrequency(f); }
inline BOOL QueryPerformanceCounter(LARGE_INTEGER* c) { return Current().QueryPerformanceCounter(c); }
inline void Sleep(DWORD ms) { Current().Sleep(ms); }
inline UINT_PTR SetTimer(HWND w, UINT_PTR id, UINT ms, TIMERPROC p) { return Current().SetTimer(w, id, ms, p); }
inline BOOL KillTimer(HWND w, UINT_PTR id) { return Current().KillTimer(w, id); }

inline BOOL GetVersionExW(LPOSVERSIONINFOW v) { return Current().GetVersionExW(v); }
inline HMODULE GetModuleHandleW(LPCWSTR n) { return Current().GetModuleHandleW(n); }
inline FARPROC GetProcAddress(HMODULE m, LPCSTR n) { return Current().GetProcAddress(m, n); }
inline BOOL GetModuleHandleExW(DWORD f, LPCWSTR a, HMODULE* m) { return Current().GetModuleHandleExW(f, a, m); }
inline DWORD GetModuleFileNameW(HMODULE m, LPWSTR b, DWORD n) { return Current().GetModuleFileNameW(m, b, n); }
inline void OutputDebugStringW(LPCWSTR s) { Current().OutputDebugStringW(s); }

}  // namespace sys
