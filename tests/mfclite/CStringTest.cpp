#include <gtest/gtest.h>

#include "mfclite/CString.h"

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
