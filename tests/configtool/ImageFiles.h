// Real ".bin" files for the EEPROM command tests: a folder of its own for
// every test, removed with whatever the test left in it.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/common/CodePage.h"

class CTempFolder {
public:
    CTempFolder()
    {
        static int s_nFolder = 0;
        char szTemp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, szTemp);
        char szFolder[MAX_PATH] = {};
        // Named outside ASCII, where the code page has a double-byte character ending in "\\" in it.
        std::snprintf(szFolder, sizeof(szFolder), "%sqxconfig_eeprom_%s_%lu_%d\\", szTemp, NonAsciiWord().c_str(),
                      static_cast<unsigned long>(::GetCurrentProcessId()), ++s_nFolder);
        m_strFolder = szFolder;
        m_bCreated = ::CreateDirectoryA(m_strFolder.c_str(), nullptr) != FALSE;
    }
    ~CTempFolder()
    {
        for (const std::string& name : Files()) {
            ::DeleteFileA(Path(name).c_str());
        }
        ::RemoveDirectoryA(m_strFolder.c_str());
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    bool Created() const { return m_bCreated; }
    std::string Path(const std::string& name) const { return m_strFolder + name; }

    // The names of the files in the folder, in the order the folder lists them.
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA data;
        HANDLE hFind = ::FindFirstFileA(Path("*").c_str(), &data);
        if (hFind == INVALID_HANDLE_VALUE) return names;
        do {
            if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
        } while (::FindNextFileA(hFind, &data));
        ::FindClose(hFind);
        return names;
    }

private:
    std::string m_strFolder;
    bool m_bCreated = false;
};

inline bool FileExists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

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

inline bool WriteFileBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    ::CloseHandle(h);
    return ok && written == bytes.size();
}
