// CFileFind: whether files matching a name or pattern exist.
#pragma once

#include <windows.h>

class CFileFind {
public:
    CFileFind() = default;
    ~CFileFind();
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;

    // TRUE when at least one file matches; pstrName null means "*.*".
    BOOL FindFile(const char* pstrName = nullptr, DWORD dwUnused = 0);
    void Close();

private:
    HANDLE m_hFind = INVALID_HANDLE_VALUE;
};
