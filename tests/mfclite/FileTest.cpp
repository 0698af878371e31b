/*
 * Tests the file classes: CFile opening modes and sharing, its read and write seams, CStdioFile
 * line reading, CFileFind existence checks, and CFileDialog answered by the modal script. The
 * fixture works in a temporary folder, writes its input files with raw Win32 calls, and probes
 * sharing by opening files itself with CreateFileA. The seams are global hooks replaced by
 * SetFileWriteFunc and SetFileReadFunc, each of which returns the hook it replaced.
 */
#include <gtest/gtest.h>

#include "mfclite/Mfc.h"
#include "tests/common/ModalScript.h"
#include "tests/common/TempFolder.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class FileTest : public ::testing::Test {
protected:
    // Every test needs the folder, so a failed creation stops the test here and reports the
    // folder's name.
    void SetUp() override { ASSERT_TRUE(m_folder.Created()) << m_folder.Folder(); }
    void TearDown() override
    {
        // A test of the seams that failed half way leaves none of them set.
        mfc::SetFileWriteFunc(nullptr);
        mfc::SetFileReadFunc(nullptr);
    }
    std::string Path(const char* name)
    {
        return m_folder.Path(name);
    }
    std::string MakeFile(const char* name, const std::string& content)
    {
        std::string path = Path(name);
        // CREATE_ALWAYS replaces any file of the same name, which lets the lines test reuse
        // lines.ini for each of its cases.
        HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        ::WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
        ::CloseHandle(h);
        return path;
    }
    static bool CanOpen(const std::string& path, DWORD access)
    {
        // The probe itself shares both read and write, so it fails when the file's current opener
        // shares with no one. The tests read false as "not shared".
        HANDLE h = ::CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                 nullptr);
        if (h == INVALID_HANDLE_VALUE) return false;
        ::CloseHandle(h);
        return true;
    }

    CTempFolder m_folder{"mfclite_files"};
};

TEST_F(FileTest, CreateForWritingTruncatesAndSharesWithNoOne)
{
    // Starts with 300 bytes, so the open below can be seen to truncate them to 0.
    std::string path = MakeFile("image.bin", std::string(300, 'x'));
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    EXPECT_EQ(0u, file.GetLength());
    EXPECT_FALSE(CanOpen(path, GENERIC_READ));
    CFile other;
    EXPECT_FALSE(other.Open(path.c_str(), CFile::modeRead | CFile::typeBinary));

    // Only the first four bytes are given and the other 98 are zero, so the length and the compare
    // cover the whole 102 bytes.
    const BYTE image[102] = {0x08, 0x67, 0xE5, 0x01};
    EXPECT_TRUE(file.Write(image, sizeof(image)));
    EXPECT_EQ(102u, file.GetLength());
    file.Close();
    EXPECT_TRUE(CanOpen(path, GENERIC_READ));

    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::typeBinary));
    BYTE back[200] = {};
    // Read asks for 200 but only 102 are there, so it returns the count actually read; the next
    // read, at the end, returns 0.
    EXPECT_EQ(102u, file.Read(back, sizeof(back)));
    EXPECT_EQ(0, memcmp(image, back, sizeof(image)));
    EXPECT_EQ(0u, file.Read(back, sizeof(back)));
    // Opened for reading, the file is not shared either.
    EXPECT_FALSE(CanOpen(path, GENERIC_READ));
}

BOOL WINAPI RefusedWrite(HANDLE, LPCVOID, DWORD, LPDWORD written, LPOVERLAPPED)
{
    *written = 0;
    ::SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

TEST_F(FileTest, WritesGoThroughTheWriteFunctionATestSets)
{
    std::string path = Path("full.bin");
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    const BYTE image[4] = {1, 2, 3, 4};

    // nullptr back means the default write was in place. Getting RefusedWrite back from the second
    // call proves the hook was installed.
    EXPECT_EQ(nullptr, mfc::SetFileWriteFunc(RefusedWrite));
    EXPECT_FALSE(file.Write(image, sizeof(image)));
    EXPECT_EQ(RefusedWrite, mfc::SetFileWriteFunc(nullptr));
    // The refused write left the file empty, and once the hook is removed the same Write reaches
    // the disk.
    EXPECT_EQ(0u, file.GetLength());

    EXPECT_TRUE(file.Write(image, sizeof(image)));
    EXPECT_EQ(4u, file.GetLength());
}

// Delivers half of what is asked, as a share that drops.
BOOL WINAPI HalfRead(HANDLE hFile, LPVOID buffer, DWORD size, LPDWORD read, LPOVERLAPPED overlapped)
{
    // Asks for only size/2 bytes, so a request for 4 yields 2 and the file position stops after
    // them.
    return ::ReadFile(hFile, buffer, size / 2, read, overlapped);
}

TEST_F(FileTest, ReadsGoThroughTheReadFunctionATestSets)
{
    std::string path = Path("short.bin");
    const BYTE image[4] = {1, 2, 3, 4};
    {
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        ASSERT_TRUE(file.Write(image, sizeof(image)));
    }
    BYTE first[4] = {};
    BYTE second[4] = {};
    {
        CFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::typeBinary));
        EXPECT_EQ(nullptr, mfc::SetFileReadFunc(HalfRead));
        EXPECT_EQ(2u, file.Read(first, sizeof(first)));
        EXPECT_EQ(HalfRead, mfc::SetFileReadFunc(nullptr));
        // Back on the default read, a request for 4 yields the 2 bytes left, which shows the half
        // read advanced the position.
        EXPECT_EQ(2u, file.Read(second, sizeof(second)));
    }
    EXPECT_EQ(0, std::memcmp(first, image, 2));
    EXPECT_EQ(0, std::memcmp(second, image + 2, 2));
}

