// Planted: a file of the configuration tool that reads the burn tool's device
// state. It must not compile.
#include "burntool/BurnDeviceState.h"

HANDLE PlantedDriverHandle()
{
    return g_hDriver;
}
