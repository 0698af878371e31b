/*
 * Checks the four EEPROM commands of the connected main dialog, Save, Erase, EEPROM -> File and
 * File -> EEPROM, each started by a click, with the fixture's scripted answers standing in for
 * both the message boxes and the file dialogs. Results are read from the simulated chip's bytes,
 * the image held in g_EepromImage, the files in the test's own folder and the message-box texts in
 * order. Faults come from failing a simulated EEPROM read or write, from replacing file writes for
 * a scope, or from a chosen name that is a folder or held open by another handle. Tables of cases
 * call StartOver before each case, while the temporary folder lives on across cases.
 */
#include "EepromCommandsFixture.h"

#include <functional>

namespace {

// The filter in MFC form, description and pattern split by a pipe and ended by a doubled pipe; it
// is compared verbatim against what the dialog passes.
const char kFilter[] = "EERPOM files (*.bin)|*.bin||";
// The message when a file's size differs from EEPROM_IMAGE_SIZE; the path follows it after a blank
// line.
const char kNotAnImage[] = "The file is not an EEPROM image: it must hold exactly 102 bytes";

// Little-endian: word n is made of bytes 2n and 2n+1, the low byte first; for example bytes 0x34
// and 0x12 give 0x1234, the header of PatternImage.
WORD Word(const std::vector<BYTE>& image, int index)
{
    return static_cast<WORD>(image[index * 2] | (image[index * 2 + 1] << 8));
}

// The words held in g_EepromImage as image bytes, read the same way as the fixture's HeldImage.
std::vector<BYTE> ImageInMemory()
{
    std::vector<BYTE> bytes(EEPROM_IMAGE_SIZE);
    g_EepromImage.GetWords(0, EEPROM_WORD_COUNT, bytes.data());
    return bytes;
}

} // namespace

// ---------------------------------------------------------------- Save EEPROM

TEST_F(EepromCommandsTest, SaveWritesThePagesImageWithTheConnectionIdsWhereThePageLeftZero)
{
    // Empty or zero ids on the USB page fall back to the ids of the connection, kVid and kPid; any
    // other value is written as typed.
    struct Case {
        const char* pageVid;
        const char* pagePid;
        WORD vid, pid;
    } const cases[] = {
        {"", "", kVid, kPid},
        {"0", "0000", kVid, kPid},
        {"ABCD", "", 0xABCD, kPid},
        {"", "1234", kVid, 0x1234},
        {"0001", "FFFF", 0x0001, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("page VID '") + c.pageVid + "', PID '" + c.pagePid + "'");
        StartOver();
        Connect();
        HWND hUsb = Dialog().m_pageUsb.m_hWnd;
        ASSERT_NE(nullptr, hUsb);
        // Typed straight into the USB page's edits, the way a user changes what Save writes.
        SetText(hUsb, IDC_USB_VID, c.pageVid);
        SetText(hUsb, IDC_USB_PID, c.pagePid);

        Click(IDC_SAVE_EEPROM);

        EXPECT_EQ(std::vector<std::string>{kSavedText}, Asked());
        // Exactly MB_OK with no icon bits, owned by the main dialog.
        EXPECT_EQ(MB_OK, m_questions->Questions().at(0).type);
        EXPECT_EQ(DialogWindow(), m_questions->Questions().at(0).owner);
        const std::vector<BYTE> eeprom = Eeprom();
        EXPECT_EQ(c.vid, Word(eeprom, EEPROM_VID));
        EXPECT_EQ(c.pid, Word(eeprom, EEPROM_PID));
        // The chip holds exactly the image in memory, header marked as saved.
        EXPECT_EQ(ImageInMemory(), eeprom);
        // Only the save bits of the header word are checked, through the mask, so other header
        // bits may differ.
        EXPECT_EQ(EEPROM_HEADER_SAVE_BITS, Word(eeprom, EEPROM_HEADER) & EEPROM_HEADER_SAVE_BITS);
    }
}

