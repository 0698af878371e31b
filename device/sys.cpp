#include "device/sys.h"

#include <atomic>

namespace sys {
namespace {

// GetVersionExW is marked deprecated in the SDK headers; the driver choice
// needs exactly what it reports.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
BOOL WINAPI RealGetVersionExW(LPOSVERSIONINFOW v) { return ::GetVersionExW(v); }
#pragma GCC diagnostic pop

const Api kRealApi = {
    ::CreateFileW,
    ::CloseHandle,
    ::DeviceIoControl,
    ::CancelIo,

    ::OpenSCManagerW,
    ::CreateServiceW,
    ::OpenServiceW,
    ::StartServiceW,
    ::ControlService,
    ::QueryServiceConfigW,
    ::DeleteService,
    ::CloseServiceHandle,

    ::SetupDiGetClassDevsW,
    ::SetupDiEnumDeviceInterfaces,
    ::SetupDiGetDeviceInterfaceDetailW,
    ::SetupDiDestroyDeviceInfoList,

    ::CM_Get_Parent,
    ::CM_Get_Device_IDW,

    ::HidD_GetHidGuid,
    ::HidD_GetAttributes,
    ::HidD_GetPreparsedData,
    ::HidD_FreePreparsedData,
    ::HidP_GetCaps,
    ::HidD_GetIndexedString,

    ::RegisterDeviceNotificationW,
    ::UnregisterDeviceNotification,

    ::QueryPerformanceFrequency,
    ::QueryPerformanceCounter,
    ::Sleep,
    ::SetTimer,
    ::KillTimer,

    RealGetVersionExW,
    ::GetModuleHandleW,
    ::GetProcAddress,
    ::GetModuleHandleExW,
    ::GetModuleFileNameW,
    ::OutputDebugStringW,
};

// Read by the burn worker thread as well as the UI thread; bound before either starts.
std::atomic<const Api*> g_pApi{&kRealApi};

}  // namespace

const Api& RealApi() { return kRealApi; }

void Bind(const Api* api) { g_pApi.store(api ? api : &kRealApi); }

const Api& Current() { return *g_pApi.load(std::memory_order_relaxed); }

}  // namespace sys
