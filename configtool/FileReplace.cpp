#include "configtool/FileReplace.h"

#include "mfclite/File.h"
#include "mfclite/PathName.h"

namespace {

FileReplaceCalls g_calls = SystemFileReplaceCalls();

// The attributes a user sets on a file. The others belong to how it is stored,
// and the archive bit rightly marks the new content as not yet backed up.
constexpr DWORD kUserAttributes =
    FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The folder part of path with its trailing separator; "." for a bare name.
CString FolderOf(const char* path)
{
    const int nameStart = FileNameStart(path);
    return nameStart == 0 ? CString(".") : CString(path).Left(nameStart);
}

// GetTempFileNameA needs room for a name of its own of up to 14 characters
// after the folder, all within its MAX_PATH-byte buffer.
bool TooLongForATemporaryName(const CString& folder)
{
    return folder.GetLength() > MAX_PATH - 14;
}

// What the file dialog's choice gets when no temporary file fits beside it:
// the file itself, created or truncated, then written.
FileReplaceResult WriteFileDirectly(const char* path, const void* data, UINT size)
{
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return FileReplaceResult::CannotCreate;
    const BOOL bWritten = file.Write(data, size);
    file.Close();
    return bWritten ? FileReplaceResult::Written : FileReplaceResult::CannotWrite;
}

// Puts the complete temporary file in place of the existing one. ReplaceFileA
// keeps the replaced file's attributes and permissions; the attributes are set
// again where a system's ReplaceFileA leaves them out (Wine does).
BOOL ReplaceExisting(const char* temp, const char* path, DWORD dwAttributes)
{
    // Whatever keeps the file from being replaced (another opener that does not
    // share it, no right to delete it) shows here, before anything moves:
    // some systems' ReplaceFileA has already moved the file aside when it finds out.
    HANDLE hCheck = ::CreateFileA(path, GENERIC_READ | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hCheck == INVALID_HANDLE_VALUE) return FALSE;
    ::CloseHandle(hCheck);

    if (!g_calls.ReplaceFileA(path, temp, nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
        // Without a backup name a failed rename may leave the old file gone; the
        // complete new one then takes its place rather than nothing.
        if (::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return FALSE;
        return g_calls.MoveFileExA(temp, path, MOVEFILE_WRITE_THROUGH);
    }
    const DWORD dwNow = ::GetFileAttributesA(path);
    if (dwNow != INVALID_FILE_ATTRIBUTES && (dwNow & kUserAttributes) != (dwAttributes & kUserAttributes)) {
        const DWORD dwWanted = (dwNow & ~(kUserAttributes | FILE_ATTRIBUTE_NORMAL)) | (dwAttributes & kUserAttributes);
        ::SetFileAttributesA(path, dwWanted ? dwWanted : FILE_ATTRIBUTE_NORMAL);
    }
    return TRUE;
}

} // namespace

const FileReplaceCalls& SystemFileReplaceCalls()
{
    static const FileReplaceCalls calls = {::GetTempFileNameA, ::ReplaceFileA, ::MoveFileExA, ::DeleteFileA};
    return calls;
}

FileReplaceCalls SetFileReplaceCalls(const FileReplaceCalls& calls)
{
    const FileReplaceCalls previous = g_calls;
    g_calls = calls;
    return previous;
}

FileReplaceResult WriteFileReplacing(const char* path, const void* data, UINT size)
{
    const DWORD dwExisting = ::GetFileAttributesA(path);
    // A folder of that name is nothing a file may replace.
    if (dwExisting != INVALID_FILE_ATTRIBUTES && (dwExisting & FILE_ATTRIBUTE_DIRECTORY))
        return FileReplaceResult::CannotCreate;

    // Beside the chosen file, so that taking its place is a rename within one folder.
    const CString folder = FolderOf(path);
    if (TooLongForATemporaryName(folder)) return WriteFileDirectly(path, data, size);
    char szTemp[MAX_PATH] = {};
    if (!g_calls.GetTempFileNameA(folder, "QXC", 0, szTemp)) return FileReplaceResult::CannotCreate;

    CFile file;
    if (!file.Open(szTemp, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) {
        g_calls.DeleteFileA(szTemp);
        return FileReplaceResult::CannotCreate;
    }
    // On the disk before it replaces anything, so no crash can leave an empty file in its place.
    const BOOL bWritten = file.Write(data, size) && ::FlushFileBuffers(file.m_hFile);
    file.Close();
    if (!bWritten) {
        g_calls.DeleteFileA(szTemp);
        return FileReplaceResult::CannotWrite;
    }
    const BOOL bPlaced = dwExisting != INVALID_FILE_ATTRIBUTES
                             ? ReplaceExisting(szTemp, path, dwExisting)
                             : g_calls.MoveFileExA(szTemp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!bPlaced) {
        g_calls.DeleteFileA(szTemp);
        return FileReplaceResult::CannotCreate;
    }
    return FileReplaceResult::Written;
}
