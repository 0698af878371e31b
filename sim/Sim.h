// The simulated platform behind the device seam (device/sys.h).
//
// One simulated world per process: the driver service in the service manager,
// the driver device \\.\QX_VENDER_CMD with its four control codes, chips with
// registers and a 64-word EEPROM behind the register-9 word protocol, present
// devices with their USB-class, audio-class and HID interfaces, device
// notifications delivered as WM_DEVICECHANGE, the window-less reconnect timer,
// a virtual clock, fault injection and a log of every driver call.
//
// Tests call Install() in their fixture (a fresh world every time); the -sim
// programs call Install(Clock::Real) once at start-up, and their "Simulated
// devices" window then plugs, unplugs and varies devices from its own thread.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sim {

// ---------------------------------------------------------------- world

enum class Clock {
    Virtual,  // the performance counter advances on every read; Sleep advances it without sleeping;
              // window-less timers are recorded and fired by FireDueTimers()
    Real,     // real counter, real Sleep, real timers (the -sim programs, benchmarks)
};

// A fresh world, bound into the seam. Calling it again starts over.
void Install(Clock clock = Clock::Virtual);
// The real functions again; the world is dropped.
void Uninstall();
bool IsInstalled();

// ---------------------------------------------------------------- threads

// The world has one lock. Every seam function holds it while it reads or
// changes the world, and so do AddDevice, DeviceIds, IsPresent, SetPresent,
// SetPlugged, SetFunctionPresent, IsFunctionPresent, PlugGeneration, Plug,
// Unplug, EepromImage and SetEepromImage; none of them holds it while
// a window message is sent or while Sleep sleeps, so a tool's threads and a
// window of the simulator's own can share the world. Device(id) holds it to
// the end of the statement that calls it. A thread that reads or changes
// several things at once, or keeps a reference Device(id) returned, holds it
// itself, briefly. The lock is recursive.
class WorldLock {
public:
    WorldLock();
    ~WorldLock();
    WorldLock(const WorldLock&) = delete;
    WorldLock& operator=(const WorldLock&) = delete;
};

// ---------------------------------------------------------------- Windows itself

struct PlatformConfig {
    bool is64BitWindows = false;        // GetSystemWow64DirectoryW succeeds
    bool hasWow64Export = true;         // kernel32 exports GetSystemWow64DirectoryW at all
    DWORD wow64LastError = ERROR_CALL_NOT_IMPLEMENTED;  // last error when the call fails (32-bit Windows)
    DWORD majorVersion = 10, minorVersion = 0, platformId = VER_PLATFORM_WIN32_NT;
    std::wstring modulePath = L"C:\\Tools\\QxConfig.exe";  // GetModuleFileNameW of the program
};
PlatformConfig& Platform();

// Lines written with OutputDebugStringW.
const std::vector<std::wstring>& DebugOutput();

// ---------------------------------------------------------------- fault injection

// Makes calls of a seam function fail: the nth call from now (1 = the next one)
// and the (count - 1) calls after it. Names are the Win32 names ("OpenSCManagerW",
// "CreateServiceW", "StartServiceW", "RegisterDeviceNotificationW",
// "SetupDiGetClassDevsW", "SetupDiGetDeviceInterfaceDetailW", "CreateFileW",
// "HidD_GetAttributes", "HidD_GetPreparsedData", "HidP_GetCaps", ...)
// or "Attach" for IOCTL_VENDOR_ATTACH_DEVICE, "DeviceIoControl" for any driver call.
// "CreateFileW" counts only opens of simulated devices (the driver device, HID
// interfaces); files are real. A failing call sets a plausible last error.
void FailCall(const char* api, int nth = 1, int count = 1);

// ---------------------------------------------------------------- service manager

struct ServiceState {
    bool exists = false;
    bool running = false;
    DWORD startType = SERVICE_DEMAND_START;
    DWORD serviceType = SERVICE_KERNEL_DRIVER;
    DWORD errorControl = SERVICE_ERROR_NORMAL;  // as CreateServiceW was given it
    std::wstring binaryPath;
    std::wstring displayName;
};
// The "QX_VENDER_CMD" service (the only one the sim knows).
ServiceState& Service();

struct ScmCounts {
    int created = 0, started = 0, stopped = 0, deleted = 0, queried = 0;
    int openHandles = 0;  // manager and service handles not yet closed
};
const ScmCounts& ScmStats();

