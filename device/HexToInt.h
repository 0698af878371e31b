// Hex text to number, for the VID and PID texts of both tools.
#pragma once

// The first eight characters count, each one hex digit position: 0-9 and A-F
// (either case) have their values, any other character counts as 0 but keeps
// its place ("1 2" is 0x102, "0x1E" is 0x1E). Empty or null text gives 0.
int HexToInt(const char* text);
