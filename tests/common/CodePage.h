// The code page for 8-bit programs that a test program runs under, and names
// that show what it does to paths. On the double-byte code pages of the tools'
// operators (950, 932) a character may take two bytes whose second is "\"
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

// A word outside ASCII for file and folder names: "功能" where the code page
// has it (its second character ends in the byte "\" on 950 and on 932),
// "Übersicht" on the Western code pages; empty on any other code page.
inline std::string NonAsciiWord()
{
    std::string word = InCodePage(L"\u529F\u80FD");
    if (word.empty()) word = InCodePage(L"\u00DCbersicht");
    return word;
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
