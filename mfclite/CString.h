// 8-bit text in the system code page, with the members the tools use.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <string>
#include <type_traits>

class CString {
public:
    CString() = default;
    CString(const char* text) : m_str(text ? text : "") {}
    CString(const char* text, int length) : m_str(text ? std::string(text, length > 0 ? length : 0) : std::string()) {}
    CString(const std::string& text) : m_str(text) {}
    CString(char ch, int repeat = 1) : m_str(repeat > 0 ? repeat : 0, ch) {}

    int GetLength() const { return static_cast<int>(m_str.size()); }
    bool IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    const char* GetString() const { return m_str.c_str(); }
    operator const char*() const { return m_str.c_str(); }
    const std::string& str() const { return m_str; }

    char GetAt(int i) const { return m_str[static_cast<size_t>(i)]; }
    char operator[](int i) const { return GetAt(i); }
    void SetAt(int i, char ch) { m_str[static_cast<size_t>(i)] = ch; }

    CString& operator=(const char* text) { m_str = text ? text : ""; return *this; }
    CString& operator+=(const CString& other) { m_str += other.m_str; return *this; }
    CString& operator+=(const char* text) { if (text) m_str += text; return *this; }
    CString& operator+=(char ch) { m_str += ch; return *this; }
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_str + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_str); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char* b) { return a.m_str == (b ? b : ""); }
    friend bool operator==(const char* a, const CString& b) { return b == a; }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, const char* b) { return !(a == b); }
    friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }

    int Compare(const char* text) const { return m_str.compare(text ? text : ""); }
    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;
    int Find(char ch, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char ch) const;
    CString& MakeUpper();
    CString& MakeLower();
    CString& Trim();

    // The string-table entry of the program's resources; FALSE (and empty) when missing.
    BOOL LoadString(UINT nID);

    // printf-style formatting, replacing the text. A CString argument is
    // passed as its text, so "%s" takes CString and char arrays alike.
    template <typename... Args>
    void Format(const char* format, const Args&... args)
    {
        FormatRaw(format, FormatArg(args)...);
    }
    void FormatV(const char* format, va_list args);

    // Direct access for APIs that fill a char buffer: GetBuffer(n) gives room for
    // n characters and a terminator; ReleaseBuffer(-1) takes the text up to the terminator.
    char* GetBuffer(int minLength);
    void ReleaseBuffer(int newLength = -1);

private:
    void FormatRaw(const char* format, ...);
    static const char* FormatArg(const CString& text) { return text.GetString(); }
    template <typename T>
    static std::decay_t<const T&> FormatArg(const T& value)
    {
        static_assert(std::is_trivially_copyable<std::decay_t<const T&>>::value,
                      "only plain values, C strings and CString can be formatted");
        return value;
    }

    std::string m_str;
};
