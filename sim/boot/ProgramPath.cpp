/*
 * Returns the running program's full path with the extension of its file name removed.
 */
#include "sim/boot/ProgramPath.h"

#include <windows.h>

namespace sim {
namespace boot {

std::wstring ProgramPathWithoutExtension()
{
    wchar_t path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return std::wstring();
    std::wstring result(path, length);
    const size_t dot = result.find_last_of(L'.');
    const size_t slash = result.find_last_of(L"\\/");
    // A dot before the last slash belongs to a folder name, so C:\a.b\tool is kept whole.
    if (dot != std::wstring::npos && (slash == std::wstring::npos || dot > slash))
        result.erase(dot);
    return result;
}

}  // namespace boot
}  // namespace sim
