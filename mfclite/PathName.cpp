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
