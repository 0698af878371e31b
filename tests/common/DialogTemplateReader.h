// Reads a dialog template (DLGTEMPLATEEX, as the resource compiler writes
// DIALOGEX) of the program's resources item by item, so a test can hold every
// control's id, class, rectangle, style and caption against what it must be.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct CTemplateRect {
    short x = 0, y = 0, cx = 0, cy = 0;
    bool operator==(const CTemplateRect& o) const { return x == o.x && y == o.y && cx == o.cx && cy == o.cy; }
};

struct CTemplateItem {
    int nID = 0;
    std::wstring className;  // the predefined classes by name ("Button", "Edit", ...)
    CTemplateRect rect;
    DWORD style = 0, exStyle = 0;
    std::wstring caption;    // a resource ordinal (an icon) reads as "#" and its number
};

struct CTemplateInfo {
    DWORD style = 0, exStyle = 0;
    CTemplateRect rect;
    std::wstring caption;
    WORD pointSize = 0;
    std::wstring typeface;
    std::vector<CTemplateItem> items;
};

namespace template_reader {

inline const WORD* ReadSzOrOrd(const WORD* p, std::wstring& text, bool classOrdinal = false)
{
    static const wchar_t* const kClasses[] = {L"Button", L"Edit", L"Static", L"ListBox", L"ScrollBar", L"ComboBox"};
    if (*p == 0xFFFF) {
        const WORD ordinal = p[1];
        if (classOrdinal && ordinal >= 0x80 && ordinal <= 0x85) text = kClasses[ordinal - 0x80];
        else text = L"#" + std::to_wstring(ordinal);
        return p + 2;
    }
    text = reinterpret_cast<const wchar_t*>(p);
    return p + text.size() + 1;
}

inline const BYTE* AlignDword(const void* p)
{
    return reinterpret_cast<const BYTE*>((reinterpret_cast<ULONG_PTR>(p) + 3) & ~static_cast<ULONG_PTR>(3));
}

inline CTemplateRect ReadRect(const BYTE* p)
{
    const short* s = reinterpret_cast<const short*>(p);
    return CTemplateRect{s[0], s[1], s[2], s[3]};
}

} // namespace template_reader

// FALSE when the program has no such template or it is not in the extended form.
inline bool ReadDialogTemplate(UINT nID, CTemplateInfo& info)
{
    using namespace template_reader;
    HRSRC hRes = ::FindResourceA(nullptr, MAKEINTRESOURCEA(nID), reinterpret_cast<LPCSTR>(RT_DIALOG));
    if (!hRes) return false;
    const BYTE* p = static_cast<const BYTE*>(::LockResource(::LoadResource(nullptr, hRes)));
    if (!p || reinterpret_cast<const WORD*>(p)[1] != 0xFFFF) return false;
    info = CTemplateInfo();
    info.exStyle = *reinterpret_cast<const DWORD*>(p + 8);
    info.style = *reinterpret_cast<const DWORD*>(p + 12);
    const WORD nItems = *reinterpret_cast<const WORD*>(p + 16);
    info.rect = ReadRect(p + 18);
    std::wstring menu, windowClass;
    const WORD* w = ReadSzOrOrd(reinterpret_cast<const WORD*>(p + 26), menu);
    w = ReadSzOrOrd(w, windowClass);
    w = ReadSzOrOrd(w, info.caption);
    if (info.style & DS_SETFONT) {
        info.pointSize = w[0];
        w = ReadSzOrOrd(w + 3, info.typeface);  // after weight, italic and charset
    }
    const BYTE* item = AlignDword(w);
    for (WORD i = 0; i < nItems; ++i) {
        CTemplateItem c;
        c.exStyle = *reinterpret_cast<const DWORD*>(item + 4);
        c.style = *reinterpret_cast<const DWORD*>(item + 8);
        c.rect = ReadRect(item + 12);
        c.nID = *reinterpret_cast<const int*>(item + 20);
        w = ReadSzOrOrd(reinterpret_cast<const WORD*>(item + 24), c.className, true);
        w = ReadSzOrOrd(w, c.caption);
        const WORD cbExtra = *w++;
        item = AlignDword(reinterpret_cast<const BYTE*>(w) + cbExtra);
        info.items.push_back(c);
    }
    return true;
}
