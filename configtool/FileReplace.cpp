#include "configtool/FileReplace.h"

#include "mfclite/File.h"

#include <string>

namespace {

// The folder part of path with its trailing separator; "." for a bare name.
std::string FolderOf(const std::string& path)
{
    const size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string(".") : path.substr(0, cut + 1);
}

} // namespace

FileReplaceResult WriteFileReplacing(const char* path, const void* data, UINT size)
{
    // Beside the chosen file, so that taking its place is a rename within one folder.
    char szTemp[MAX_PATH] = {};
    if (!::GetTempFileNameA(FolderOf(path).c_str(), "QXC", 0, szTemp)) return FileReplaceResult::CannotCreate;

    CFile file;
    if (!file.Open(szTemp, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) {
        ::DeleteFileA(szTemp);
        return FileReplaceResult::CannotCreate;
    }
    // On the disk before it replaces anything, so no crash can leave an empty file in its place.
    const BOOL bWritten = file.Write(data, size) && ::FlushFileBuffers(file.m_hFile);
    file.Close();
    if (!bWritten) {
        ::DeleteFileA(szTemp);
        return FileReplaceResult::CannotWrite;
    }
    if (!::MoveFileExA(szTemp, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileA(szTemp);
        return FileReplaceResult::CannotCreate;
    }
    return FileReplaceResult::Written;
}
