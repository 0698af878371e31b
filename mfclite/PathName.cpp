/*
 * Splits and measures 8-bit paths in the ANSI code page and finds the program's own path and name.
 * FileNameStart steps by character, so a trail byte of a double-byte character is not taken for a
 * separator, and FitsMaxPath counts characters as MAX_PATH does.
 */
#include "mfclite/PathName.h"

#include <cwchar>
#include <vector>

int FileNameStart(LPCSTR path)
{
    LPCSTR start = path;
    for (LPCSTR p = path; *p; p = ::CharNextA(p)) {
        if (*p == '\\' || *p == '/') start = p + 1;
    }
    return static_cast<int>(start - path);
}

BOOL FitsMaxPath(LPCSTR path)
{
    const int characters = ::MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    // The count includes the terminator: a path that becomes 260 wide characters with it passes,
    // and one of 261 fails.
    return characters > 0 && characters <= MAX_PATH;
}

const char kProgramPathTooLong[] =
    "The path of this program is too long to be read. \r\n\r\n Please move the program into a folder with a shorter path.";

BOOL GetProgramPath(CString& strPath, ModuleFileNameFunc pfnGet)
{
    strPath.Empty();
    char szPath[MAX_PATH_BYTES + 1] = {};
    const DWORD length = pfnGet(nullptr, szPath, MAX_PATH_BYTES);
    // A length that reaches the buffer may have been cut short, so it is refused together with any
    // path over MAX_PATH characters.
    if (length == 0 || length + 1 >= static_cast<DWORD>(MAX_PATH_BYTES) || !FitsMaxPath(szPath))
        return FALSE;
    strPath = szPath;
    return TRUE;
}

CString GetProgramName()
{
    // Room for the longest path Windows knows (32,767 characters).
    std::vector<WCHAR> path(32768);
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A length equal to the buffer size means the name was cut short.
    if (length == 0 || length >= path.size())
        return CString();
    const WCHAR* name = path.data();
    for (const WCHAR* p = path.data(); *p; ++p) {
        if (*p == L'\\' || *p == L'/') name = p + 1;
    }
    // Drops everything from the last dot on; a name without a dot is kept whole.
    const WCHAR* dot = std::wcsrchr(name, L'.');
    const int chars = static_cast<int>(dot ? dot - name : std::wcslen(name));
    const int bytes = ::WideCharToMultiByte(CP_ACP, 0, name, chars, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return CString();
    std::vector<char> text(static_cast<size_t>(bytes));
    ::WideCharToMultiByte(CP_ACP, 0, name, chars, text.data(), bytes, nullptr, nullptr);
    return CString(text.data(), bytes);
}
