// Where a path's file name begins, on whatever code page the run has: a
// character whose second byte is "\" (on 936, 950 and 932) is part of a name.
#include "mfclite/PathName.h"

#include "tests/common/CodePage.h"

#include <gtest/gtest.h>

#include <string>

TEST(PathName, FileNameBeginsAfterTheLastWholeSeparator)
{
    const std::string word = NonAsciiWord();
    ASSERT_FALSE(word.empty());
    const int n = static_cast<int>(word.size());
    const struct {
        std::string path;
        int expected;
    } cases[] = {
        {word + ".bin", 0},
        {"C:\\data\\" + word + ".bin", 8},
        {"C:\\data\\" + word + "\\" + word + ".bin", 9 + n},
        {"C:/data/" + word + "/" + word, 9 + n},
        {"C:\\" + word, 3},
        {"C:\\data\\", 8},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.expected, FileNameStart(c.path.c_str())) << c.path;
}
