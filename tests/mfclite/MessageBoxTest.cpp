/*
 * Tests the captions, owners and threads of message boxes, with a ModalScript that answers every
 * box and records it as a ModalQuestion. Without an application object the caption is
 * mfclite_tests. A CWinApp supplies its name as the caption, and its main window as the owner of
 * AfxMessageBox.
 */
#include <gtest/gtest.h>

#include "mfclite/Mfc.h"
#include "tests/common/ModalScript.h"
#include "resource.h"

#include <thread>
#include <vector>

namespace {

// Every box without a caption of its own is titled with the program's name.
TEST(MessageBoxTitle, ProgramNameUnlessTheCallerGivesOne)
{
    // Built with IDCANCEL, the script answers every box with it, and each call returns that
    // answer.
    mfc::ModalScript boxes(IDCANCEL);
    CDialog dlg(IDD_TIP);
    ASSERT_TRUE(dlg.Create(IDD_TIP));

    EXPECT_EQ(IDCANCEL, AfxMessageBox("Fail to read EEPROM"));
    // A null caption falls back to the program name and dlg becomes the owner, while AfxMessageBox
    // above has no owner and defaults to MB_OK.
    EXPECT_EQ(IDCANCEL, dlg.MessageBox("Stop ?", nullptr, MB_OKCANCEL));
    EXPECT_EQ(IDCANCEL, dlg.MessageBox("Own title", "Title"));

    std::vector<mfc::ModalQuestion> q = boxes.Questions();
    ASSERT_EQ(3u, q.size());
    EXPECT_EQ("mfclite_tests", q[0].caption);
    EXPECT_EQ(nullptr, q[0].owner);
    EXPECT_EQ(static_cast<UINT>(MB_OK), q[0].type);
    EXPECT_EQ("Fail to read EEPROM", q[0].text);
    EXPECT_EQ("mfclite_tests", q[1].caption);
    EXPECT_EQ(dlg.m_hWnd, q[1].owner);
    EXPECT_EQ(static_cast<UINT>(MB_OKCANCEL), q[1].type);
    EXPECT_EQ("Title", q[2].caption);
    dlg.DestroyWindow();
}

TEST(MessageBoxTitle, ApplicationObjectNamesTheProgramAndOwnsAppBoxes)
{
    mfc::ModalScript boxes;
    {
        CWinApp app;
        EXPECT_EQ(&app, AfxGetApp());
        EXPECT_STREQ("mfclite_tests", app.m_pszAppName);
        CDialog main(IDD_TIP);
        ASSERT_TRUE(main.Create(IDD_TIP));
        // Setting m_pMainWnd makes the main window the owner of AfxMessageBox boxes.
        app.m_pMainWnd = &main;
        AfxMessageBox("owned");
        ASSERT_EQ(1u, boxes.Count());
        EXPECT_EQ(main.m_hWnd, boxes.Questions()[0].owner);
        main.DestroyWindow();
        app.m_pMainWnd = nullptr;
    }
    {
        CWinApp named("Named");
        AfxMessageBox("titled");
        // Index 1, because the script still holds the box from the first block.
        EXPECT_EQ("Named", boxes.Questions()[1].caption);
    }
    // Once the application object is destroyed, AfxGetApp returns null again.
    EXPECT_EQ(nullptr, AfxGetApp());
}

// The burn worker shows its own boxes, owned by the dialog, while the UI
// thread may show others.
TEST(MessageBoxThreads, BoxesFromSeveralThreadsAreAllAnsweredAndRecorded)
{
    mfc::ModalScript boxes;
    CDialog dlg(IDD_TIP);
    ASSERT_TRUE(dlg.Create(IDD_TIP));
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&dlg] {
            // Worker boxes are owned by dlg even though they are shown from other threads.
            for (int i = 0; i < 25; ++i) EXPECT_EQ(IDOK, dlg.MessageBox("Fail to write EEPROM"));
        });
    }
    for (int i = 0; i < 25; ++i) AfxMessageBox("ui");
    for (std::thread& w : workers) w.join();

    std::vector<mfc::ModalQuestion> q = boxes.Questions();
    // Four workers with 25 boxes each, plus 25 from this thread, give 125 boxes, 100 of them from
    // the workers.
    ASSERT_EQ(125u, q.size());
    size_t fromWorkers = 0;
    for (const mfc::ModalQuestion& box : q) {
        EXPECT_EQ("mfclite_tests", box.caption);
        if (box.text == "Fail to write EEPROM") {
            ++fromWorkers;
            EXPECT_EQ(dlg.m_hWnd, box.owner);
        }
    }
    EXPECT_EQ(100u, fromWorkers);
    dlg.DestroyWindow();
}

} // namespace
