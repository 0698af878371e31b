/*
 * Implements CString's out-of-line members over a std::string of code-page text. The substring
 * helpers clamp out-of-range positions to an empty or a whole result. The searches accept a match
 * only at a character start, so a trail byte of a double-byte character is never taken for the
 * sought byte. Formatting sizes its buffer with a first vsnprintf pass, and LoadString doubles its
 * buffer until the text fits.
 */
#include "mfclite/CString.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

// A count past the end returns the whole text, because substr clamps it: "abc".Left(5) gives
// "abc".
CString CString::Left(int count) const
{
    if (count <= 0) return CString();
    return CString(m_str.substr(0, static_cast<size_t>(count)));
}

CString CString::Mid(int first) const
{
    if (first < 0) first = 0;
    if (first >= GetLength()) return CString();
    return CString(m_str.substr(static_cast<size_t>(first)));
}

// "abcdef".Mid(-2, 3) moves first to 0 and gives "abc"; a count running past the end is clamped by
// substr.
CString CString::Mid(int first, int count) const
{
    if (first < 0) first = 0;
    if (count <= 0 || first >= GetLength()) return CString();
    return CString(m_str.substr(static_cast<size_t>(first), static_cast<size_t>(count)));
}

CString CString::Right(int count) const
{
    if (count <= 0) return CString();
    if (count >= GetLength()) return *this;
    // "abcde".Right(2) takes substr(3), which is "de".
    return CString(m_str.substr(m_str.size() - static_cast<size_t>(count)));
}

namespace {

// Whether the byte at i starts a character of the system code page. On the
// double-byte code pages (932, 936, 949, 950) a character's second byte may be
// any of 0x40 to 0xFE, "\" and "|" among them, so a search must look at
// character starts only or it finds a separator inside a character.
std::vector<bool> CharacterStarts(const std::string& text)
{
    std::vector<bool> starts(text.size(), false);
    for (size_t i = 0; i < text.size(); ++i) {
        starts[i] = true;
        // The trail byte stays false; a lead byte in the last position is still counted as a
        // start.
        if (::IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size()) ++i;
    }
    return starts;
}

} // namespace

int CString::Find(char ch, int start) const
{
    const char sub[2] = {ch, '\0'};
    // A NUL ch would leave sub empty, which the string overload matches at start, so -1 is
    // returned instead.
    return ch ? Find(sub, start) : -1;
}

int CString::Find(const char* sub, int start) const
{
    // start may equal the length, so an empty sub is found at the end.
    if (!sub || start < 0 || start > GetLength()) return -1;
    const std::vector<bool> starts = CharacterStarts(m_str);
    for (size_t pos = m_str.find(sub, static_cast<size_t>(start)); pos != std::string::npos;
         pos = m_str.find(sub, pos + 1)) {
        // pos equals the size only for an empty sub, where starts has no entry.
        if (pos == m_str.size() || starts[pos]) return static_cast<int>(pos);
    }
    return -1;
}

int CString::ReverseFind(char ch) const
{
    const std::vector<bool> starts = CharacterStarts(m_str);
    for (size_t pos = m_str.size(); pos-- > 0;) {
        if (m_str[pos] == ch && starts[pos]) return static_cast<int>(pos);
    }
    return -1;
}

CString& CString::MakeUpper()
{
    // The cast keeps bytes above 0x7F in the range toupper accepts.
    for (char& c : m_str) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return *this;
}

CString& CString::MakeLower()
{
    for (char& c : m_str) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return *this;
}

CString& CString::Trim()
{
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    size_t b = 0, e = m_str.size();
    while (b < e && blank(m_str[b])) ++b;
    while (e > b && blank(m_str[e - 1])) --e;
    // An all-blank text leaves b equal to e, which yields an empty string.
    m_str = m_str.substr(b, e - b);
    return *this;
}

void CString::FormatRaw(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args)
{
    va_list copy;
    // The sizing pass uses up its va_list, so it works on a copy and the second pass uses args.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) {
        m_str.clear();
        return;
    }
    // The extra byte holds the terminator that vsnprintf writes.
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    m_str.assign(buf.data(), static_cast<size_t>(n));
}

char* CString::GetBuffer(int minLength)
{
    // Never shrinks the text: GetBuffer(0) keeps the current contents.
    size_t want = static_cast<size_t>(std::max(minLength, GetLength()));
    m_str.resize(want);
    return &m_str[0];
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0) newLength = static_cast<int>(std::strlen(m_str.c_str()));
    // Clamping to the current size means ReleaseBuffer can only cut the text, never grow it.
    m_str.resize(static_cast<size_t>(std::min<size_t>(static_cast<size_t>(newLength), m_str.size())));
}

BOOL CString::LoadString(UINT nID)
{
    // LoadStringA reports a cut text as a full buffer; grow until it fits.
    std::vector<char> buf(256);
    for (;;) {
        int n = ::LoadStringA(::GetModuleHandleA(nullptr), nID, buf.data(), static_cast<int>(buf.size()));
        if (n <= 0) {
            m_str.clear();
            return FALSE;
        }
        // A result of size minus 1 may be a cut text. The buffer doubles from 256 and stops at
        // 65536, keeping whatever fits.
        if (static_cast<size_t>(n) < buf.size() - 1 || buf.size() >= 65536) {
            m_str.assign(buf.data(), static_cast<size_t>(n));
            return TRUE;
        }
        buf.resize(buf.size() * 2);
    }
}
