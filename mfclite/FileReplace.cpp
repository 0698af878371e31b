#include "mfclite/FileReplace.h"

#include "mfclite/File.h"
#include "mfclite/PathName.h"

#include <cstring>
#include <vector>

namespace {

FileReplaceCalls g_calls = SystemFileReplaceCalls();

// The attributes a user sets on a file. The others belong to how it is stored,
// and the archive bit rightly marks the new content as not yet backed up.
constexpr DWORD kUserAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The folder part of path with its trailing separator; ".\\" for a bare name.
CString FolderOf(const char* path)
{
    const int nameStart = FileNameStart(path);
    return nameStart == 0 ? CString(".\\") : CString(path).Left(nameStart);
}

// A temporary file's name beside the file: a three-letter prefix, a number of
// up to four hexadecimal digits and ".tmp", the form GetTempFileNameA gives.
CString TemporaryName(const CString& folder, const char* prefix, UINT number)
{
    CString name;
    name.Format("%s%s%X.tmp", folder.GetString(), prefix, number);
    return name;
}

// Whether every temporary name fits beside the file, counted in characters as
// the 8-bit file calls count them. (GetTempFileNameA counts bytes: it returns
// into MAX_PATH bytes, which a folder of half as many double-byte characters
// fills.)
bool HasRoomForTemporaryNames(const CString& folder)
{
    return FitsMaxPath(TemporaryName(folder, "QXC", 0xFFFF)) != FALSE;
}

// Creates an empty file of a name no other file in the folder has, as
// GetTempFileNameA does: numbers from the clock's, the next one while a name
// is taken. FALSE when no file can be created there.
BOOL CreateTemporaryFile(const CString& folder, const char* prefix, CString& name)
{
    const UINT first = ::GetTickCount() & 0xFFFF;
    for (UINT n = 0; n < 0xFFFF; ++n) {
        name = TemporaryName(folder, prefix, (first + n) % 0xFFFF + 1);
        const HANDLE hFile =
            g_calls.CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hFile != INVALID_HANDLE_VALUE) {
            ::CloseHandle(hFile);
            return TRUE;
        }
        const DWORD dwError = ::GetLastError();
        if (dwError != ERROR_FILE_EXISTS && dwError != ERROR_ALREADY_EXISTS && dwError != ERROR_SHARING_VIOLATION)
            break;
    }
    name.Empty();
    return FALSE;
}

