// Writing a whole file so that a failed write never costs the user the file
// that was there before, nor the new content.
#pragma once

#include <windows.h>

#include "mfclite/CString.h"

#include <functional>
#include <vector>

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

// Changes a file the same way, never in place: the temporary file beside it
// starts as a copy of the bytes of source (of the file itself when source is
// null; empty when there is no such file), edit changes that copy by its name
// and says whether it could, and flush puts it on the disk (null: the
// system's FlushFileBuffers through the calls below) before it takes the
// file's place. A power cut leaves the old file or the new one, never a part.
// A source that cannot be read (another program holds it without sharing) or
// a read-only file is refused: nothing is written and no temporary file stays.
using FileEditFunc = std::function<BOOL(const char* temporaryPath)>;
using FileHandleFlush = std::function<BOOL(HANDLE hFile)>;
FileReplaceOutcome RewriteFileReplacing(const char* path, const char* source, const FileEditFunc& edit,
                                        const FileHandleFlush& flush = nullptr);

// Every byte of the file at path, read while other openers keep theirs; TRUE
// with none when there is no such file, FALSE when it cannot be read whole
// (another program holds it without sharing, a read error).
BOOL ReadWholeFile(const char* path, std::vector<BYTE>& bytes);

// The file-system calls the replace makes, so a test can make each of them
// fail the ways Windows documents; bound to the system's own by default.
struct FileReplaceCalls {
    // Creates the temporary files (CREATE_NEW, so a name another file has is never taken).
    HANDLE(WINAPI* CreateFileA)(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE);
    BOOL(WINAPI* ReplaceFileA)(LPCSTR, LPCSTR, LPCSTR, DWORD, LPVOID, LPVOID);
    BOOL(WINAPI* MoveFileExA)(LPCSTR, LPCSTR, DWORD);
    BOOL(WINAPI* DeleteFileA)(LPCSTR);
    // Puts a complete temporary file on the disk before it takes the file's place.
    BOOL(WINAPI* FlushFileBuffers)(HANDLE);
};
// The system's own calls.
const FileReplaceCalls& SystemFileReplaceCalls();
// Installs calls and returns the ones it replaces. Only the UI thread replaces files.
FileReplaceCalls SetFileReplaceCalls(const FileReplaceCalls& calls);
