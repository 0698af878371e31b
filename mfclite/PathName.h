// Splitting an 8-bit path into its folder and its file name. The path is text
// in the system code page, where a double-byte character may end in the byte
// of "\" (code pages 932 and 950, for instance): the split walks the path
// character by character, so such a byte is never taken for a separator.
#pragma once

#include <windows.h>

#include "mfclite/CString.h"

// Bytes enough for any path the 8-bit file calls take: MAX_PATH characters,
// the terminating zero included, each of up to two bytes in the double-byte
// code pages (936, 950, 932 ...) and up to three in UTF-8. A path of fewer than
// MAX_PATH characters may well take more than MAX_PATH bytes.
constexpr int MAX_PATH_BYTES = 3 * MAX_PATH;

// TRUE when the 8-bit calls take path: fewer than MAX_PATH characters in the
// code page.
BOOL FitsMaxPath(LPCSTR path);

// GetModuleFileNameA's signature, so a test can stand in for it.
using ModuleFileNameFunc = DWORD(WINAPI*)(HMODULE, LPSTR, DWORD);

// This program's full path in the system code page, read into MAX_PATH_BYTES.
// FALSE, strPath empty, when it cannot be read whole: a path cut to the buffer
// comes back with the buffer's length (unterminated on old systems) or, cut
// before a double-byte character that no longer fits, one byte short of it,
// and a path that long has MAX_PATH characters or more in any code page.
BOOL GetProgramPath(CString& strPath, ModuleFileNameFunc pfnGet = ::GetModuleFileNameA);

// Told when the program's path cannot be read whole.
extern const char kProgramPathTooLong[];

// This program's file name without its extension, in the system code page.
// Read from the wide path, which takes a path of any length, so a program whose
// path is too long for GetProgramPath still has its name; empty only when not
// even the wide path can be read.
CString GetProgramName();

// Where the file name of path begins: the byte after its last "\" or "/",
// 0 for a bare name.
int FileNameStart(LPCSTR path);
