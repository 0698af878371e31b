// The code page for 8-bit programs that a test program runs under, and names
// that show what it does to paths. On the double-byte code pages of the tools'
// operators (936, 950, 932) a character may take two bytes whose second is "\"
// (0x5C), so a path searched byte by byte is cut inside a character.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <string>

// The code page the run was started for (QX_CODEPAGE, which the test build sets
// for its runs under other locales); 0 when the run named none.
inline UINT RequestedCodePage()
{
    const char* value = std::getenv("QX_CODEPAGE");
    return value ? static_cast<UINT>(std::strtoul(value, nullptr, 10)) : 0;
}

// text in the running code page; empty when a character has no form there.
inline std::string InCodePage(const wchar_t* text)
{
    BOOL bLost = FALSE;
    const UINT cp = ::GetACP();
    const bool canTell = cp != CP_UTF8 && cp != CP_UTF7;
    const int n = ::WideCharToMultiByte(cp, canTell ? WC_NO_BEST_FIT_CHARS : 0, text, -1, nullptr, 0, nullptr,
                                        canTell ? &bLost : nullptr);
    if (n <= 1 || bLost) return std::string();
    std::string narrow(static_cast<size_t>(n), '\0');
    ::WideCharToMultiByte(cp, canTell ? WC_NO_BEST_FIT_CHARS : 0, text, -1, &narrow[0], n, nullptr, nullptr);
    narrow.resize(static_cast<size_t>(n - 1));
    return narrow;
}

// A word outside ASCII for file and folder names. On each double-byte code
// page of the tools' operators every character of it ends in the byte "\":
// 936 "乗嘰擻" (81 5C, 87 5C, 94 5C), 950 "功許" (A5 5C, B3 5C), 932 "表ソ"
// (95 5C, 83 5C). "Übersicht" on the Western code pages; empty on any other.
inline std::string NonAsciiWord()
{
    switch (::GetACP()) {
    case 936: return InCodePage(L"\u4E57\u5630\u64FB");
    case 950: return InCodePage(L"\u529F\u8A31");
    case 932: return InCodePage(L"\u8868\u30BD");
    default: return InCodePage(L"\u00DCbersicht");
    }
}

// TRUE on the code pages where a character may take two bytes.
inline bool IsDoubleByteCodePage()
{
    CPINFO info = {};
    return ::GetCPInfo(CP_ACP, &info) && info.MaxCharSize == 2;
}

// A name of count characters made of NonAsciiWord(), repeated and cut
// character by character: on a double-byte code page it takes about twice
// as many bytes as characters.
inline std::string NonAsciiName(int count)
{
    const std::string word = NonAsciiWord();
    std::string name;
    for (int n = 0; n < count && !word.empty();) {
        for (const char* p = word.c_str(); *p && n < count; ++n) {
            const char* next = ::CharNextA(p);
            name.append(p, next);
            p = next;
        }
    }
    return name;
}

// TRUE when text, read in the running code page, holds a character whose
// second byte is "\".
inline bool HasTrailBackslash(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        if (::IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size()) {
            if (text[++i] == '\\') return true;
        }
    }
    return false;
}