bool Exists(const char* path)
{
    return ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// The file the chosen name leads to, by the name it has: the long name of a
// short (8.3) one, the final target of a symbolic link. Replacing by the chosen
// name itself would give the short name to the new file, or put a plain file
// in the link's place. A name of no existing file is kept as chosen.
CString ResolveExistingFile(const char* path)
{
    HANDLE hFile = ::CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return CString(path);
    // "\\?\" or "\\?\UNC\" in front of a path the 8-bit calls take.
    std::vector<char> final(MAX_PATH_BYTES + 8, '\0');
    const DWORD length = ::GetFinalPathNameByHandleA(hFile, final.data(), static_cast<DWORD>(final.size()),
                                                     FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    ::CloseHandle(hFile);
    if (length == 0 || length >= final.size()) return CString(path);
    CString resolved(final.data());
    if (std::strncmp(final.data(), "\\\\?\\UNC\\", 8) == 0)
        resolved = CString("\\\\") + (final.data() + 8);
    else if (std::strncmp(final.data(), "\\\\?\\", 4) == 0)
        resolved = CString(final.data() + 4);
    // A target the 8-bit calls cannot reach is written by the chosen name.
    return FitsMaxPath(resolved) ? resolved : CString(path);
}

// Removes a temporary file of ours; one that another program holds is named
// in the outcome, so the user can remove it later.
void RemoveTemporary(const char* temp, FileReplaceOutcome& outcome)
{
    if (g_calls.DeleteFileA(temp) || !Exists(temp)) return;
    if (!outcome.strLeftOver.IsEmpty()) outcome.strLeftOver += "\n";
    outcome.strLeftOver += temp;
}

FileReplaceOutcome Outcome(FileReplaceResult result, BOOL bOldFile = FALSE)
{
    FileReplaceOutcome outcome;
    outcome.result = result;
    outcome.bOldFile = bOldFile;
    return outcome;
}

// ReplaceFileA keeps the replaced file's attributes and permissions; the
// attributes are set again where a system's ReplaceFileA leaves them out (Wine
// does), or where the new file took the place by a plain move.
void KeepUserAttributes(const char* path, DWORD dwAttributes)
{
    const DWORD dwNow = ::GetFileAttributesA(path);
    if (dwNow == INVALID_FILE_ATTRIBUTES || (dwNow & kUserAttributes) == (dwAttributes & kUserAttributes)) return;
    const DWORD dwWanted = (dwNow & ~(kUserAttributes | FILE_ATTRIBUTE_NORMAL)) | (dwAttributes & kUserAttributes);
    ::SetFileAttributesA(path, dwWanted ? dwWanted : FILE_ATTRIBUTE_NORMAL);
}

// Puts the complete temporary file in place of the existing one, which is kept
// under a backup name until the new one has its place. ReplaceFileA's failures
// leave the two files in documented but different places (the old one still at
// path, or under the backup name, or gone when no backup name is given), and
// some systems move the old file aside where Windows would not: what happens
// next is decided by where the files are, not by the error code.
FileReplaceOutcome ReplaceExisting(const char* temp, const char* path, const CString& folder, DWORD dwAttributes)
{
    FileReplaceOutcome outcome = Outcome(FileReplaceResult::CannotCreate, TRUE);
    // Whatever keeps the file from being replaced (another opener that does not
    // share it, no right to delete it) shows here, before anything moves.
    HANDLE hCheck = ::CreateFileA(path, GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hCheck == INVALID_HANDLE_VALUE) {
        RemoveTemporary(temp, outcome);
        return outcome;
    }
    ::CloseHandle(hCheck);

    // An empty file of a name no other file has; the replace puts the old file there.
    CString strBackup;
    if (!CreateTemporaryFile(folder, "QXB", strBackup)) {
        RemoveTemporary(temp, outcome);
        return outcome;
    }

    if (g_calls.ReplaceFileA(path, temp, strBackup, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        KeepUserAttributes(path, dwAttributes);
        outcome.result = FileReplaceResult::Written;
        RemoveTemporary(strBackup, outcome);
        return outcome;
    }
    if (Exists(path)) {
        // The old file is where it was; the backup name holds nothing of it.
        RemoveTemporary(temp, outcome);
        RemoveTemporary(strBackup, outcome);
        return outcome;
    }
    // The old file is under the backup name, the new one under its temporary
    // name: either takes the path, else both stay where they are.
    if (g_calls.MoveFileExA(temp, path, MOVEFILE_WRITE_THROUGH)) {
        KeepUserAttributes(path, dwAttributes);
        outcome.result = FileReplaceResult::Written;
        RemoveTemporary(strBackup, outcome);
        return outcome;
    }
    if (g_calls.MoveFileExA(strBackup, path, MOVEFILE_WRITE_THROUGH)) {
        RemoveTemporary(temp, outcome);
        return outcome;
    }
    outcome.result = FileReplaceResult::NotInPlace;
    outcome.strNewFile = temp;
    outcome.strOldFile = strBackup;
    return outcome;
}

// The complete temporary file, on the disk before it takes any file's place,
// so no power cut can leave an empty or partial file under the file's name.
BOOL FlushTemporary(const char* temp, const FileHandleFlush& flush)
{
    const HANDLE hFile = ::CreateFileA(temp, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return FALSE;
    const BOOL bFlushed = flush ? flush(hFile) : g_calls.FlushFileBuffers(hFile);
    ::CloseHandle(hFile);
    return bFlushed;
}

// The common path of both ways to write a file: fill makes the whole new file
// under a temporary name beside it, which is flushed and only then takes the
// file's place. bSettingsFile: a small file the program itself keeps, rewritten
// often; a read-only one is not replaced (as the system's own writes of such
// a file refuse it), and the new file simply moves into the old one's place,
// the old one's attributes set on it. Neither file can be lost there: the
// move either happens whole or not at all.
FileReplaceOutcome ReplaceWithTemporary(const char* chosenPath, const FileEditFunc& fill,
                                        const FileHandleFlush& flush, bool bSettingsFile)
{
    const CString path = ResolveExistingFile(chosenPath);
    const DWORD dwExisting = ::GetFileAttributesA(path);
    // A folder of that name is nothing a file may replace.
    if (dwExisting != INVALID_FILE_ATTRIBUTES && (dwExisting & FILE_ATTRIBUTE_DIRECTORY))
        return Outcome(FileReplaceResult::CannotCreate);
    const BOOL bOldFile = dwExisting != INVALID_FILE_ATTRIBUTES;
    if (bOldFile && bSettingsFile && (dwExisting & FILE_ATTRIBUTE_READONLY))
        return Outcome(FileReplaceResult::CannotCreate, bOldFile);

    // Beside the file, so that taking its place is a rename within one folder.
    // Written in place instead, the only copy of the old file would be lost to
    // a write that stops half way.
    const CString folder = FolderOf(path);
    if (!HasRoomForTemporaryNames(folder)) return Outcome(FileReplaceResult::NoRoomForTemporary, bOldFile);
    CString strTemp;
    if (!CreateTemporaryFile(folder, "QXC", strTemp)) return Outcome(FileReplaceResult::CannotCreate, bOldFile);

    FileReplaceOutcome outcome = Outcome(FileReplaceResult::CannotWrite, bOldFile);
    if (!fill(strTemp) || !FlushTemporary(strTemp, flush)) {
        RemoveTemporary(strTemp, outcome);
        return outcome;
    }
    if (bOldFile && !bSettingsFile) return ReplaceExisting(strTemp, path, folder, dwExisting);
    if (!g_calls.MoveFileExA(strTemp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        outcome.result = FileReplaceResult::CannotCreate;
        RemoveTemporary(strTemp, outcome);
        return outcome;
    }
    if (bOldFile) KeepUserAttributes(path, dwExisting);
    outcome.result = FileReplaceResult::Written;
    return outcome;
}

// Writes bytes into the empty temporary file.
BOOL WriteBytes(const char* temp, const void* data, UINT size)
{
    CFile file;
    return file.Open(temp, CFile::modeWrite | CFile::typeBinary) && file.Write(data, size);
}

} // namespace

const FileReplaceCalls& SystemFileReplaceCalls()
{
    static const FileReplaceCalls calls = {::CreateFileA, ::ReplaceFileA, ::MoveFileExA, ::DeleteFileA,
                                           ::FlushFileBuffers};
    return calls;
}

FileReplaceCalls SetFileReplaceCalls(const FileReplaceCalls& calls)
{
    const FileReplaceCalls previous = g_calls;
    g_calls = calls;
    return previous;
}

BOOL ReadWholeFile(const char* path, std::vector<BYTE>& bytes)
{
    bytes.clear();
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return !Exists(path);
    const ULONGLONG length = file.GetLength();
    if (length > 0x7FFFFFFF) return FALSE;
    bytes.resize(static_cast<size_t>(length));
    return bytes.empty() || file.Read(bytes.data(), static_cast<UINT>(bytes.size())) == bytes.size();
}

FileReplaceOutcome WriteFileReplacing(const char* path, const void* data, UINT size)
{
    return ReplaceWithTemporary(
        path, [data, size](const char* temp) { return WriteBytes(temp, data, size); }, nullptr, false);
}

FileReplaceOutcome RewriteFileReplacing(const char* path, const char* source, const FileEditFunc& edit,
                                        const FileHandleFlush& flush)
{
    // Read before anything is made, so a file that cannot be read leaves nothing behind.
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(source ? source : path, bytes)) return Outcome(FileReplaceResult::CannotCreate, Exists(path));
    return ReplaceWithTemporary(
        path,
        [&](const char* temp) {
            return (bytes.empty() || WriteBytes(temp, bytes.data(), static_cast<UINT>(bytes.size()))) &&
                   (!edit || edit(temp));
        },
        flush, true);
}
