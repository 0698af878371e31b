// Helpers shared by the mfclite tests: those of every dialog test.
#pragma once

#include "tests/common/DialogDriver.h"
