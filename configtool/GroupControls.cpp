// CDemoApp::EnableGroupControls lives apart from the application object so
// that the pages, which call it, link without the program's theApp.
#include "configtool/DemoApp.h"

namespace {

// The window's class name in upper case; empty when it cannot be read.
CString UpperClassName(HWND hWnd)
{
    char name[256] = {};
    if (::GetClassNameA(hWnd, name, static_cast<int>(sizeof(name))) <= 0) return CString();
    CString upper(name);
    upper.MakeUpper();
    return upper;
}

} // namespace

void CDemoApp::EnableGroupControls(HWND hGroup, BOOL bEnable)
{
    if (!hGroup) return;

    const CString groupClass = UpperClassName(hGroup);
    const LONG_PTR style = ::GetWindowLongPtrA(hGroup, GWL_STYLE);
    RECT rcGroup;
    if (!::GetWindowRect(hGroup, &rcGroup)) return;
    if ((style & BS_GROUPBOX) != BS_GROUPBOX || groupClass != "BUTTON" || !::IsWindow(hGroup)) return;

    // The group box is one of its parent's children, so it changes too.
    for (HWND hChild = ::GetWindow(::GetParent(hGroup), GW_CHILD); hChild; hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        RECT rcChild;
        RECT rcOverlap;
        if (!::GetWindowRect(hChild, &rcChild) || !::IntersectRect(&rcOverlap, &rcChild, &rcGroup)) continue;
        if (UpperClassName(hChild) != "STATIC") ::EnableWindow(hChild, bEnable);
    }
}
