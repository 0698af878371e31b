// Splitting an 8-bit path into its folder and its file name. The path is text
// in the system code page, where a double-byte character may end in the byte
// of "\" (code pages 932 and 950, for instance): the split walks the path
// character by character, so such a byte is never taken for a separator.
#pragma once

#include <windows.h>

// Where the file name of path begins: the byte after its last "\" or "/",
// 0 for a bare name.
int FileNameStart(LPCSTR path);
