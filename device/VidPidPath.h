// Device interface paths (\\?\usb#vid_1e5a&pid_0a10#...): their VID and PID,
// whether two name the same interface, and which device an interface belongs
// to; shared by both tools' device searches.
#pragma once

#include <windows.h>

// The longest path the parser takes; a longer one matches no VID and PID at all.
enum { VIDPID_PATH_MAX_CHARS = 259 };

// Writes the four hex digits after the first "VID_" and the first "PID_"
// (any case) into the outputs; an output whose tag is missing or has fewer
// than four characters after it is not written, so callers preset 0xFFFF.
// Conversion stops at the first character that is not a hex digit ("12G4"
// gives 0x12). FALSE, with nothing written, for a path longer than
// VIDPID_PATH_MAX_CHARS; TRUE otherwise.
BOOL ParseVidPidFromPath(LPCWSTR path, WORD& wVid, WORD& wPid);

// TRUE when the path's VID and PID (0xFFFF where a tag is missing) equal the
// requested ones; with bZeroMatchesAny a requested 0 matches any value.
BOOL PathMatchesVidPid(LPCWSTR path, WORD wVid, WORD wPid, BOOL bZeroMatchesAny);

// TRUE when both name the same interface. The path holds the device's
// instance ID, which no two present devices share, so two devices of one VID
// and PID have different paths; Windows compares the names without case.
BOOL IsSameInterfacePath(LPCWSTR first, LPCWSTR second);

// Which device an interface belongs to. A device offers a function under one
// instance path and may offer several interfaces there (one per reference
// string after the class part: "\global", "\wave" ...); two devices of one
// VID and PID differ in their instance part, which Windows builds from the
// device's USB serial number or the port it is plugged into. The identity is
// the path from after its four-character prefix ("\\?\" or the attach form
// "\??\") up to the class part ("#{"), upper-cased, cut to identityChars - 1
// characters; empty for a path no longer than the prefix.
void DeviceIdentityOf(LPCWSTR path, WCHAR* identity, size_t identityChars);
