/*
 * Folds up to eight characters into an unsigned accumulator, left digit first, with DigitValue
 * giving each digit's value.
 */
#include "device/HexToInt.h"

namespace {

unsigned DigitValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return static_cast<unsigned>(ch - '0');
    if (ch >= 'A' && ch <= 'F')
        return static_cast<unsigned>(ch - 'A' + 10);
    if (ch >= 'a' && ch <= 'f')
        return static_cast<unsigned>(ch - 'a' + 10);
    return 0;
}

}  // namespace

int HexToInt(const char* text)
{
    if (!text)
        return 0;
    unsigned value = 0;
    // Eight digits fill 32 bits exactly, so the accumulator never wraps: "FFFFFFFF" reaches
    // 0xFFFFFFFF before the cast.
    for (int i = 0; i < 8 && text[i] != '\0'; ++i)
        value = value * 16 + DigitValue(text[i]);
    return static_cast<int>(value);
}
