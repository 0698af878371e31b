// Writing a whole file so that a failed write never costs the user the file
// that was there before.
#pragma once

#include <windows.h>

enum class FileReplaceResult {
    Written,       // the file at the path holds exactly the bytes
    CannotCreate,  // no temporary file could be made beside it, or it could not take the path's place
    CannotWrite,   // the bytes could not all be written
};

// Writes the bytes into a temporary file in the folder of path and, only once
// every byte is written, puts that file in path's place; a file that was there
// keeps its attributes and permissions. On any failure the file at path stays
// as it was and the temporary file is removed again. A folder too long to hold
// a temporary name gets the file written directly, as it would without one.
FileReplaceResult WriteFileReplacing(const char* path, const void* data, UINT size);

// The file-system calls the replace makes, so a test can make each of them
// fail the ways Windows documents; bound to the system's own by default.
struct FileReplaceCalls {
    UINT(WINAPI* GetTempFileNameA)(LPCSTR, LPCSTR, UINT, LPSTR);
    BOOL(WINAPI* ReplaceFileA)(LPCSTR, LPCSTR, LPCSTR, DWORD, LPVOID, LPVOID);
    BOOL(WINAPI* MoveFileExA)(LPCSTR, LPCSTR, DWORD);
    BOOL(WINAPI* DeleteFileA)(LPCSTR);
};
// The system's own calls.
const FileReplaceCalls& SystemFileReplaceCalls();
// Installs calls and returns the ones it replaces. Only the UI thread replaces files.
FileReplaceCalls SetFileReplaceCalls(const FileReplaceCalls& calls);
