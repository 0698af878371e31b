// Real ".bin" files for the EEPROM command tests, in a folder of each test's
// own (CTempFolder).
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/common/TempFolder.h"

// True for any path whose attributes can be read, so an existing folder counts as well as a file.
inline bool FileExists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Reads the whole file in 256-byte chunks until ReadFile fails or reports zero bytes at end of
// file. A file that cannot be opened gives an empty vector, the same as an empty file.
inline std::vector<BYTE> ReadFileBytes(const std::string& path)
{
    std::vector<BYTE> bytes;
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return bytes;
    BYTE chunk[256];
    DWORD got = 0;
    while (::ReadFile(h, chunk, sizeof(chunk), &got, nullptr) && got) bytes.insert(bytes.end(), chunk, chunk + got);
    ::CloseHandle(h);
    return bytes;
}

// CREATE_ALWAYS makes or truncates the file with no sharing, so the result is exactly these bytes.
// True only if one WriteFile call succeeded and wrote every byte.
inline bool WriteFileBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(h);
    return ok && written == bytes.size();
}