TEST_F(EepromCommandsTest, SaveAfterEraseWritesTheImageHeldInMemoryBack)
{
    Connect();
    const std::vector<BYTE> before = Eeprom();

    Click(IDC_ERASE);
    // Erase writes zeros to every byte of the chip.
    ASSERT_EQ(std::vector<BYTE>(EEPROM_IMAGE_SIZE, 0), Eeprom());
    Click(IDC_SAVE_EEPROM);

    // The words in memory survive the erase, so the following Save brings back the same bytes.
    EXPECT_EQ((std::vector<std::string>{kErasedText, kSavedText}), Asked());
    // The sample image was saved by this tool, so it comes back as it was.
    EXPECT_EQ(before, Eeprom());
}

// ---------------------------------------------------------------- Erase

TEST_F(EepromCommandsTest, EraseAsksNothingWritesZerosAndMarksTheImageEmptyOnceTheMessageIsClosed)
{
    Connect();
    const std::vector<BYTE> inMemory = ImageInMemory();
    ASSERT_FALSE(g_EepromImage.IsEmpty());

    std::vector<std::string> texts;
    // Minus one is neither TRUE nor FALSE, so the check below also fails if the message box is
    // never shown.
    BOOL bEmptyWhileShown = -1;
    {
        CScopedModalAnswerer answers([&](mfc::ModalQuestion& q) -> INT_PTR {
            texts.push_back(q.text);
            // Read while the message box is still up: the image is not yet marked empty at that
            // point.
            bEmptyWhileShown = g_EepromImage.IsEmpty();
            return IDOK;
        });
        Click(IDC_ERASE);
    }

    EXPECT_EQ(std::vector<std::string>{kErasedText}, texts);
    EXPECT_FALSE(bEmptyWhileShown);
    // Marked empty only once the box has been closed.
    EXPECT_TRUE(g_EepromImage.IsEmpty());
    EXPECT_EQ(std::vector<BYTE>(EEPROM_IMAGE_SIZE, 0), Eeprom());
    // Neither the words in memory nor the connection change.
    EXPECT_EQ(inMemory, ImageInMemory());
    EXPECT_TRUE(Dialog().m_bConnected);
}

// ---------------------------------------------------------------- failed transfers

