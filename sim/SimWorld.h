// Inside the simulator: the world's state and the seam functions each part of
// the simulator provides. Only sim/*.cpp include this.
//
//   SimCore.cpp     Install/Uninstall, the world's lock, the seam table, handles, fault schedule,
//                   clock, Sleep, version, WOW64 look-up, program path, debug output,
//                   CreateFileW/CloseHandle dispatch
//   SimScm.cpp      the service manager
//   SimDriver.cpp   the driver device, its control codes, the chips behind it
//   SimDeviceRegistry.cpp  AddDevice, Device, IsPresent, AcceptedDevice, EepromImage,
//                   FindDevice, LiveDevice, FindInterface, the devices' functions and their paths
//   SimPlug.cpp     plugging and unplugging: the device's connection, its functions, their sequence
//                   and what is told of them
//   SimDevices.cpp  SetupAPI enumeration, notification registrations, window-less timers
//   SimDevTree.cpp  the device tree: instance IDs, device nodes, CM_Get_Parent, CM_Get_Device_IDW
//   SimDevNodes.cpp DBT_DEVNODES_CHANGED to the process's top-level windows
//   SimHid.cpp      HID interfaces and the HID class library
#pragma once

#include "device/sys.h"
#include "sim/Sim.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sim {
namespace detail {

enum class HandleKind { Driver, Hid, ScManager, Service, DevInfo, Notify, Preparsed };

struct HandleInfo {
    HandleKind kind;
    int device = -1;      // Hid: device id
    int hid = -1;         // Hid: index into the device's hids
    int generation = 0;   // Hid: the plug of the device it was opened on
};

// The instance parts a device's interface paths carry: its USB device's
// (serial number or port) and those Windows derives from it for its
// functions.
struct InstanceParts {
    std::wstring device, audio, hid;
    bool operator==(const InstanceParts& o) const { return device == o.device && audio == o.audio && hid == o.hid; }
};

struct DeviceEntry {
    DeviceSpec spec;
    bool present = true;                // plugged in: the hardware answers
    int generation = 1;                 // counts the plugs; a handle lives only as long as its plug
    bool functionPresent[kFunctionCount] = {true, true, true};  // by DeviceFunction: interfaces listed
    InstanceParts instance;             // as the device was last enumerated
    int readLatch = -1;                 // word address latched by the last EEPROM read command
    std::map<ULONG, int> readsFailed;   // HID string index -> failed reads so far
};

// One enumeration of SetupDiGetClassDevsW: a snapshot of the matching present
// interface paths and the device nodes they live on.
struct DevInfoSet {
    GUID classGuid;
    std::vector<std::wstring> paths;
    std::vector<DEVINST> nodes;
};

struct World {
    Clock clock = Clock::Virtual;
    PlatformConfig platform;
    std::vector<std::wstring> debugOutput;

    // fault schedule: api -> call numbers (1-based, counted from when they were set) that fail
    struct Schedule {
        long calls = 0;
        std::vector<long> failing;
    };
    std::map<std::string, Schedule> faults;

    // handles
    std::map<HANDLE, HandleInfo> handles;
    uintptr_t nextHandle = 0x5A510000;  // far above the handles Wine hands out, so real ones never collide

    // service manager
    ServiceState service;
    ScmCounts scm;

    // driver
    DriverConfig driver;
    std::vector<DriverOpen> driverOpens;
    std::map<HANDLE, DriverOpen> driverHandles;  // open driver-device handles: access and share mode
    int attachedDevice = -1;            // device the driver is attached to
    int attachedGeneration = 0;         // the plug of that device the attachment belongs to
    std::wstring attachedPath;
    std::vector<IoctlRecord> ioctls;
    RequestFilter requestFilter;

    // devices
    std::map<int, std::unique_ptr<DeviceEntry>> devices;  // id -> device, ids in insertion order
    int nextDeviceId = 1;
    std::map<HDEVINFO, DevInfoSet> devInfoSets;

    // notifications and timers
    std::vector<Registration> registrations;
    std::vector<TimerRecord> timers;
    UINT_PTR nextTimerId = 0x7000;

