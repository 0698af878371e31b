// Planted: a file of a tool that defines a function the shared device library
// defines too. The tool's link check must refuse it.
#include "device/HexToInt.h"

int HexToInt(const char*)
{
    return 0;
}