TEST_F(EepromCommandsTest, AFailedTransferIsReportedAndNothingElseFollows)
{
    struct Case {
        const char* name;
        int button;
        // Sets up the fault for the case; run after Connect so the connect's own read is not
        // affected.
        std::function<void()> fault;
        const char* message;
    } const cases[] = {
        {"save", IDC_SAVE_EEPROM, [] { sim::FailEepromWrite(EEPROM_WORD_COUNT - 1); }, "Fail to write EEPROM"},
        {"erase", IDC_ERASE, [] { sim::FailEepromWrite(EEPROM_WORD_COUNT - 1); }, "Fail to erase EEPROM"},
        {"EEPROM -> FILE", IDC_EEPROM_TO_FILE, [] { sim::FailEepromRead(EEPROM_WORD_COUNT - 1); },
         "Fail to read EEPROM"},
        {"FILE -> EEPROM", IDC_FILE_TO_EEPROM, [] { sim::FailEepromWrite(EEPROM_WORD_COUNT - 1); },
         "Fail to write EEPROM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        Connect();
        // An existing file that no failed command may touch; FILE -> EEPROM reads it.
        const std::string path = Path("existing.bin");
        ASSERT_TRUE(WriteFileBytes(path, PatternImage()));
        // Save and Erase ask no file dialog, so for them only the IDOK answer matters.
        m_questions->Answer(IDOK, path);
        c.fault();

        Click(c.button);

        // Messages skips the file dialogs, so a single message means the failure was reported and
        // no success text followed.
        EXPECT_EQ(std::vector<std::string>{c.message}, Messages());
        // The file stays as it was, even for EEPROM -> File, whose read fails before anything is
        // written.
        EXPECT_EQ(PatternImage(), ReadFileBytes(path));
        // Even a failed erase leaves the image not marked empty and the dialog connected.
        EXPECT_FALSE(g_EepromImage.IsEmpty());
        EXPECT_TRUE(Dialog().m_bConnected);
    }
}

// ---------------------------------------------------------------- file dialogs

TEST_F(EepromCommandsTest, FileDialogsOfferBinFilesAndCancelTouchesNeitherChipNorFiles)
{
    struct Case {
        int button;
        mfc::ModalQuestion::Kind kind;
    } const cases[] = {
        {IDC_EEPROM_TO_FILE, mfc::ModalQuestion::FileSave},
        {IDC_FILE_TO_EEPROM, mfc::ModalQuestion::FileOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        StartOver();
        Connect();
        const std::vector<BYTE> before = Eeprom();
        // Cancelled in the file dialog itself, before any file or chip work.
        m_questions->Answer(IDCANCEL);

        Click(c.button);

        const std::vector<mfc::ModalQuestion> asked = m_questions->Questions();
        ASSERT_EQ(1u, asked.size());
        EXPECT_EQ(c.kind, asked[0].kind);
        // The default extension is given without its dot.
        EXPECT_EQ("bin", asked[0].defExt);
        EXPECT_EQ(kFilter, asked[0].filter);
        // Both the save and the open dialog get exactly OFN_OVERWRITEPROMPT and no initial name.
        EXPECT_EQ(static_cast<DWORD>(OFN_OVERWRITEPROMPT), asked[0].flags);
        EXPECT_EQ("", asked[0].path);
        // Not a single vendor request: cancelling stops the command before the chip is touched.
        EXPECT_TRUE(sim::VendorRequests().empty());
        EXPECT_EQ(before, Eeprom());
    }
}

// ---------------------------------------------------------------- EEPROM -> FILE

TEST_F(EepromCommandsTest, EepromToFileReplacesTheChosenFileWithTheChipsBytes)
{
    Connect();
    // The pattern gives every byte a distinct value, so a misplaced or missing byte would show in
    // the file.
    sim::SetEepromImage(m_device, PatternImage());
    const std::string path = Path("chip.bin");
    // A 300-byte file, longer than an image, so the file afterwards holding exactly the image
    // bytes shows it was replaced rather than overwritten in place.
    ASSERT_TRUE(WriteFileBytes(path, std::vector<BYTE>(300, 0xAA)));
    m_questions->Answer(IDOK, path);

    Click(IDC_EEPROM_TO_FILE);

    EXPECT_EQ(std::vector<std::string>{kEepromToFileText}, Messages());
    EXPECT_EQ(PatternImage(), ReadFileBytes(path));
    // Only the chosen name is in the folder: no temporary file is left behind.
    EXPECT_EQ(std::vector<std::string>{"chip.bin"}, m_folder.Files());
    // Closed again: nothing keeps the file from being removed.
    EXPECT_TRUE(::DeleteFileA(path.c_str()));
}

TEST_F(EepromCommandsTest, EepromToFileThatCannotWriteKeepsTheUsersFileAsItWas)
{
    struct Case {
        const char* name;
        bool existing;  // the chosen file is there before
    } const cases[] = {
        {"over an existing file", true},
        {"for a new file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        Connect();
        const std::string path = Path("chip.bin");
        ::DeleteFileA(path.c_str());  // the case before may have left it
        // Longer than an image and of a single value, so any partial write into it would show.
        const std::vector<BYTE> old(300, 0xAA);
        if (c.existing) {
            ASSERT_TRUE(WriteFileBytes(path, old));
        }
        m_questions->Answer(IDOK, path);
        {
            // For the life of this scope every file write stores half of its bytes and fails with
            // ERROR_DISK_FULL.
            CDiskFull full;
            Click(IDC_EEPROM_TO_FILE);
        }

        // The message tells the two situations apart: an old file that was kept, or no file made
        // at all.
        EXPECT_EQ(std::vector<std::string>{"Cannot write the file\n\n" + path +
                                           (c.existing ? "\n\nThe old file is unchanged."
                                                       : "\n\nNo file has been made under that name.")},
                  Messages());
        // Nothing but the user's file, untouched, and no file at all when there was none.
        EXPECT_EQ(c.existing ? std::vector<std::string>{"chip.bin"} : std::vector<std::string>{}, m_folder.Files());
        // With an existing file, its 300 bytes are still all there after the failed write.
        if (c.existing) {
            EXPECT_EQ(old, ReadFileBytes(path));
        }
    }
}

TEST_F(EepromCommandsTest, EepromToFileThatCannotCreateTheFileSaysSo)
{
    Connect();
    // The parent folder does not exist, so the file cannot be created at all.
    const std::string path = Path("missing folder\\chip.bin");
    m_questions->Answer(IDOK, path);

    Click(IDC_EEPROM_TO_FILE);

    EXPECT_EQ(std::vector<std::string>{"Cannot create the file\n\n" + path +
                                       "\n\nNo file has been made under that name."},
              Messages());
    EXPECT_FALSE(FileExists(path));
}

// On code pages 936, 950 and 932 each character of the name ends in the byte "\\":
// split byte by byte, the path would lead into a folder that is not there.
TEST_F(EepromCommandsTest, FileCommandsTakeANameWhoseCharactersEndInTheByteBackslash)
{
    const std::string word = NonAsciiWord();
    ASSERT_FALSE(word.empty()) << "no test name for code page " << ::GetACP();
    // The backslash trail byte is only expected on double-byte code pages; on others the word only
    // has to be non-ASCII.
    if (IsDoubleByteCodePage()) {
        EXPECT_TRUE(HasTrailBackslash(word));
    }
    Connect();
    const std::string name = word + ".bin";
    const std::string path = Path(name.c_str());
    for (const char* pass : {"new file", "existing file"}) {
        SCOPED_TRACE(pass);
        m_questions->Clear();
        std::vector<BYTE> chip = PatternImage();
        // Worked example: the last byte becomes the pass name's length, 8 for "new file" and 13
        // for "existing file", so the second pass writes different bytes and proves the existing
        // file was replaced.
        chip[101] = static_cast<BYTE>(std::string(pass).size());
        sim::SetEepromImage(m_device, chip);
        m_questions->Answer(IDOK, path);
        Click(IDC_EEPROM_TO_FILE);
        EXPECT_EQ(std::vector<std::string>{kEepromToFileText}, Messages());
        EXPECT_EQ(chip, ReadFileBytes(path));
        // A single file under the full name shows that the name was not split at a trailing
        // backslash byte into a folder path.
        EXPECT_EQ(std::vector<std::string>{name}, m_folder.Files());

        // And back: the chip takes the file's bytes.
        m_questions->Clear();
        // The chip is zeroed first, so after File -> EEPROM its bytes can only have come from the
        // file.
        sim::SetEepromImage(m_device, std::vector<BYTE>(EEPROM_IMAGE_SIZE, 0));
        m_questions->Answer(IDOK, path);
        Click(IDC_FILE_TO_EEPROM);
        EXPECT_EQ(std::vector<std::string>{kFileToEepromText}, Messages());
        EXPECT_EQ(chip, Eeprom());
    }
}

TEST_F(EepromCommandsTest, EepromToFileKeepsTheAttributesOfTheFileItReplaces)
{
    const struct {
        const char* name;
        DWORD attributes;
    } cases[] = {
        {"hidden", FILE_ATTRIBUTE_HIDDEN},
        {"plain", FILE_ATTRIBUTE_NORMAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        Connect();
        sim::SetEepromImage(m_device, PatternImage());
        const std::string path = Path("chip.bin");
        ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        // Attributes are reset just before, in case a hidden file of that name is still in the
        // folder and would get in the way of writing it.
        ASSERT_TRUE(WriteFileBytes(path, std::vector<BYTE>(300, 0xAA)));
        ASSERT_TRUE(::SetFileAttributesA(path.c_str(), c.attributes));
        m_questions->Answer(IDOK, path);

        Click(IDC_EEPROM_TO_FILE);

        EXPECT_EQ(std::vector<std::string>{kEepromToFileText}, Messages());
        EXPECT_EQ(PatternImage(), ReadFileBytes(path));
        // Only the hidden bit is compared, since writing the file may set other attribute bits
        // such as archive.
        EXPECT_EQ(c.attributes & FILE_ATTRIBUTE_HIDDEN, ::GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
        ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

// The last step, putting the written file in the chosen one's place, fails:
// the user's file stays as it was and no temporary file is left behind.
TEST_F(EepromCommandsTest, EepromToFileThatCannotReplaceTheChosenFileKeepsItAndLeavesNothingElse)
{
    const struct {
        const char* name;
        bool folder;        // the chosen name is a folder
        DWORD heldSharing;  // else: held open by another handle with this sharing
    } cases[] = {
        {"a folder", true, 0},
        {"held open without sharing", false, 0},
        {"held open for reading only", false, FILE_SHARE_READ},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        Connect();
        const std::string path = Path("chip.bin");
        const std::vector<BYTE> old(300, 0xAA);
        HANDLE hHolder = INVALID_HANDLE_VALUE;
        if (c.folder) {
            // A folder under the chosen name cannot be replaced by a file, and no file is made
            // under that name.
            ASSERT_TRUE(::CreateDirectoryA(path.c_str(), nullptr));
        } else {
            ASSERT_TRUE(WriteFileBytes(path, old));
            // Held for reading with no sharing or with read sharing only, either of which keeps
            // the replace from succeeding.
            hHolder = ::CreateFileA(path.c_str(), GENERIC_READ, c.heldSharing, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, hHolder);
        }
        m_questions->Answer(IDOK, path);

        Click(IDC_EEPROM_TO_FILE);

        // Closed before the checks so the old file can be read and deleted.
        if (hHolder != INVALID_HANDLE_VALUE) ::CloseHandle(hHolder);
        EXPECT_EQ(std::vector<std::string>{"Cannot create the file\n\n" + path +
                                           (c.folder ? "\n\nNo file has been made under that name."
                                                     : "\n\nThe old file is unchanged.")},
                  Messages());
        if (c.folder) {
            // Nothing is left in the folder: the temporary file written before the failed replace
            // is gone.
            EXPECT_EQ(std::vector<std::string>{}, m_folder.Files());
            // Removed so the next case, which uses the same folder and name, starts clean.
            EXPECT_TRUE(::RemoveDirectoryA(path.c_str()));
        } else {
            EXPECT_EQ(std::vector<std::string>{"chip.bin"}, m_folder.Files());
            EXPECT_EQ(old, ReadFileBytes(path));
            EXPECT_TRUE(::DeleteFileA(path.c_str()));
        }
    }
}

// ---------------------------------------------------------------- FILE -> EEPROM

TEST_F(EepromCommandsTest, FileToEepromWritesTheFileUnchangedAndLeavesTheImageInMemoryAlone)
{
    Connect();
    const std::vector<BYTE> inMemory = ImageInMemory();
    const std::string path = Path("image.bin");
    ASSERT_TRUE(WriteFileBytes(path, PatternImage()));
    m_questions->Answer(IDOK, path);

    Click(IDC_FILE_TO_EEPROM);

    EXPECT_EQ(std::vector<std::string>{kFileToEepromText}, Messages());
    // The invalid header 0x1234 goes in as found, not marked as saved.
    EXPECT_EQ(PatternImage(), Eeprom());
    // The words held in memory are not replaced by the file's bytes, and the image is still not
    // marked empty.
    EXPECT_EQ(inMemory, ImageInMemory());
    EXPECT_FALSE(g_EepromImage.IsEmpty());
    EXPECT_TRUE(::DeleteFileA(path.c_str()));
}

TEST_F(EepromCommandsTest, FileToEepromRefusesAFileItCannotOpenOrThatIsNotAnImage)
{
    struct Case {
        const char* name;
        int size;  // -1: no such file
        const char* message;
    } const cases[] = {
        {"missing", -1, "Cannot open the file"},
        {"empty", 0, kNotAnImage},
        {"one byte short", EEPROM_IMAGE_SIZE - 1, kNotAnImage},
        {"one byte long", EEPROM_IMAGE_SIZE + 1, kNotAnImage},
        {"two images", 2 * EEPROM_IMAGE_SIZE, kNotAnImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartOver();
        Connect();
        const std::vector<BYTE> before = Eeprom();
        const std::string path = Path("image.bin");
        if (c.size >= 0) {
            // Filled with 0x5A; only the size matters for the refusal.
            ASSERT_TRUE(WriteFileBytes(path, std::vector<BYTE>(c.size, 0x5A)));
        }
        m_questions->Answer(IDOK, path);

        Click(IDC_FILE_TO_EEPROM);

        // The size must be exactly EEPROM_IMAGE_SIZE: one byte short, one byte long, empty and two
        // images are all refused with the same text.
        EXPECT_EQ(std::vector<std::string>{c.message + std::string("\n\n") + path}, Messages());
        // No vendor request at all: the file is refused before the chip is touched.
        EXPECT_TRUE(sim::VendorRequests().empty());
        EXPECT_EQ(before, Eeprom());
        // Closed again: nothing keeps the file from being removed.
        if (c.size >= 0) {
            EXPECT_TRUE(::DeleteFileA(path.c_str()));
        }
    }
}
