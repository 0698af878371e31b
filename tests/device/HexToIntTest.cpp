#include <gtest/gtest.h>

#include "device/HexToInt.h"

namespace {

struct HexCase {
    const char* text;
    int expected;
};

TEST(HexToInt, ConvertsByPositionCountingOtherCharactersAsZero)
{
    const HexCase cases[] = {
        {"12", 0x12},
        {"1 2", 0x102},         // a blank is a zero digit in its place
        {"0x1E", 0x001E},       // "X" counts as zero
        {"1e5a", 0x1E5A},       // lower case
        {"AbCdEf", 0xABCDEF},
        {"", 0},
        {"G", 0},
        {"12345678", 0x12345678},
        {"123456789A", 0x12345678},  // only the first eight characters count
        {"FFFFFFFF", -1},            // all 32 bits
        {"0000000F", 0xF},
    };
    for (const HexCase& c : cases)
        EXPECT_EQ(c.expected, HexToInt(c.text)) << "text \"" << c.text << "\"";
}

TEST(HexToInt, NullTextIsZero)
{
    EXPECT_EQ(0, HexToInt(nullptr));
}

}  // namespace