// ---------------------------------------------------------------- driver device

struct DriverConfig {
    bool loadedWithoutService = false;  // the device opens even though no service runs (already installed)
    bool inUse = false;                 // answer of IOCTL_VENDOR_QUERY_IN_USE
    bool unavailable = false;           // the driver cannot load (no driver file): the service never starts
};
DriverConfig& Driver();

struct DriverOpen {
    DWORD access = 0, shareMode = 0, creation = 0, flags = 0;
    bool succeeded = false;
};
// Every CreateFileW of the driver device, in order.
const std::vector<DriverOpen>& DriverOpens();
int OpenDriverHandles();  // driver-device handles not yet closed

// The path the driver is attached to (as sent, \??\ form), empty when detached.
std::wstring AttachedPath();

// One driver call.
struct IoctlRecord {
    DWORD code = 0;
    bool succeeded = false;
    double time = 0;                  // virtual seconds when the call was made
    std::vector<BYTE> input;          // the input buffer as sent
    // IOCTL_VENDOR_REQUEST only: the block fields and the data at pData
    BYTE bRequest = 0, bDirection = 0;
    WORD wKind = 0, wValue = 0, wLength = 0, wReserved1 = 0, wReserved2 = 0;
    std::vector<BYTE> dataOut;        // host to device: the bytes the driver read at pData
    std::vector<BYTE> dataIn;         // device to host: the bytes the driver wrote at pData (success only)
    std::wstring path;                // IOCTL_VENDOR_ATTACH_DEVICE: the path as sent
};
const std::vector<IoctlRecord>& IoctlLog();
void ClearIoctlLog();
// Just the vendor requests of the log.
std::vector<IoctlRecord> VendorRequests();

// Fails vendor requests the predicate picks (the request is still logged, as failed).
// Each call adds to the requests that fail; Install() clears them.
// The argument is the record as it would be logged; eepromWord is the word address
// of an EEPROM command or read (request value 9), -1 otherwise.
using RequestFilter = std::function<bool(const IoctlRecord& request, int eepromWord)>;
void FailRequests(RequestFilter filter);
// Shorthands: fail the read (its request 0) of one EEPROM word / the write of one word.
void FailEepromRead(int wordAddress);
void FailEepromWrite(int wordAddress);

// ---------------------------------------------------------------- chips and devices

struct ChipModel {
    BYTE reg1A = 0x13, reg20 = 0x03;       // topology and capability registers
    WORD eeprom[64] = {};                   // the configuration EEPROM
    // Request codes the chip answers (QXA510 family: 0 and 8; others 1 and 2).
    std::vector<BYTE> answeredRequests = {0, 8};
    bool answersProbe = true;               // liveness, connect and discovery probes
    bool failEepromWrites = false;          // a failing EEPROM: word writes are refused
    bool failEepromReads = false;           // reads of a latched word are refused
};

struct HidSpec {
    std::wstring path;                      // \\?\hid#vid_xxxx&pid_xxxx#...#{4d1e55b2-...}
    WORD vid = 0, pid = 0;
    USHORT inputReportLength = 64, outputReportLength = 64;
    bool openable = true;                   // CreateFileW succeeds
    bool attributesReadable = true;
    std::map<ULONG, std::wstring> strings;  // indexed strings (50, 80)
    std::map<ULONG, int> failReads;         // index -> how many reads fail before one succeeds (-1: always)
};

struct DeviceSpec {
    WORD vid = 0x1E5A, pid = 0x0A10;
    // The USB port it is plugged into (of the one hub). Without a USB serial
    // number the device's instance ID, and with it every interface path, comes
    // from the port: two such devices that use one port in turn share their
    // paths, as on Windows. A device whose EEPROM gives a serial number (a
    // valid header with the serial bit set and printable characters other
    // than ',') has its instance ID from that number instead, unless another
    // device plugged in already goes by that ID (the same VID, PID and serial
    // number): no two present devices share one, so it is named from its
    // port. The ID is taken when the device is added and at each plug, as
    // Windows reads the descriptors at enumeration, and kept until the next
    // plug; the paths AcceptedDevice built follow it.
    int port = 1;
    std::wstring usbPath;                   // USB-class interface; empty: none
    std::vector<std::wstring> audioPaths;   // audio-class interfaces
    std::vector<HidSpec> hids;
    ChipModel chip;
    bool refuseAttach = false;
};