    // clock (virtual): 10 MHz counter, each counter read advances it by kReadTicks
    LONGLONG ticks = 0;
    int sleepCalls = 0;
    double sleptSeconds = 0;
};

World& W();

constexpr LONGLONG kFrequency = 10000000;  // ticks per second
constexpr LONGLONG kReadTicks = 50;        // 5 microseconds per counter read

// Counts a call of api and tells whether it is scheduled to fail.
bool ShouldFail(const char* api);

HANDLE NewHandle(HandleKind kind, int device = -1, int hid = -1, int generation = 0);
HandleInfo* FindHandle(HANDLE h);
void ForgetHandle(HANDLE h);

DeviceEntry* FindDevice(int id);
// The device when it is plugged in and still in the plug a handle of that generation was opened on.
DeviceEntry* LiveDevice(int id, int generation);
// One interface of a device: the function offering it and its index among
// that function's interfaces (InterfacePaths).
struct InterfaceRef {
    int device = -1;
    DeviceFunction function = DeviceFunction::Usb;
    int index = 0;
};
enum class PathLookup {
    Present,  // a device offers it and is there with that function
    Absent,   // only devices that are not there (or whose function is not) have it
    Unknown,  // no simulated interface has that path
};
// The one lookup of an interface by path. Devices that are not there are
// passed over: on one port, two devices without a serial number in turn
// share their paths, and only the one plugged in answers.
PathLookup FindInterface(const std::wstring& path, InterfaceRef& found);

// The device node an interface lives on (see Sim.h, device tree).
DEVINST InterfaceNode(const InterfaceRef& ref);
// The instance parts of a device with that USB serial number (empty: none) on a port.
InstanceParts InstancePartsFor(const std::wstring& serial, int port);
// Takes the instance ID the device has now (serial number or port) and moves
// the paths AcceptedDevice built to it.
void RefreshInstance(DeviceEntry& device);
// Case-insensitive comparison of paths.
bool SamePath(const std::wstring& a, const std::wstring& b);

bool SameGuid(const GUID& a, const GUID& b);
// The interface class of a device function, and back (false for a class no device offers).
GUID FunctionClass(DeviceFunction function);
bool FunctionOfClass(const GUID& classGuid, DeviceFunction& function);
// The device's interface paths of one function.
std::vector<std::wstring> InterfacePaths(const DeviceSpec& spec, DeviceFunction function);

// ---- seam functions provided by each part (WINAPI signatures as in sys::Api)

// SimScm.cpp
SC_HANDLE WINAPI OpenSCManagerW(LPCWSTR, LPCWSTR, DWORD);
SC_HANDLE WINAPI CreateServiceW(SC_HANDLE, LPCWSTR, LPCWSTR, DWORD, DWORD, DWORD, DWORD, LPCWSTR, LPCWSTR,
                                LPDWORD, LPCWSTR, LPCWSTR, LPCWSTR);
SC_HANDLE WINAPI OpenServiceW(SC_HANDLE, LPCWSTR, DWORD);
BOOL WINAPI StartServiceW(SC_HANDLE, DWORD, LPCWSTR*);
BOOL WINAPI ControlService(SC_HANDLE, DWORD, LPSERVICE_STATUS);
BOOL WINAPI QueryServiceConfigW(SC_HANDLE, LPQUERY_SERVICE_CONFIGW, DWORD, LPDWORD);
BOOL WINAPI DeleteService(SC_HANDLE);
BOOL WINAPI CloseServiceHandle(SC_HANDLE);

// SimDriver.cpp
bool IsDriverDeviceName(LPCWSTR name);
HANDLE OpenDriverDevice(DWORD access, DWORD share, DWORD creation, DWORD flags);
void CloseDriverDevice(HANDLE h);
BOOL WINAPI DeviceIoControl(HANDLE, DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);

// SimHid.cpp
// A handle on the HID interface found, or INVALID_HANDLE_VALUE.
HANDLE OpenHidDevice(const InterfaceRef& hid, DWORD creation);
BOOL WINAPI CancelIo(HANDLE);
void WINAPI HidD_GetHidGuid(LPGUID);
BOOLEAN WINAPI HidD_GetAttributes(HANDLE, PHIDD_ATTRIBUTES);
BOOLEAN WINAPI HidD_GetPreparsedData(HANDLE, PHIDP_PREPARSED_DATA*);
BOOLEAN WINAPI HidD_FreePreparsedData(PHIDP_PREPARSED_DATA);
NTSTATUS WINAPI HidP_GetCaps(PHIDP_PREPARSED_DATA, PHIDP_CAPS);
BOOLEAN WINAPI HidD_GetIndexedString(HANDLE, ULONG, PVOID, ULONG);

// SimDevTree.cpp
CONFIGRET WINAPI CM_Get_Parent(PDEVINST, DEVINST, ULONG);
CONFIGRET WINAPI CM_Get_Device_IDW(DEVINST, PWSTR, ULONG, ULONG);

// SimDevices.cpp
HDEVINFO WINAPI SetupDiGetClassDevsW(const GUID*, PCWSTR, HWND, DWORD);
BOOL WINAPI SetupDiEnumDeviceInterfaces(HDEVINFO, PSP_DEVINFO_DATA, const GUID*, DWORD, PSP_DEVICE_INTERFACE_DATA);
BOOL WINAPI SetupDiGetDeviceInterfaceDetailW(HDEVINFO, PSP_DEVICE_INTERFACE_DATA, PSP_DEVICE_INTERFACE_DETAIL_DATA_W,
                                             DWORD, PDWORD, PSP_DEVINFO_DATA);
BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO);
HDEVNOTIFY WINAPI RegisterDeviceNotificationW(HANDLE, LPVOID, DWORD);
BOOL WINAPI UnregisterDeviceNotification(HDEVNOTIFY);
UINT_PTR WINAPI SetTimer(HWND, UINT_PTR, UINT, TIMERPROC);
BOOL WINAPI KillTimer(HWND, UINT_PTR);

}  // namespace detail
}  // namespace sim
