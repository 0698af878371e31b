// The real common dialogs behind CFileDialog: every path Windows takes comes
// back whole, and a dialog that fails is told to the user, not taken for Cancel.
#include "mfclite/FileDialog.h"
#include "tests/common/ModalScript.h"

#include "tests/common/CodePage.h"
#include "tests/common/FileDialogTyper.h"
#include "tests/common/TempFolder.h"
#include "tests/common/SeamGuards.h"

#include <cderr.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char kFilter[] = "EERPOM files (*.bin)|*.bin||";

// A folder whose path takes more than MAX_PATH bytes in a double-byte code
// page, yet fewer than MAX_PATH characters: two names of 70 characters each
// (a name on the Linux file system behind Wine takes at most 255 bytes of UTF-8).
class CLongFolder {
public:
    CLongFolder() : m_strInner(NonAsciiName(70) + "\\" + NonAsciiName(70) + "\\")
    {
        m_bCreated = m_folder.Created() && m_folder.MakeFolders(m_strInner);
    }

    bool Created() const { return m_bCreated; }
    std::string Path(const std::string& name) const { return m_folder.Path(m_strInner + name); }

private:
    CTempFolder m_folder{"qxfiledlg"};
    CCurrentFolderKept m_currentFolder;  // set back before m_folder goes
    const std::string m_strInner;
    bool m_bCreated = false;
};

int Characters(const std::string& text)
{
    return ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0) - 1;
}

// Fake common-dialog calls: every dialog ends at once with s_error.
DWORD s_error = 0;
BOOL WINAPI FailingDialog(LPOPENFILENAMEA)
{
    return FALSE;
}
DWORD WINAPI FailingDialogError()
{
    return s_error;
}

class CScopedFileDialogCalls {
public:
    explicit CScopedFileDialogCalls(const mfc::FileDialogCalls& calls) : m_previous(mfc::SetFileDialogCalls(calls)) {}
    ~CScopedFileDialogCalls() { mfc::SetFileDialogCalls(m_previous); }
    CScopedFileDialogCalls(const CScopedFileDialogCalls&) = delete;
    CScopedFileDialogCalls& operator=(const CScopedFileDialogCalls&) = delete;

private:
    mfc::FileDialogCalls m_previous;
};

} // namespace

// A path of fewer than MAX_PATH characters is one Windows takes, however many
// bytes it needs in the code page: both dialogs give it back whole.
TEST(FileDialog, RealDialogsGiveBackAPathOfMoreThanMaxPathBytes)
{
    if (!IsDoubleByteCodePage()) GTEST_SKIP() << "needs a double-byte code page, not " << ::GetACP();
    CLongFolder folder;
    ASSERT_TRUE(folder.Created());
    const std::string existing = folder.Path("in.bin");
    HANDLE hFile = ::CreateFileA(existing.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
    ::CloseHandle(hFile);
    const std::string fresh = folder.Path("out.bin");
    ASSERT_GT(fresh.size(), static_cast<size_t>(MAX_PATH));
    ASSERT_LT(Characters(fresh), MAX_PATH);

    const struct {
        BOOL bOpen;
        std::string path;
    } cases[] = {{TRUE, existing}, {FALSE, fresh}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bOpen ? "open" : "save as");
        mfc::ModalScript script;
        const CRealFileDialogs dialogs;
        CFileDialog dlg(c.bOpen, "bin", nullptr, OFN_OVERWRITEPROMPT, kFilter);
        CFileDialogTyper user(c.path);
        EXPECT_EQ(IDOK, dlg.DoModal());
        EXPECT_TRUE(user.Typed());
        EXPECT_EQ(c.path, dlg.GetPathName().GetString());
        EXPECT_EQ(std::vector<std::string>{}, script.Texts());
    }
}

// Cancel ends the dialog silently; any other end without a file is a failure
// the user is told of, and no file is used.
TEST(FileDialog, ADialogThatFailsIsToldNotTakenForCancel)
{
    const struct {
        DWORD error;
        const char* message;  // null: none
    } cases[] = {
        {0, nullptr},
        {FNERR_BUFFERTOOSMALL, "The file dialog failed (error 0x3003). No file was chosen."},
        {CDERR_DIALOGFAILURE, "The file dialog failed (error 0xFFFF). No file was chosen."},
    };
    const CScopedFileDialogCalls fake({FailingDialog, FailingDialog, FailingDialogError});
    for (const auto& c : cases) {
        for (BOOL bOpen : {TRUE, FALSE}) {
            SCOPED_TRACE(testing::Message() << "error " << c.error << (bOpen ? ", open" : ", save as"));
            s_error = c.error;
            mfc::ModalScript script;
            const CRealFileDialogs dialogs;
            CFileDialog dlg(bOpen, "bin", nullptr, OFN_OVERWRITEPROMPT, kFilter);
            EXPECT_EQ(IDCANCEL, dlg.DoModal());
            EXPECT_STREQ("", dlg.GetPathName());
            EXPECT_EQ(c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{}, script.Texts());
        }
    }
}