// A device of an accepted model ("QXA510" in HID strings 50 and 80) with the
// usual interface paths built from vid and pid; an erased EEPROM (all 0xFFFF).
// The port goes into the instance parts of the paths, so devices of one VID
// and PID on different ports have paths of their own.
DeviceSpec AcceptedDevice(WORD vid = 0x1E5A, WORD pid = 0x0A10, const wchar_t* model = L"QXA510", int port = 1);

// ---------------------------------------------------------------- device tree

// Each device hangs in the configuration manager's tree as Windows builds it
// for a composite USB device: the USB device (USB\VID_xxxx&PID_xxxx\<serial
// number or port>), under it one node per audio interface path's function
// (USB\...&MI_00\...) and one per HID interface's function (USB\...&MI_03\...),
// and under each HID function its HID collection (HID\...), on which the HID
// interface lives. CM_Get_Parent and CM_Get_Device_IDW walk it; a node of a
// device or function that is not there fails with CR_NO_SUCH_DEVNODE.
// The instance ID of the device's USB device node as it stands now.
std::wstring DeviceInstanceId(int id);
// Moves an unplugged device to another port (false while it is plugged in).
bool SetPort(int id, int port);
// The port of a device; a port no plugged-in device uses (the lowest from 1).
int PortOf(int id);
int FreePort();
// A person swaps devices: the plugged-in one goes and the unplugged one takes
// its port, each at once and untold (a tool busy meanwhile learns of both
// afterwards, through SendInterfaceChange). False when out is not plugged in
// or in is.
bool SwapOnPort(int out, int in);

// Adds a device, present at once (no notification); returns its id.
int AddDevice(const DeviceSpec& spec);
// A device, to read or change in place (its chip, strings, faults). The lock
// is taken by the call and held to the end of the statement that calls it
// (the default argument lives that long), so a statement such as
// Device(id).chip.failEepromWrites = true is safe beside the tool's threads.
// Whoever keeps the reference beyond that statement holds a WorldLock of
// its own meanwhile.
DeviceSpec& Device(int id, const WorldLock& heldToTheEndOfTheStatement = WorldLock());
std::vector<int> DeviceIds();               // every device added, in the order added
bool IsPresent(int id);                     // plugged in

// A device is a composite USB device: the USB device itself and its audio
// and HID functions, each with its own interfaces (DeviceSpec's usbPath,
// audioPaths, hids).
enum class DeviceFunction { Usb, Audio, Hid };
constexpr int kFunctionCount = 3;
// Every function, in the order a plugged-in device's functions arrive.
constexpr DeviceFunction kAllFunctions[kFunctionCount] = {DeviceFunction::Usb, DeviceFunction::Audio,
                                                          DeviceFunction::Hid};
// Whether the function's interfaces are listed (SetupDiGetClassDevsW with
// DIGCF_PRESENT) and can be attached to or opened.
bool IsFunctionPresent(int id, DeviceFunction function);
// Counts the plugs of the device; adding it counts as the first. As on Windows, the
// driver's attachment and every HID handle belong to the plug they were made
// in: once the device is unplugged they fail for good, also after it is
// plugged in again; the tool must attach and open anew.
int PlugGeneration(int id);

