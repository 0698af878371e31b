// EEPROM -> FILE never loses a file: every way the replace of an existing file
// can end (as Windows documents ReplaceFile's outcomes, made here by stand-ins
// for the file-system calls), in a short folder and in one whose path takes
// more bytes than GetTempFileNameA has room for, a write that stops half way,
// a folder too long even for a temporary name, the name the user chose
// resolved to the file it names, and paths of more than MAX_PATH bytes through
// the real file dialogs.
#include "EepromCommandsFixture.h"

#include "mfclite/FileReplace.h"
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

int Characters(const std::string& text)
{
    return ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0) - 1;
}

// The files in folder (ending in "\"), sorted.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE hFind = ::FindFirstFileA((folder + "*").c_str(), &data);
    for (BOOL more = hFind != INVALID_HANDLE_VALUE; more; more = ::FindNextFileA(hFind, &data)) {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
    }
    if (hFind != INVALID_HANDLE_VALUE) ::FindClose(hFind);
    std::sort(names.begin(), names.end());
    return names;
}

// What the stand-ins do; reset for every case.
struct Faults {
    DWORD replaceError = 0;      // ReplaceFileA fails with it; 0: the system's ReplaceFileA
    bool oldMovedAside = false;  // before failing it moves the old file to the backup name (none: removes it)
    enum { None, NewImage, Every } moveFails = None;  // MoveFileExA fails for the new image's file, or for all
    const char* undeletable = nullptr;  // DeleteFileA fails for files whose names start so
    int namesTaken = 0;      // the first names tried for temporary files belong to other files
    DWORD createError = 0;   // else: no temporary file can be created, for this reason
    bool firstNameHeld = false;  // another program's file has the first name tried, with kHeld in it
};
Faults g_faults;

const std::vector<BYTE> kHeld(40, 0x55);
std::string g_heldName;  // the path of that file

// The flushes and the replaces of files, in order: "flush NAME", "replace
// NAME with NAME" and "move NAME to NAME", names without their folder.
std::vector<std::string> g_fileSteps;

std::string PathOfHandle(HANDLE hFile)
{
    char szPath[MAX_PATH_BYTES + 8] = {};
    const DWORD length = ::GetFinalPathNameByHandleA(hFile, szPath, sizeof(szPath), FILE_NAME_NORMALIZED);
    return length > 0 && length < sizeof(szPath) ? szPath : "";
}

HANDLE WINAPI CreateStandIn(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition,
                            DWORD flags, HANDLE hTemplate)
{
    if (g_faults.namesTaken > 0) {
        --g_faults.namesTaken;
        ::SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
    }
    if (g_faults.createError != 0) {
        ::SetLastError(g_faults.createError);
        return INVALID_HANDLE_VALUE;
    }
    if (g_faults.firstNameHeld && g_heldName.empty()) {
        g_heldName = name;
        const HANDLE hHeld = ::CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        if (hHeld != INVALID_HANDLE_VALUE) {
            ::WriteFile(hHeld, kHeld.data(), static_cast<DWORD>(kHeld.size()), &written, nullptr);
            ::CloseHandle(hHeld);
        }
    }
    return ::CreateFileA(name, access, share, sa, disposition, flags, hTemplate);
}

BOOL WINAPI FlushStandIn(HANDLE hFile)
{
    g_fileSteps.push_back("flush " + FileNameOf(PathOfHandle(hFile).c_str()));
    return ::FlushFileBuffers(hFile);
}

