// Where a path's file name begins, on whatever code page the run has: a
// character whose second byte is "\" (on 936, 950 and 932) is part of a name.
#include "mfclite/PathName.h"

#include "tests/common/CodePage.h"

#include <gtest/gtest.h>

#include <cstring>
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

// The 8-bit calls take a path of fewer than MAX_PATH characters, however many
// bytes its characters take: one of MAX_PATH - 1 fits, one of MAX_PATH does not.
TEST(PathName, FitsMaxPathCountsCharactersNotBytes)
{
    const std::string nonAscii = NonAsciiName(MAX_PATH);
    ASSERT_FALSE(nonAscii.empty());
    for (const bool bAscii : {true, false}) {
        SCOPED_TRACE(bAscii ? "ASCII" : "outside ASCII");
        // "C:\" and characters, one by one, up to the number asked for.
        const auto pathOf = [&](int characters) {
            std::string path = "C:\\";
            const char* p = nonAscii.c_str();
            for (int n = 3; n < characters; ++n) {
                if (bAscii) {
                    path += 'a';
                } else {
                    const char* next = ::CharNextA(p);
                    path.append(p, next);
                    p = next;
                }
            }
            return path;
        };
        const std::string longest = pathOf(MAX_PATH - 1);
        const std::string tooLong = pathOf(MAX_PATH);
        ASSERT_EQ(MAX_PATH - 1, ::MultiByteToWideChar(CP_ACP, 0, longest.c_str(), -1, nullptr, 0) - 1);
        ASSERT_EQ(MAX_PATH, ::MultiByteToWideChar(CP_ACP, 0, tooLong.c_str(), -1, nullptr, 0) - 1);
        EXPECT_TRUE(FitsMaxPath(longest.c_str())) << longest.size() << " bytes";
        EXPECT_FALSE(FitsMaxPath(tooLong.c_str())) << tooLong.size() << " bytes";
    }
}

namespace {

// How GetModuleFileNameA answers a buffer too small for the path: Windows
// Vista and later cut and terminate, returning the buffer's size; XP fills the
// buffer unterminated; Wine may stop one byte short, before a double-byte
// character that would not fit.
enum class Cut { Terminated, Unterminated, OneShort };
std::string g_moduleFileName;
Cut g_cut = Cut::Terminated;

DWORD WINAPI StubModuleFileName(HMODULE, LPSTR buffer, DWORD size)
{
    const DWORD length = static_cast<DWORD>(g_moduleFileName.size());
    if (length < size) {
        memcpy(buffer, g_moduleFileName.c_str(), length + 1);
        return length;
    }
    switch (g_cut) {
    case Cut::Terminated:
        memcpy(buffer, g_moduleFileName.data(), size - 1);
        buffer[size - 1] = '\0';
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    case Cut::Unterminated:
        memcpy(buffer, g_moduleFileName.data(), size);
        return size;
    case Cut::OneShort:
        memcpy(buffer, g_moduleFileName.data(), size - 2);
        buffer[size - 2] = '\0';
        return size - 2;
    }
    return 0;
}

} // namespace

TEST(PathName, ProgramPathIsReadWholeOrNotAtAll)
{
    const std::string word = NonAsciiWord();
    ASSERT_FALSE(word.empty());
    // Fewer than MAX_PATH characters, but on a double-byte code page more
    // than MAX_PATH bytes.
    std::string fits = "C:\\";
    while (fits.size() + word.size() + 9 < MAX_PATH_BYTES && FitsMaxPath((fits + word + "\\QxBurn.exe").c_str()))
        fits += word;
    fits += "\\QxBurn.exe";
    ASSERT_TRUE(FitsMaxPath(fits.c_str()));
    const std::string tooManyCharacters = "C:\\" + std::string(MAX_PATH, 'a') + "\\QxBurn.exe";
    const std::string tooManyBytes = "C:\\" + std::string(MAX_PATH_BYTES, 'a') + "\\QxBurn.exe";
    const struct {
        const char* name;
        std::string path;
        Cut cut;
        bool whole;
    } cases[] = {
        {"fits", fits, Cut::Terminated, true},
        {"MAX_PATH characters", tooManyCharacters, Cut::Terminated, false},
        {"cut and terminated", tooManyBytes, Cut::Terminated, false},
        {"cut unterminated", tooManyBytes, Cut::Unterminated, false},
        {"cut one byte short", tooManyBytes, Cut::OneShort, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_moduleFileName = c.path;
        g_cut = c.cut;
        CString path = "left over";
        EXPECT_EQ(c.whole ? TRUE : FALSE, GetProgramPath(path, StubModuleFileName));
        EXPECT_STREQ(c.whole ? c.path.c_str() : "", path.GetString());
    }
}
