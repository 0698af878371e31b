// The burn tool's INI writes as a file system may answer them: a key's writes
// fail, or report success without writing anything (a cache that never
// reaches the disk). Set for one scope; every other write goes to the file.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstring>

#include "burntool/BurnSettings.h"

class CScopedProfileWrites {
public:
    // pszFailKey: writes of this key fail; pszLostKey: they report success
    // and write nothing. Null: none.
    CScopedProfileWrites(const char* pszFailKey, const char* pszLostKey)
    {
        s_pszFailKey = pszFailKey;
        s_pszLostKey = pszLostKey;
        s_nWrites = 0;
        m_previous = SetProfileWriteFunc(&CScopedProfileWrites::Write);
    }
    ~CScopedProfileWrites()
    {
        SetProfileWriteFunc(m_previous);
        s_pszFailKey = s_pszLostKey = nullptr;
    }
    CScopedProfileWrites(const CScopedProfileWrites&) = delete;
    CScopedProfileWrites& operator=(const CScopedProfileWrites&) = delete;

    // Writes asked for since the guard was set.
    static int Writes() { return s_nWrites.load(); }

private:
    static BOOL WINAPI Write(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file)
    {
        ++s_nWrites;
        const char* pszFail = s_pszFailKey.load();
        const char* pszLost = s_pszLostKey.load();
        if (pszFail && key && std::strcmp(key, pszFail) == 0) return FALSE;
        if (pszLost && key && std::strcmp(key, pszLost) == 0) return TRUE;
        return ::WritePrivateProfileStringA(section, key, value, file);
    }

    static inline std::atomic<const char*> s_pszFailKey{nullptr};
    static inline std::atomic<const char*> s_pszLostKey{nullptr};
    static inline std::atomic<int> s_nWrites{0};
    ProfileWriteFunc m_previous = nullptr;
};
