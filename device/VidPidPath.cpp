/*
 * Reads the VID and PID out of an interface path, compares them with requested values, and cuts a
 * device identity out of a path. ParseVidPidFromPath upper-cases a bounded copy and hands it to
 * ParseTag, and PathMatchesVidPid builds on it by presetting both outputs to 0xFFFF.
 */
#include "device/VidPidPath.h"

#include <cwchar>
#include <cwctype>

namespace {

// The four characters after the tag, as far as they are hex digits.
void ParseTag(const WCHAR* upperPath, const WCHAR* tag, WORD& value)
{
    const WCHAR* found = wcsstr(upperPath, tag);
    // Needs the tag plus four characters after it: a path ending in "VID_1E5" leaves the output as
    // it was.
    if (found == nullptr || wcslen(found) < 8)
        return;
    // The zeroed fifth element ends the four copied characters, so wcstol reads no further.
    WCHAR digits[5] = {};
    wmemcpy(digits, found + 4, 4);
    value = static_cast<WORD>(wcstol(digits, nullptr, 16) & 0xFFFF);
}

BOOL Matches(WORD wWanted, WORD wFound, BOOL bZeroMatchesAny)
{
    // Without bZeroMatchesAny a wanted 0 must equal the found value like any other.
    return (bZeroMatchesAny && wWanted == 0) || wWanted == wFound;
}

}  // namespace

BOOL ParseVidPidFromPath(LPCWSTR path, WORD& wVid, WORD& wPid)
{
    if (path == nullptr || wcslen(path) > VIDPID_PATH_MAX_CHARS)
        return FALSE;
    WCHAR upper[VIDPID_PATH_MAX_CHARS + 1];
    wcscpy(upper, path);
    // Only the ASCII letters matter for the tags and the digits.
    for (WCHAR* p = upper; *p != 0; ++p) {
        if (*p >= L'a' && *p <= L'z')
            *p = static_cast<WCHAR>(*p - L'a' + L'A');
    }
    ParseTag(upper, L"VID_", wVid);
    ParseTag(upper, L"PID_", wPid);
    return TRUE;
}

BOOL PathMatchesVidPid(LPCWSTR path, WORD wVid, WORD wPid, BOOL bZeroMatchesAny)
{
    // A missing tag leaves 0xFFFF, so a request of 0x1E5A never matches a path without "VID_".
    WORD wPathVid = 0xFFFF;
    WORD wPathPid = 0xFFFF;
    if (!ParseVidPidFromPath(path, wPathVid, wPathPid))
        return FALSE;
    return Matches(wVid, wPathVid, bZeroMatchesAny) && Matches(wPid, wPathPid, bZeroMatchesAny);
}

BOOL IsSameInterfacePath(LPCWSTR first, LPCWSTR second)
{
    return _wcsicmp(first, second) == 0;
}

void DeviceIdentityOf(LPCWSTR path, WCHAR* identity, size_t identityChars)
{
    // "\\?\" in a path Windows hands out, "\??\" in the attach form.
    constexpr size_t kPrefixChars = 4;
    identity[0] = 0;
    if (wcslen(path) <= kPrefixChars) return;
    const WCHAR* start = path + kPrefixChars;
    const WCHAR* end = wcsstr(start, L"#{");
    size_t length = end ? static_cast<size_t>(end - start) : wcslen(start);
    // Keeps room for the terminator; identityChars must be at least 1.
    if (length >= identityChars) length = identityChars - 1;
    for (size_t i = 0; i < length; ++i) identity[i] = static_cast<WCHAR>(towupper(start[i]));
    identity[length] = 0;
}
