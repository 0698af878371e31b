// EEPROM -> FILE never loses a file: every way the replace of an existing file
// can end (as Windows documents ReplaceFile's outcomes, made here by stand-ins
// for the file-system calls), the name the user chose resolved to the file it
// names, folders too long for a temporary name, and paths of more than MAX_PATH
// bytes through the real file dialogs.
#include "EepromCommandsFixture.h"

#include "configtool/FileReplace.h"
#include "mfclite/PathName.h"
#include "tests/common/FileDialogTyper.h"

#include <algorithm>
#include <cstring>

namespace {

const std::vector<BYTE> kOld(300, 0xAA);

std::string FileNameOf(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; p = ::CharNextA(p)) {
        if (*p == '\\') name = p + 1;
    }
    return name;
}

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// What the stand-ins do; reset for every case.
struct Faults {
    DWORD replaceError = 0;      // ReplaceFileA fails with it; 0: the system's ReplaceFileA
    bool oldMovedAside = false;  // before failing it moves the old file to the backup name (none: removes it)
    enum { None, NewImage, Every } moveFails = None;  // MoveFileExA fails for the new image's file, or for all
    const char* undeletable = nullptr;  // DeleteFileA fails for files whose names start so
    bool windowsTempNames = false;  // GetTempFileNameA refuses a folder too long, as Windows documents
};
Faults g_faults;

UINT WINAPI TempNameStandIn(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR name)
{
    if (g_faults.windowsTempNames && std::strlen(folder) > MAX_PATH - 14) {
        ::SetLastError(ERROR_BUFFER_OVERFLOW);
        return 0;
    }
    return ::GetTempFileNameA(folder, prefix, unique, name);
}

BOOL WINAPI ReplaceStandIn(LPCSTR replaced, LPCSTR replacement, LPCSTR backup, DWORD flags, LPVOID, LPVOID)
{
    if (g_faults.replaceError == 0) return ::ReplaceFileA(replaced, replacement, backup, flags, nullptr, nullptr);
    if (g_faults.oldMovedAside) {
        if (backup) {
            ::MoveFileExA(replaced, backup, MOVEFILE_REPLACE_EXISTING);
        } else if (g_faults.replaceError == ERROR_UNABLE_TO_MOVE_REPLACEMENT) {
            ::DeleteFileA(replaced);
        } else {
            ::MoveFileExA(replaced, (std::string(replaced) + ".rf").c_str(), MOVEFILE_REPLACE_EXISTING);
        }
    }
    ::SetLastError(g_faults.replaceError);
    return FALSE;
}

