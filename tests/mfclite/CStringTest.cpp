#include <gtest/gtest.h>

#include "mfclite/CString.h"
#include "tests/common/CodePage.h"

TEST(CString, FormatAndSlices)
{
    CString s;
    s.Format("%04X", 0x1e5);
    EXPECT_STREQ("01E5", s);
    EXPECT_EQ(CString("01"), s.Left(2));
    EXPECT_EQ(CString("E5"), s.Mid(2));
    EXPECT_EQ(CString(""), s.Mid(9));
    EXPECT_EQ(CString("0x") + s, CString("0x01E5"));
}

TEST(CString, BufferRoundTrip)
{
    CString s;
    char* p = s.GetBuffer(10);
    strcpy(p, "abc");
    s.ReleaseBuffer();
    EXPECT_EQ(3, s.GetLength());
    EXPECT_STREQ("abc", s);
}

TEST(CString, FormatTakesCStringArgumentsAsText)
{
    const char title[260] = "QX";
    CString start("0099");
    CString s;
    s.Format("%s%s", title, start);
    EXPECT_STREQ("QX0099", s);
    s.Format("0x%s %d %c %.1f", CString("0BDA"), -3, 'z', 1.5f);
    EXPECT_STREQ("0x0BDA -3 z 1.5", s);
}

TEST(CString, LoadStringReadsTheStringTable)
{
    CString s("old");
    EXPECT_TRUE(s.LoadString(210));
    EXPECT_STREQ("Second Tab", s);
    EXPECT_FALSE(s.LoadString(9999));
    EXPECT_TRUE(s.IsEmpty());
}

// A run started for a code page must really be on it, and able to make files
// whose names lie outside ASCII; else every code-page test here shows nothing.
TEST(CodePageRun, RunsOnTheCodePageItWasStartedForWithItsFileNames)
{
    const UINT requested = RequestedCodePage();
    if (requested != 0) {
        EXPECT_EQ(requested, ::GetACP());
    }
    const std::string word = NonAsciiWord();
    ASSERT_FALSE(word.empty()) << "no test name for code page " << ::GetACP();
    if (IsDoubleByteCodePage()) {
        // Every character of it ends in the byte "\\".
        for (const char* p = word.c_str(); *p; p = ::CharNextA(p)) {
            EXPECT_EQ(2, ::CharNextA(p) - p) << word;
            EXPECT_EQ('\\', p[1]) << word;
        }
    }

    char szTemp[MAX_PATH] = {};
    ASSERT_NE(0u, ::GetTempPathA(MAX_PATH, szTemp));
    const std::string folder = std::string(szTemp) + word + "_" + std::to_string(::GetCurrentProcessId());
    ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr)) << "error " << ::GetLastError();
    WIN32_FIND_DATAA found = {};
    HANDLE hFind = ::FindFirstFileA(folder.c_str(), &found);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFind);
    ::FindClose(hFind);
    EXPECT_EQ(word + "_" + std::to_string(::GetCurrentProcessId()), found.cFileName);
    EXPECT_TRUE(::RemoveDirectoryA(folder.c_str()));
}

// On the double-byte code pages a "\" or "|" byte may end a character; only
// one that starts a character is found.
TEST(CString, SearchesFindOnlyWholeCharacters)
{
    const std::string word = NonAsciiWord();
    ASSERT_FALSE(word.empty());
    const CString path = CString("C:\\data\\") + word.c_str() + "\\" + word.c_str() + ".bin";
    const int lastSlash = 8 + static_cast<int>(word.size());
    EXPECT_EQ(lastSlash, path.ReverseFind('\\'));
    EXPECT_EQ(word.c_str(), path.Mid(lastSlash + 1).Left(static_cast<int>(word.size())));
    EXPECT_EQ(2, path.Find('\\'));
    EXPECT_EQ(lastSlash, path.Find('\\', 8));
    EXPECT_EQ(lastSlash, path.Find("\\", 8));
    EXPECT_EQ(-1, CString(word.c_str()).ReverseFind('\\'));
    EXPECT_EQ(-1, CString(word.c_str()).Find('\\'));

    // 932: "ポ" is 0x83 0x7C, its second byte "|".
    const std::string po = InCodePage(L"\u30DD");
    if (::GetACP() == 932) {
        ASSERT_EQ("\x83\x7C", po);
        EXPECT_EQ(3, (CString(po.c_str()) + "a|b").Find('|'));
    }
}
