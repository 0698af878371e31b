#include "burntool/BurnDeviceIdentity.h"

#include <cwchar>
#include <cwctype>

namespace {

// "\\?\" in a path Windows hands out, "\??\" in the attach form.
constexpr size_t kPrefixChars = 4;

} // namespace

void DeviceIdentityOf(LPCWSTR path, WCHAR (&identity)[BURN_DEVICE_PATH_CHARS])
{
    identity[0] = 0;
    if (std::wcslen(path) <= kPrefixChars) return;
    const WCHAR* start = path + kPrefixChars;
    const WCHAR* end = std::wcsstr(start, L"#{");
    size_t length = end ? static_cast<size_t>(end - start) : std::wcslen(start);
    // Without "#{" the whole rest is kept, cut if needed to leave room for the terminator.
    if (length >= BURN_DEVICE_PATH_CHARS) length = BURN_DEVICE_PATH_CHARS - 1;
    for (size_t i = 0; i < length; ++i) identity[i] = static_cast<WCHAR>(std::towupper(start[i]));
    identity[length] = 0;
}
