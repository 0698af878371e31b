// Writing a whole file so that a failed write never costs the user the file
// that was there before, nor the new content.
#pragma once

#include <windows.h>

#include "mfclite/CString.h"

enum class FileReplaceResult {
    Written,       // the file at the path holds exactly the bytes
    CannotCreate,  // nothing took the path's place: a file there is as it was
    CannotWrite,   // the bytes could not all be written: a file there is as it was
    NoRoomForTemporary,  // the folder's path leaves no room for a temporary file's
                         // name: nothing was written, a file there is as it was
    NotInPlace,    // the old file was moved aside and neither it nor the new file could take
                   // the path again: both are kept, under the names below
};

struct FileReplaceOutcome {
    FileReplaceResult result = FileReplaceResult::CannotCreate;
    BOOL bOldFile = FALSE;  // a file had the path before
    CString strNewFile;  // NotInPlace: the complete new file
    CString strOldFile;  // NotInPlace: the file that was at the path
    CString strLeftOver; // temporary files that could not be removed (another program
                         // holds them), one a line; empty when none is left
};

// Writes the bytes into a temporary file in the folder of the file path names
// (a short name's long name, a symbolic link's target) and, only once every
// byte is written, puts that file in its place; a file that was there keeps
// its name, attributes and permissions, and is kept under a backup name until
// the new one has its place. The file is never written in place: a folder
// whose path leaves no room for a temporary file's name is refused.
FileReplaceOutcome WriteFileReplacing(const char* path, const void* data, UINT size);

// The file-system calls the replace makes, so a test can make each of them
// fail the ways Windows documents; bound to the system's own by default.
struct FileReplaceCalls {
    // Creates the temporary files (CREATE_NEW, so a name another file has is never taken).
    HANDLE(WINAPI* CreateFileA)(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
    BOOL(WINAPI* ReplaceFileA)(LPCSTR, LPCSTR, LPCSTR, DWORD, LPVOID, LPVOID);
    BOOL(WINAPI* MoveFileExA)(LPCSTR, LPCSTR, DWORD);
    BOOL(WINAPI* DeleteFileA)(LPCSTR);
};
// The system's own calls.
const FileReplaceCalls& SystemFileReplaceCalls();
// Installs calls and returns the ones it replaces. Only the UI thread replaces files.
FileReplaceCalls SetFileReplaceCalls(const FileReplaceCalls& calls);
