// Planted: a file of the burn tool that reads the configuration tool's device
// state. It must not compile.
#include "device/config/DeviceState.h"

HANDLE PlantedDriverHandle()
{
    return g_hDriver;
}