TEST_F(FileTest, CreateMakesAMissingFile)
{
    std::string path = Path("new.bin");
    CFile file;
    ASSERT_TRUE(file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
    file.Close();
    CFileFind find;
    EXPECT_TRUE(find.FindFile(path.c_str()));
}

TEST_F(FileTest, ReadOpensOnlyAnExistingFile)
{
    std::string path = Path("missing.bin");
    CFile file;
    EXPECT_FALSE(file.Open(path.c_str(), CFile::modeRead | CFile::typeBinary));
    // A failed open leaves m_hFile invalid, and Read on it returns 0 even with a null buffer.
    EXPECT_EQ(INVALID_HANDLE_VALUE, file.m_hFile);
    EXPECT_EQ(0u, file.Read(nullptr, 10));
    CFileFind find;
    // The open for reading did not create the missing file.
    EXPECT_FALSE(find.FindFile(path.c_str()));
    EXPECT_FALSE(file.Open("", CFile::modeRead));
}

struct LinesCase {
    const char* what;
    std::string content;
    std::vector<std::string> lines;
};

TEST_F(FileTest, ReadStringGivesEachLineWithoutItsLineEnd)
{
    // Only an LF ends a line, and a CR just before it is dropped. A lone CR stays in the text, a
    // last line without an end still counts, and an empty file gives no lines. The 10000-byte line
    // checks that lines have no fixed length.
    const LinesCase cases[] = {
        {"CRLF", "[UPDATE_MAIN]\r\nVendorId=0BDA\r\n", {"[UPDATE_MAIN]", "VendorId=0BDA"}},
        {"LF", "a=1\nb=2\n", {"a=1", "b=2"}},
        {"last line without an end", "a=1\r\nSN_Title=QX", {"a=1", "SN_Title=QX"}},
        {"empty lines are lines", "\r\n\nx\n\r\n", {"", "", "x", ""}},
        {"a CR alone is text", "a\rb\r\n", {"a\rb"}},
        {"empty file", "", {}},
        {"a line longer than any buffer", std::string(10000, 'k') + "\nz", {std::string(10000, 'k'), "z"}},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = MakeFile("lines.ini", c.content);
        CStdioFile file;
        ASSERT_TRUE(file.Open(path.c_str(), CFile::modeRead | CFile::typeText));
        std::vector<std::string> lines;
        CString line;
        while (file.ReadString(line)) lines.push_back(line.str());
        EXPECT_EQ(c.lines, lines);
        // After the last line, ReadString returns FALSE and leaves line empty, and a further call
        // returns FALSE again.
        EXPECT_TRUE(line.IsEmpty());
        EXPECT_FALSE(file.ReadString(line));
    }
}

TEST_F(FileTest, FindFileTellsWhetherAFileExists)
{
    std::string path = MakeFile("QxBurn.ini", "x");
    CFileFind find;
    EXPECT_TRUE(find.FindFile(path.c_str()));
    EXPECT_FALSE(find.FindFile(Path("IniBackup.ini").c_str()));
    // A wildcard pattern counts as found when a file matches it, here QxBurn.ini.
    EXPECT_TRUE(find.FindFile(m_folder.Path("*.ini").c_str()));
}

struct DialogCase {
    BOOL bOpen;
    INT_PTR answer;
    const char* answerPath;
    INT_PTR result;
    const char* pathName;
};

// No real dialog appears: the script answers each DoModal and records the kind, default extension,
// filter and flags the dialog was built with.
TEST(FileDialog, AskedThroughTheSeamWithItsSettings)
{
    const DialogCase cases[] = {
        {FALSE, IDOK, "C:\\work\\eeprom.bin", IDOK, "C:\\work\\eeprom.bin"},
        {TRUE, IDOK, "C:\\work\\in.bin", IDOK, "C:\\work\\in.bin"},
        {TRUE, IDCANCEL, "", IDCANCEL, ""},
    };
    for (const DialogCase& c : cases) {
        mfc::ModalScript script;
        script.Answer(c.answer, c.answerPath);
        CFileDialog dlg(c.bOpen, "bin", nullptr, OFN_OVERWRITEPROMPT, "EERPOM files (*.bin)|*.bin||");
        EXPECT_EQ(c.result, dlg.DoModal());
        EXPECT_STREQ(c.pathName, dlg.GetPathName());
        ASSERT_EQ(1u, script.Count());
        mfc::ModalQuestion q = script.Questions()[0];
        // Open or save follows bOpen alone, and the other settings pass through unchanged,
        // including the filter with its "|" separators.
        EXPECT_EQ(c.bOpen ? mfc::ModalQuestion::FileOpen : mfc::ModalQuestion::FileSave, q.kind);
        EXPECT_EQ("bin", q.defExt);
        EXPECT_EQ("EERPOM files (*.bin)|*.bin||", q.filter);
        EXPECT_EQ(static_cast<DWORD>(OFN_OVERWRITEPROMPT), q.flags);
    }
}

} // namespace
