#include "mfclite/PathName.h"

int FileNameStart(LPCSTR path)
{
    LPCSTR start = path;
    for (LPCSTR p = path; *p; p = ::CharNextA(p)) {
        if (*p == '\\' || *p == '/') start = p + 1;
    }
    return static_cast<int>(start - path);
}
