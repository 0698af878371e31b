// A folder of a test's own under the temporary folder, removed with
// everything the test left in it, folders inside included. Its name holds a
// word outside ASCII: on the double-byte code pages a character of it ends
// in the byte of "\", so every path inside shows what the code does to such
// paths.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/common/CodePage.h"

// Removes folder (ending in "\") and everything in it.
inline void RemoveFolderTree(const std::string& folder)
{
    WIN32_FIND_DATAA data;
    HANDLE hFind = ::FindFirstFileA((folder + "*").c_str(), &data);
    for (BOOL more = hFind != INVALID_HANDLE_VALUE; more; more = ::FindNextFileA(hFind, &data)) {
        const std::string name = data.cFileName;
        if (name == "." || name == "..") continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            RemoveFolderTree(folder + name + "\\");
        } else {
            ::SetFileAttributesA((folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
            ::DeleteFileA((folder + name).c_str());
        }
    }
    if (hFind != INVALID_HANDLE_VALUE) ::FindClose(hFind);
    ::RemoveDirectoryA(folder.c_str());
}

class CTempFolder {
public:
    // Named for what uses it (prefix), the process and a count of its own.
    explicit CTempFolder(const std::string& prefix)
    {
        static int s_nFolder = 0;
        char szTemp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, szTemp);
        m_strFolder = std::string(szTemp) + prefix + "_" + NonAsciiWord() + "_" +
                      std::to_string(::GetCurrentProcessId()) + "_" + std::to_string(++s_nFolder) + "\\";
        m_bCreated = ::CreateDirectoryA(m_strFolder.c_str(), nullptr) != FALSE;
    }
    ~CTempFolder() { RemoveFolderTree(m_strFolder); }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    bool Created() const { return m_bCreated; }
    // The folder, ending in "\".
    const std::string& Folder() const { return m_strFolder; }
    std::string Path(const std::string& name) const { return m_strFolder + name; }

    // Makes each folder of relative (names each ending in "\") that is not
    // there yet; false when one cannot be made.
    bool MakeFolders(const std::string& relative) const
    {
        for (const char* p = relative.c_str(); *p; p = ::CharNextA(p)) {
            if (*p != '\\') continue;
            const std::string folder = m_strFolder + relative.substr(0, static_cast<size_t>(p - relative.c_str()) + 1);
            if (!::CreateDirectoryA(folder.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
                return false;
        }
        return true;
    }

    // The names of the files in the folder, in the order the folder lists them.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA data;
        HANDLE hFind = ::FindFirstFileA(Path("*").c_str(), &data);
        for (BOOL more = hFind != INVALID_HANDLE_VALUE; more; more = ::FindNextFileA(hFind, &data)) {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
        }
        if (hFind != INVALID_HANDLE_VALUE) ::FindClose(hFind);
        return names;
    }

private:
    std::string m_strFolder;
    bool m_bCreated = false;
};

// The file dialogs make the chosen file's folder the current one, which keeps
// it from being removed: the current folder is set back when this goes,
// which must be before any CTempFolder the dialogs went into.
class CCurrentFolderKept {
public:
    CCurrentFolderKept() { ::GetCurrentDirectoryA(MAX_PATH, m_szFolder); }
    ~CCurrentFolderKept() { ::SetCurrentDirectoryA(m_szFolder); }
    CCurrentFolderKept(const CCurrentFolderKept&) = delete;
    CCurrentFolderKept& operator=(const CCurrentFolderKept&) = delete;

private:
    char m_szFolder[MAX_PATH] = {};
};
