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