BOOL WINAPI MoveStandIn(LPCSTR from, LPCSTR to, DWORD flags)
{
    if (g_faults.moveFails == Faults::Every ||
        (g_faults.moveFails == Faults::NewImage && StartsWith(FileNameOf(from), "QXC"))) {
        ::SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    return ::MoveFileExA(from, to, flags);
}

BOOL WINAPI DeleteStandIn(LPCSTR path)
{
    if (g_faults.undeletable && StartsWith(FileNameOf(path), g_faults.undeletable)) {
        ::SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    return ::DeleteFileA(path);
}

// While it lives the replace makes its calls through the stand-ins, faults set as given.
class CFileSystemFaults {
public:
    explicit CFileSystemFaults(const Faults& faults)
        : m_previous(SetFileReplaceCalls({TempNameStandIn, ReplaceStandIn, MoveStandIn, DeleteStandIn}))
    {
        g_faults = faults;
    }
    ~CFileSystemFaults()
    {
        SetFileReplaceCalls(m_previous);
        g_faults = Faults();
    }
    CFileSystemFaults(const CFileSystemFaults&) = delete;
    CFileSystemFaults& operator=(const CFileSystemFaults&) = delete;

private:
    FileReplaceCalls m_previous;
};

std::string LeftOverText(const std::string& path)
{
    return "\n\nA temporary file could not be removed; another program may be using it:\n" + path;
}

} // namespace

class EepromToFileTest : public EepromCommandsTest {
protected:
    // The folder's one file whose name starts so; empty when there is none or more than one.
    std::string OnlyFileStartingWith(const char* prefix) const
    {
        std::string found;
        int count = 0;
        for (const std::string& name : m_folder.Files()) {
            if (StartsWith(name, prefix)) {
                found = name;
                ++count;
            }
        }
        return count == 1 ? found : std::string();
    }

    // A fresh start for a case: connected to a chip holding PatternImage(), the
    // folder holding only "chip.bin" with kOld (the case before may have left
    // files it kept on purpose), and that file the answer to the next file
    // dialog. Returns its path; empty when it could not be written.
    std::string StartOverWithTheOldFile()
    {
        StartOver();
        for (const std::string& name : m_folder.Files()) ::DeleteFileA(Path(name.c_str()).c_str());
        Connect();
        sim::SetEepromImage(m_device, PatternImage());
        const std::string path = Path("chip.bin");
        if (!WriteFileBytes(path, kOld)) return std::string();
        m_questions->Answer(IDOK, path);
        return path;
    }

    std::vector<std::string> SortedFiles() const
    {
        std::vector<std::string> names = m_folder.Files();
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Each way the replace of the existing file can end. Whatever happens, both
// the new image and the old file are kept somewhere, and the user is told where.
TEST_F(EepromToFileTest, EveryOutcomeOfTheReplaceKeepsBothFilesAndSaysWhereTheyAre)
{
    enum Outcome { Replaced, OldKept, BothAside };
    const struct {
        const char* name;
        Faults faults;
        Outcome expected;
    } cases[] = {
        {"replaced", {}, Replaced},
        {"refused, nothing moved", {ERROR_UNABLE_TO_REMOVE_REPLACED}, OldKept},
        {"new image cannot be renamed, both keep their names", {ERROR_UNABLE_TO_MOVE_REPLACEMENT}, OldKept},
        {"old file moved aside, new image then moves in", {ERROR_UNABLE_TO_MOVE_REPLACEMENT, true}, Replaced},
        {"old file moved aside, new image cannot move in, old file goes back",
         {ERROR_UNABLE_TO_MOVE_REPLACEMENT, true, Faults::NewImage},
         OldKept},
        {"old file moved aside, nothing can move", {ERROR_UNABLE_TO_MOVE_REPLACEMENT, true, Faults::Every}, BothAside},
        {"_2: old file under the backup name, new image then moves in", {ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, true},
         Replaced},
        {"_2: nothing can move", {ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, true, Faults::Every}, BothAside},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = StartOverWithTheOldFile();
        ASSERT_FALSE(path.empty());
        {
            CFileSystemFaults faults(c.faults);
            Click(IDC_EEPROM_TO_FILE);
        }

        switch (c.expected) {
        case Replaced:
            EXPECT_EQ(std::vector<std::string>{kEepromToFileText}, Messages());
            EXPECT_EQ(std::vector<std::string>{"chip.bin"}, m_folder.Files());
            EXPECT_EQ(PatternImage(), ReadFileBytes(path));
            break;
        case OldKept:
            EXPECT_EQ(std::vector<std::string>{"Cannot create the file\n\n" + path}, Messages());
            EXPECT_EQ(std::vector<std::string>{"chip.bin"}, m_folder.Files());
            EXPECT_EQ(kOld, ReadFileBytes(path));
            break;
        case BothAside: {
            const std::string image = OnlyFileStartingWith("QXC");
            const std::string old = OnlyFileStartingWith("QXB");
            ASSERT_FALSE(image.empty());
            ASSERT_FALSE(old.empty());
            EXPECT_EQ(2u, m_folder.Files().size());
            EXPECT_EQ(PatternImage(), ReadFileBytes(Path(image.c_str())));
            EXPECT_EQ(kOld, ReadFileBytes(Path(old.c_str())));
            EXPECT_EQ(std::vector<std::string>{"Cannot create the file\n\n" + path +
                                               "\n\nNeither file has that name now. The EEPROM image was saved as:\n" +
                                               Path(image.c_str()) + "\n\nThe old file is now:\n" + Path(old.c_str())},
                      Messages());
            break;
        }
        }
    }
}

// A temporary file another program holds cannot be removed: the message names it.
TEST_F(EepromToFileTest, ATemporaryFileThatCannotBeRemovedIsNamed)
{
    const struct {
        const char* name;
        bool diskFull;
        const char* undeletable;
        const char* message;  // followed by the chosen path for a failure
        bool replaced;
    } cases[] = {
        {"the old file's backup after the replace", false, "QXB", kEepromToFileText, true},
        {"the new image's file after a failed write", true, "QXC", "Cannot write the file\n\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = StartOverWithTheOldFile();
        ASSERT_FALSE(path.empty());
        {
            Faults faults;
            faults.undeletable = c.undeletable;
            CFileSystemFaults stuck(faults);
            std::unique_ptr<CDiskFull> full(c.diskFull ? new CDiskFull : nullptr);
            Click(IDC_EEPROM_TO_FILE);
        }

        const std::string left = OnlyFileStartingWith(c.undeletable);
        ASSERT_FALSE(left.empty());
        EXPECT_EQ(2u, m_folder.Files().size());
        EXPECT_EQ(std::vector<std::string>{std::string(c.message) + (c.replaced ? "" : path) +
                                           LeftOverText(Path(left.c_str()))},
                  Messages());
        EXPECT_EQ(c.replaced ? PatternImage() : kOld, ReadFileBytes(path));
    }
}

// No temporary name fits beside the file, but the file's own path does: it is
// written directly, and nothing else is left behind. Windows refuses such a
// folder a temporary name; Wine's GetTempFileNameA cuts the name instead, so
// the test refuses as Windows does.
TEST_F(EepromToFileTest, InAFolderTooLongForATemporaryNameTheFileIsWrittenDirectly)
{
    Connect();
    sim::SetEepromImage(m_device, PatternImage());
    // The longest folder the 8-bit calls create: MAX_PATH - 13 characters.
    const std::string base = Path("");
    const int baseChars = ::MultiByteToWideChar(CP_ACP, 0, base.c_str(), -1, nullptr, 0) - 1;
    ASSERT_LT(baseChars, MAX_PATH - 13);
    const std::string folder = base + std::string(static_cast<size_t>(MAX_PATH - 13 - baseChars), 'd');
    ASSERT_TRUE(::CreateDirectoryA(folder.c_str(), nullptr)) << "error " << ::GetLastError();
    const std::string path = folder + "\\a.bin";
    m_questions->Answer(IDOK, path);
    {
        Faults faults;
        faults.windowsTempNames = true;
        CFileSystemFaults windows(faults);
        Click(IDC_EEPROM_TO_FILE);
    }

    EXPECT_EQ(std::vector<std::string>{kEepromToFileText}, Messages());
    EXPECT_EQ(PatternImage(), ReadFileBytes(path));
    EXPECT_EQ(std::vector<std::string>{}, m_folder.Files());
    WIN32_FIND_DATAA data;
    HANDLE hFind = ::FindFirstFileA((folder + "\\*").c_str(), &data);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFind);
    std::vector<std::string> inside;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) inside.push_back(data.cFileName);
    } while (::FindNextFileA(hFind, &data));
    ::FindClose(hFind);
    EXPECT_EQ(std::vector<std::string>{"a.bin"}, inside);
}

namespace {

bool RunsUnderWine()
{
    return ::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

// Starts a Linux program of Wine's host in folder; FALSE when it cannot. Wine
// gives no handle to wait on for such a program: callers look for its effect.
bool RunHostProgram(const std::string& folder, const char* program, std::string command)
{
    if (!RunsUnderWine()) return false;
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!::CreateProcessA(program, &command[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi))
        return false;
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    return true;
}

// A symbolic link named link in folder that leads to target, beside it. Wine 8
// makes none through CreateSymbolicLinkA (it answers TRUE and makes nothing),
// but it runs the host's programs: there ln makes one, which Wine follows as
// Windows follows its own.
bool MakeSymbolicLink(const std::string& folder, const char* link, const char* target)
{
    const std::string linkPath = folder + link;
    if (::CreateSymbolicLinkA(linkPath.c_str(), target, 0) && ::GetFileAttributesA(linkPath.c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    if (!RunHostProgram(folder, "Z:\\bin\\ln", std::string("ln -s ") + target + " " + link)) return false;
    for (int waited = 0; waited < 5000 && !FileExists(linkPath); waited += 20) ::Sleep(20);
    return FileExists(linkPath);
}

// Removes the link itself: Wine's DeleteFileA removes a host link's target
// instead, and a link whose target is gone is listed by no search.
void RemoveSymbolicLink(const std::string& folder, const char* link)
{
    const std::string linkPath = folder + link;
    if (!RunHostProgram(folder, "Z:\\bin\\rm", std::string("rm -f ") + link)) ::DeleteFileA(linkPath.c_str());
    for (int waited = 0; waited < 5000 && FileExists(linkPath); waited += 20) ::Sleep(20);
}

} // namespace

// The short (8.3) name of a file names that file: it is replaced and keeps its long name.
TEST_F(EepromToFileTest, AShortNameReplacesTheFileItNamesWhichKeepsItsLongName)
{
    Connect();
    sim::SetEepromImage(m_device, PatternImage());
    const std::string longName = "a rather long name.bin";
    ASSERT_TRUE(WriteFileBytes(Path(longName.c_str()), kOld));
    char szShort[MAX_PATH_BYTES] = {};
    ASSERT_NE(0u, ::GetShortPathNameA(Path(longName.c_str()).c_str(), szShort, sizeof(szShort)));
    ASSERT_NE(longName, FileNameOf(szShort)) << "no short name made";
    m_questions->Answer(IDOK, szShort);

    Click(IDC_EEPROM_TO_FILE);

    EXPECT_EQ(std::vector<std::string>{kEepromToFileText}, Messages());
    EXPECT_EQ(std::vector<std::string>{longName}, m_folder.Files());
    EXPECT_EQ(PatternImage(), ReadFileBytes(Path(longName.c_str())));
}

// A symbolic link names its target: the target takes the image, the link stays a link to it.
TEST_F(EepromToFileTest, ASymbolicLinkReplacesItsTargetAndStaysALink)
{
    Connect();
    sim::SetEepromImage(m_device, PatternImage());
    ASSERT_TRUE(WriteFileBytes(Path("target.bin"), kOld));
    struct CLink {
        std::string folder;
        ~CLink() { RemoveSymbolicLink(folder, "link.bin"); }
    } const link{Path("")};
    if (!MakeSymbolicLink(Path(""), "link.bin", "target.bin")) {
        ASSERT_FALSE(RunsUnderWine()) << "no symbolic link made through the host's ln";
        GTEST_SKIP() << "no symbolic link can be made here";
    }
    ASSERT_EQ(kOld, ReadFileBytes(Path("link.bin")));
    m_questions->Answer(IDOK, Path("link.bin"));

    Click(IDC_EEPROM_TO_FILE);

    EXPECT_EQ(std::vector<std::string>{kEepromToFileText}, Messages());
    EXPECT_EQ((std::vector<std::string>{"link.bin", "target.bin"}), SortedFiles());
    EXPECT_EQ(PatternImage(), ReadFileBytes(Path("target.bin")));
    // Still a link: what the target holds next is what the link reads.
    ASSERT_TRUE(WriteFileBytes(Path("target.bin"), kOld));
    EXPECT_EQ(kOld, ReadFileBytes(Path("link.bin")));
}

// A path of fewer than MAX_PATH characters that takes more than MAX_PATH bytes
// in a double-byte code page, chosen in the real dialogs: the image is written
// under that very name and read back from it.
TEST_F(EepromToFileTest, APathOfMoreThanMaxPathBytesThroughTheRealDialogs)
{
    if (!IsDoubleByteCodePage()) GTEST_SKIP() << "needs a double-byte code page, not " << ::GetACP();
    Connect();
    sim::SetEepromImage(m_device, PatternImage());
    const std::string folders = NonAsciiName(70) + "\\" + NonAsciiName(70) + "\\";
    const std::string path = Path((folders + "image.bin").c_str());
    ASSERT_GT(path.size(), static_cast<size_t>(MAX_PATH));
    ASSERT_LT(::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0), MAX_PATH);
    const CCurrentFolderKept currentFolder;
    ASSERT_TRUE(m_folder.MakeFolders(folders));
    const CRealFileDialogs dialogs;

    {
        CFileDialogTyper user(path);
        Click(IDC_EEPROM_TO_FILE);
        EXPECT_TRUE(user.Typed());
    }
    EXPECT_EQ(std::vector<std::string>{kEepromToFileText}, Messages());
    EXPECT_EQ(PatternImage(), ReadFileBytes(path));

    m_questions->Clear();
    sim::SetEepromImage(m_device, std::vector<BYTE>(EEPROM_IMAGE_SIZE, 0));
    {
        CFileDialogTyper user(path);
        Click(IDC_FILE_TO_EEPROM);
        EXPECT_TRUE(user.Typed());
    }
    EXPECT_EQ(std::vector<std::string>{kFileToEepromText}, Messages());
    EXPECT_EQ(PatternImage(), Eeprom());
}