// Plugging in and unplugging as Windows goes through it for a composite
// device. A plug connects the device at once (a new generation) with none of
// its functions there; the USB device, then its audio function, then its
// HID function follow as their drivers start, each listed and then told on
// its own, some time apart. An unplug cuts the device off at once (every
// request and handle fails from then on) while its functions are withdrawn
// the other way round, HID first, each told on its own.
// Windows promises no order between DBT_DEVNODES_CHANGED and a function's
// interface arrivals; an arriving function is told in one of these ways.
enum class NotifyOrder {
    AfterListed,      // listed, DBT_DEVNODES_CHANGED, then its interface arrivals
    BeforeListed,     // DBT_DEVNODES_CHANGED while it is not yet listed, then listed, then its interface arrivals
    InterfaceOnly,    // listed, then its interface arrivals, no DBT_DEVNODES_CHANGED at all
};
struct PlugTimings {
    DWORD arrivalGapMs = 150;  // between one function's arrival and the next
    DWORD removalGapMs = 30;   // between one function's removal and the next
    NotifyOrder order = NotifyOrder::AfterListed;
};
struct PlugStep {
    DeviceFunction function;
    bool arrives;
    DWORD delayMs;  // after the step before; the first after the plug or unplug itself
};
std::vector<PlugStep> PlugSequence(bool plugIn, const PlugTimings& timings);
// The first half of a plug or unplug: the device's connection (true when it changed) ...
bool SetPlugged(int id, bool plugged);
// ... and each step: the function's interfaces are listed or withdrawn (true when that changed).
// A function arrives only while its device is plugged in.
bool SetFunctionPresent(int id, DeviceFunction function, bool present);
// What Windows then tells: for an arrival, DBT_DEVNODES_CHANGED and then
// the function's interface arrivals (or as the order says); for a removal,
// its interface removals and then DBT_DEVNODES_CHANGED (see
// SendInterfaceChange, SendDevNodesChanged).
void TellFunctionChange(int id, DeviceFunction function, bool arrived,
                        NotifyOrder order = NotifyOrder::AfterListed);
// An arrival in any order: what is told before the function is listed, the
// listing, and what is told after it. False when the function did not come.
bool ArriveFunction(int id, DeviceFunction function, NotifyOrder order);

// One step: the function listed or withdrawn and told, the arrival in the
// order given (false when nothing changed: its device went meanwhile, or
// the function already was as asked).
bool CarryOutStep(int id, const PlugStep& step, NotifyOrder order);
// Plugging in and unplugging as Windows does, on the calling thread: the
// device connected or cut off at once, then each function after its pause
// (on the virtual clock the clock moves on by it; on the real clock the
// thread sleeps), each listed or withdrawn and told on its own: to every
// window registered for a class of one of its interfaces WM_DEVICECHANGE
// (DBT_DEVICEARRIVAL or DBT_DEVICEREMOVECOMPLETE) with a
// DEV_BROADCAST_DEVICEINTERFACE_W, one per interface, and
// DBT_DEVNODES_CHANGED to every top-level window of the process, all sent
// synchronously. Timers due meanwhile are left to the caller's message loop
// (FireDueTimers on the virtual clock). The "Simulated devices" window goes
// through the same steps on threads of its own, so it stays responsive
// while a tool handles a message at length (panel::CDeviceChangeNotifier).
void Plug(int id, const PlugTimings& timings = PlugTimings());
void Unplug(int id, const PlugTimings& timings = PlugTimings());
// The device and all its functions at once (true when the device's plug state changed).
bool SetPresent(int id, bool present);
// The interface notifications (event DBT_DEVICEARRIVAL or
// DBT_DEVICEREMOVECOMPLETE) of all of the device's functions, or of one, to
// the windows registered at the time of sending, and DBT_DEVNODES_CHANGED
// (lParam 0) to every top-level window of the process. All send synchronously.
void SendInterfaceChange(int id, WPARAM event);
void SendInterfaceChange(int id, WPARAM event, DeviceFunction function);
void SendDevNodesChanged();

// The EEPROM of a device as 102 image bytes (words 0..50, low byte first), and back.
std::vector<BYTE> EepromImage(int id);
void SetEepromImage(int id, const std::vector<BYTE>& bytes);

// ---------------------------------------------------------------- notifications and timers

struct Registration {
    HWND window = NULL;
    GUID classGuid = {};
    HDEVNOTIFY handle = NULL;
};
const std::vector<Registration>& Registrations();  // live registrations

struct TimerRecord {
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC proc = nullptr;
    double due = 0;  // virtual seconds
};
const std::vector<TimerRecord>& Timers();  // live window-less timers (virtual clock)
// Fires every timer whose time has come by the virtual clock, as the message loop would.
void FireDueTimers();

// ---------------------------------------------------------------- clock

double Now();                 // virtual seconds since Install()
void Advance(double seconds);
int SleepCalls();             // how many times Sleep was called
double SleptSeconds();        // total asked for

// ---------------------------------------------------------------- handles

// Simulated handles (driver, HID) not yet closed.
int OpenHandleCount();
// Device-information lists not yet destroyed, HID preparsed-data blocks not yet freed.
int OpenDeviceInfoLists();
int LivePreparsedData();

}  // namespace sim