BOOL WINAPI ReplaceStandIn(LPCSTR replaced, LPCSTR replacement, LPCSTR backup, DWORD flags, LPVOID, LPVOID)
{
    g_fileSteps.push_back("replace " + FileNameOf(replaced) + " with " + FileNameOf(replacement));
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
    g_fileSteps.push_back("move " + FileNameOf(from) + " to " + FileNameOf(to));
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
        : m_previous(SetFileReplaceCalls({CreateStandIn, ReplaceStandIn, MoveStandIn, DeleteStandIn, FlushStandIn}))
    {
        g_faults = faults;
        g_heldName.clear();
        g_fileSteps.clear();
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

const char kOldUnchanged[] = "\n\nThe old file is unchanged.";
const char kNoFileMade[] = "\n\nNo file has been made under that name.";

} // namespace

class EepromToFileTest : public EepromCommandsTest {
protected:
    // A folder inside the test's own, ending in "\", whose path takes more
    // bytes than GetTempFileNameA leaves room for (MAX_PATH - 14) in as few
    // characters as the code page allows: one of at most 247 characters, the
    // most the 8-bit calls create, on a single-byte code page; about 150 on a
    // double-byte one. Made of names of at most 60 characters, as the file
    // system under Wine takes 255 bytes a name.
    std::string LongFolder() const
    {
        const std::string base = Path("");
        const std::string letters = NonAsciiName(MAX_PATH);
        std::string relative, name;
        int nameChars = 0;
        for (const char* p = letters.c_str(); *p && (base + relative + name + "\\").size() <= MAX_PATH - 14;) {
            if (nameChars == 60) {
                relative += name + "\\";
                name.clear();
                nameChars = 0;
            }
            const char* next = ::CharNextA(p);
            name.append(p, next);
            ++nameChars;
            p = next;
        }
        relative += name + "\\";
        EXPECT_TRUE(m_folder.MakeFolders(relative));
        return Path(relative.c_str());
    }

    // The folder's one file whose name starts so; empty when there is none or more than one.
    static std::string OnlyFileStartingWith(const std::string& folder, const char* prefix)
    {
        std::string found;
        int count = 0;
        for (const std::string& name : FilesIn(folder)) {
            if (StartsWith(name, prefix)) {
                found = name;
                ++count;
            }
        }
        return count == 1 ? found : std::string();
    }

    // A fresh start for a case: connected to a chip holding PatternImage(), the
    // folder (the test's own unless given) holding only "chip.bin" with kOld
    // (the case before may have left files it kept on purpose), and that file
    // the answer to the next file dialog. Returns its path; empty when it
    // could not be written.
    std::string StartOverWithTheOldFile(std::string folder = std::string())
    {
        if (folder.empty()) folder = Path("");
        StartOver();
        for (const std::string& name : FilesIn(folder)) ::DeleteFileA((folder + name).c_str());
        Connect();
        sim::SetEepromImage(m_device, PatternImage());
        const std::string path = folder + "chip.bin";
        if (!WriteFileBytes(path, kOld)) return std::string();
        m_questions->Answer(IDOK, path);
        return path;
    }
};

// Each way the replace of the existing file can end, in a short folder and in
// one of more than MAX_PATH - 14 bytes. Whatever happens, both the new image
// and the old file are kept somewhere, and the user is told where.
TEST_F(EepromToFileTest, EveryOutcomeOfTheReplaceKeepsBothFilesAndSaysWhereTheyAre)
{
    enum Outcome { Replaced, OldKept, BothAside };
    const struct {
        const char* name;
        Faults faults;
        Outcome expected;
    } cases[] = {
        {"replaced", {}, Replaced},
        {"the first names tried are taken", {0, false, Faults::None, nullptr, 3}, Replaced},
        {"no temporary file can be created", {0, false, Faults::None, nullptr, 0, ERROR_ACCESS_DENIED}, OldKept},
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
    for (const bool bLong : {false, true}) {
        const std::string folder = bLong ? LongFolder() : Path("");
        SCOPED_TRACE(folder);
        ASSERT_GT(Characters(folder), 0);
        if (bLong) {
            ASSERT_GT(folder.size(), static_cast<size_t>(MAX_PATH - 14));
            ASSERT_LE(Characters(folder), MAX_PATH - 12);
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path = StartOverWithTheOldFile(folder);
            ASSERT_FALSE(path.empty());
            {
                CFileSystemFaults faults(c.faults);
                Click(IDC_EEPROM_TO_FILE);
            }

            switch (c.expected) {
            case Replaced:
                EXPECT_EQ(std::vector<std::string>{kEepromToFileText}, Messages());
                EXPECT_EQ(std::vector<std::string>{"chip.bin"}, FilesIn(folder));
                EXPECT_EQ(PatternImage(), ReadFileBytes(path));
                break;
            case OldKept:
                EXPECT_EQ(std::vector<std::string>{"Cannot create the file\n\n" + path + kOldUnchanged}, Messages());
                EXPECT_EQ(std::vector<std::string>{"chip.bin"}, FilesIn(folder));
                EXPECT_EQ(kOld, ReadFileBytes(path));
                break;
            case BothAside: {
                const std::string image = OnlyFileStartingWith(folder, "QXC");
                const std::string old = OnlyFileStartingWith(folder, "QXB");
                ASSERT_FALSE(image.empty());
                ASSERT_FALSE(old.empty());
                EXPECT_EQ(2u, FilesIn(folder).size());
                EXPECT_EQ(PatternImage(), ReadFileBytes(folder + image));
                EXPECT_EQ(kOld, ReadFileBytes(folder + old));
                EXPECT_EQ(std::vector<std::string>{"Cannot create the file\n\n" + path +
                                                   "\n\nNeither file has that name now. The EEPROM image was saved "
                                                   "as:\n" +
                                                   folder + image + "\n\nThe old file, unchanged, is now:\n" +
                                                   folder + old},
                          Messages());
                break;
            }
            }
        }
    }
}

// A file another program made under the first temporary name tried (one an
// earlier failure may have named as holding the user's data) is never
// opened over: it keeps its content, and the next name is taken.
TEST_F(EepromToFileTest, AFileUnderTheFirstTemporaryNameKeepsItsContent)
{
    const std::string path = StartOverWithTheOldFile();
    ASSERT_FALSE(path.empty());
    Faults faults;
    faults.firstNameHeld = true;
    {
        CFileSystemFaults held(faults);
        Click(IDC_EEPROM_TO_FILE);
    }

    ASSERT_FALSE(g_heldName.empty());
    EXPECT_EQ(kHeld, ReadFileBytes(g_heldName));
    EXPECT_EQ(std::vector<std::string>{kEepromToFileText}, Messages());
    EXPECT_EQ(PatternImage(), ReadFileBytes(path));
    ::DeleteFileA(g_heldName.c_str());
}

// The new image is on the disk before it takes the file's name, whether it
// replaces a file or is the first of that name: a power cut after the rename
// cannot leave an empty file under it.
TEST_F(EepromToFileTest, TheNewImageIsFlushedBeforeItTakesTheFilesPlace)
{
    for (const bool bOldFile : {true, false}) {
        SCOPED_TRACE(bOldFile ? "replacing a file" : "a new file");
        const std::string path = StartOverWithTheOldFile();
        ASSERT_FALSE(path.empty());
        if (!bOldFile) ::DeleteFileA(path.c_str());
        std::vector<std::string> steps;
        {
            CFileSystemFaults watched{Faults()};
            Click(IDC_EEPROM_TO_FILE);
            steps = g_fileSteps;
        }

        EXPECT_EQ(PatternImage(), ReadFileBytes(path));
        ASSERT_EQ(2u, steps.size());
        const std::string temp = steps[0].substr(std::strlen("flush "));
        EXPECT_TRUE(StartsWith(temp, "QXC")) << steps[0];
        EXPECT_EQ(bOldFile ? "replace chip.bin with " + temp : "move " + temp + " to chip.bin", steps[1]);
    }
}

// A write that stops half way (a full disk, a share gone) leaves the old file
// whole, in a short folder and in one of more than MAX_PATH - 14 bytes, and
// nothing else behind.
TEST_F(EepromToFileTest, AWriteThatStopsHalfWayLeavesTheOldFileWhole)
{
    for (const bool bLong : {false, true}) {
        const std::string folder = bLong ? LongFolder() : Path("");
        SCOPED_TRACE(folder);
        const std::string path = StartOverWithTheOldFile(folder);
        ASSERT_FALSE(path.empty());
        {
            CDiskFull full;
            Click(IDC_EEPROM_TO_FILE);
        }

        EXPECT_EQ(std::vector<std::string>{"Cannot write the file\n\n" + path + kOldUnchanged}, Messages());
        EXPECT_EQ(kOld, ReadFileBytes(path));
        EXPECT_EQ(std::vector<std::string>{"chip.bin"}, FilesIn(folder));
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

        const std::string left = OnlyFileStartingWith(Path(""), c.undeletable);
        ASSERT_FALSE(left.empty());
        EXPECT_EQ(2u, m_folder.Files().size());
        EXPECT_EQ(std::vector<std::string>{std::string(c.message) + (c.replaced ? "" : path + kOldUnchanged) +
                                           LeftOverText(Path(left.c_str()))},
                  Messages());
        EXPECT_EQ(c.replaced ? PatternImage() : kOld, ReadFileBytes(path));
    }
}

// A folder whose path leaves no room for a temporary name beside the file,
// though the file's own path fits: the old file is the only copy, so nothing
// is written, and the user is told the old file is as it was. The 8-bit calls
// make no folder that long; the wide ones do.
TEST_F(EepromToFileTest, AFolderWithNoRoomForATemporaryNameIsRefused)
{
    const std::string base = Path("");
    const int baseChars = Characters(base);
    ASSERT_LT(baseChars, MAX_PATH - 20);
    // "a.bin" fits beside it (255 characters), "QXCFFFF.tmp" does not (261).
    const std::string folder = base + std::string(static_cast<size_t>(MAX_PATH - 11 - baseChars), 'd') + "\\";
    ASSERT_EQ(MAX_PATH - 10, Characters(folder));
    std::wstring wide(static_cast<size_t>(Characters(folder)) + 1, L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, folder.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    wide.resize(wide.size() - 1);
    ASSERT_TRUE(::CreateDirectoryW((L"\\\\?\\" + wide).c_str(), nullptr)) << "error " << ::GetLastError();
    const std::string path = folder + "a.bin";
    ASSERT_TRUE(FitsMaxPath(path.c_str()));

    for (const bool bOldFile : {true, false}) {
        SCOPED_TRACE(bOldFile ? "over an old file" : "a new file");
        StartOver();
        ::DeleteFileA(path.c_str());
        Connect();
        sim::SetEepromImage(m_device, PatternImage());
        if (bOldFile) {
            ASSERT_TRUE(WriteFileBytes(path, kOld));
        }
        m_questions->Answer(IDOK, path);

        Click(IDC_EEPROM_TO_FILE);

        EXPECT_EQ(std::vector<std::string>{"Cannot create the file\n\n" + path +
                                           "\n\nThe folder's path is too long to hold a temporary file beside it; "
                                           "please choose a folder with a shorter path." +
                                           (bOldFile ? kOldUnchanged : kNoFileMade)},
                  Messages());
        EXPECT_EQ(bOldFile ? std::vector<std::string>{"a.bin"} : std::vector<std::string>{}, FilesIn(folder));
        if (bOldFile) {
            EXPECT_EQ(kOld, ReadFileBytes(path));
        }
    }
    ::DeleteFileA(path.c_str());
    EXPECT_TRUE(::RemoveDirectoryW((L"\\\\?\\" + wide).c_str()));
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
    EXPECT_EQ((std::vector<std::string>{"link.bin", "target.bin"}), FilesIn(Path("")));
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
