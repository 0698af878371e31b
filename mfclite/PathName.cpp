#include "mfclite/PathName.h"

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
    return characters > 0 && characters <= MAX_PATH;
}

const char kProgramPathTooLong[] =
    "The path of this program is too long to be read. \r\n\r\n Please move the program into a folder with a shorter path.";

BOOL GetProgramPath(CString& strPath, ModuleFileNameFunc pfnGet)
{
    strPath.Empty();
    char szPath[MAX_PATH_BYTES + 1] = {};
    const DWORD length = pfnGet(nullptr, szPath, MAX_PATH_BYTES);
    if (length == 0 || length + 1 >= static_cast<DWORD>(MAX_PATH_BYTES) || !FitsMaxPath(szPath))
        return FALSE;
    strPath = szPath;
    return TRUE;
}
