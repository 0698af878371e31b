/*
 * Tests the DDX/DDV exchange between a dialog's members and its controls, using a small dialog
 * whose DoDataExchange binds two length-checked texts, an integer, a check box and two control
 * members. Each test builds the dialog modelessly in SetUp, which loads the members into the
 * controls. The test then edits the controls with plain Win32 calls and reads the result back
 * through UpdateData. A ModalScript member catches the message box that a failed check shows, so a
 * test can count and inspect it instead of blocking.
 */
#include <gtest/gtest.h>

#include "mfclite/Mfc.h"
#include "tests/common/ModalScript.h"
#include "resource.h"
#include "TestSupport.h"

namespace {

// The order of the calls in DoDataExchange is the order the exchange follows: when a DDV check
// fails on one member, every member after it is left untouched.
class CExchangeDlg : public CDialog {
public:
    CExchangeDlg() : CDialog(IDD_EXCHANGE) {}

    CString m_strName;
    CString m_strCode;
    int m_nNumber = 0;
    BOOL m_bFlag = FALSE;
    CComboBox m_list;
    CProgressCtrl m_progress;

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_NAME, m_strName);
        // DDV_MaxChars follows its DDX_Text, so on save it checks the text just taken. On load it
        // sets the edit's typing limit of 8, which the first test reads back with EM_GETLIMITTEXT.
        DDV_MaxChars(pDX, m_strName, 8);
        DDX_Text(pDX, IDC_CODE, m_strCode);
        DDV_MaxChars(pDX, m_strCode, 4);
        DDX_Text(pDX, IDC_NUMBER, m_nNumber);
        DDX_Check(pDX, IDC_FLAG, m_bFlag);
        // DDX_Control binds the existing control to the member, so FromHandle and GetDlgItem
        // return the member object itself.
        DDX_Control(pDX, IDC_LIST, m_list);
        DDX_Control(pDX, IDC_PROGRESS, m_progress);
    }
};

class DataExchangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dlg.m_strName = "Talvex";
        m_dlg.m_strCode = "0A1B";
        m_dlg.m_nNumber = -42;
        m_dlg.m_bFlag = TRUE;
        // Create runs the load exchange, so the values set just above reach the controls. A member
        // changed after Create shows only after UpdateData(FALSE).
        ASSERT_TRUE(m_dlg.Create(IDD_EXCHANGE));
        m_dlg.ShowWindow(SW_SHOW);
    }
    void TearDown() override { m_dlg.DestroyWindow(); }

    // Declared before m_dlg, so it is built first and destroyed last, and it covers every box the
    // dialog could show during its life.
    mfc::ModalScript m_boxes;
    CExchangeDlg m_dlg;
};

TEST_F(DataExchangeTest, InitialisationLoadsMembersAndTemplateListsIntoControls)
{
    HWND h = m_dlg.m_hWnd;
    EXPECT_EQ("Talvex", ItemText(h, IDC_NAME));
    EXPECT_EQ("0A1B", ItemText(h, IDC_CODE));
    EXPECT_EQ("-42", ItemText(h, IDC_NUMBER));
    EXPECT_EQ(BST_CHECKED, ::IsDlgButtonChecked(h, IDC_FLAG));

    // The edits refuse typing beyond their limits from now on.
    EXPECT_EQ(8, ::SendDlgItemMessageA(h, IDC_NAME, EM_GETLIMITTEXT, 0, 0));
    EXPECT_EQ(4, ::SendDlgItemMessageA(h, IDC_CODE, EM_GETLIMITTEXT, 0, 0));

    // Controls bound by DDX_Control are the members themselves.
    EXPECT_EQ(::GetDlgItem(h, IDC_LIST), m_dlg.m_list.m_hWnd);
    EXPECT_EQ(&m_dlg.m_list, CWnd::FromHandle(::GetDlgItem(h, IDC_LIST)));
    EXPECT_EQ(&m_dlg.m_progress, m_dlg.GetDlgItem(IDC_PROGRESS));

    // The template's initial list data filled the combo box, in order.
    ASSERT_EQ(2, m_dlg.m_list.GetCount());
    CString item;
    m_dlg.m_list.GetLBText(0, item);
    EXPECT_STREQ("alpha", item);
    m_dlg.m_list.GetLBText(1, item);
    EXPECT_STREQ("beta", item);
    // Index 2 is past the two items, and the test expects item to come back empty rather than
    // still holding "beta".
    m_dlg.m_list.GetLBText(2, item);
    EXPECT_STREQ("", item);
    // No exchange has failed yet, so no box was shown.
    EXPECT_EQ(0u, m_boxes.Count());
}

TEST_F(DataExchangeTest, SaveMovesControlsIntoMembers)
{
    // The padded " 17 " checks that the integer exchange accepts surrounding spaces and saves 17,
    // and the empty code checks that "" passes the 4-character limit.
    HWND h = m_dlg.m_hWnd;
    ::SetDlgItemTextA(h, IDC_NAME, "Product");
    ::SetDlgItemTextA(h, IDC_CODE, "");
    ::SetDlgItemTextA(h, IDC_NUMBER, " 17 ");
    ::CheckDlgButton(h, IDC_FLAG, BST_UNCHECKED);

    EXPECT_TRUE(m_dlg.UpdateData(TRUE));
    EXPECT_STREQ("Product", m_dlg.m_strName);
    EXPECT_STREQ("", m_dlg.m_strCode);
    EXPECT_EQ(17, m_dlg.m_nNumber);
    EXPECT_EQ(FALSE, m_dlg.m_bFlag);
    EXPECT_EQ(0u, m_boxes.Count());
}

// A failed check reports once, focuses the control and stops the exchange
// there: earlier members and the failing one take the new texts, later ones
// keep theirs.
struct ExchangeFailure {
    int nID;
    const char* text;
    const char* message;
    // Expected m_strName and m_strCode after the failure. Members up to and including a failing
    // text take the new text, and members after it keep "Talvex" and "0A1B".
    const char* name;
    const char* code;
};

TEST_F(DataExchangeTest, FailedCheckStopsTheExchangeAtItsControl)
{
    const ExchangeFailure cases[] = {
        {IDC_NAME, "NineChars", "Enter no more than 8 characters.", "NineChars", "0A1B"},
        {IDC_CODE, "12345", "Enter no more than 4 characters.", "Changed", "12345"},
        {IDC_NUMBER, "12x", "Please enter an integer.", "Changed", "FFFF"},
    };
    for (const ExchangeFailure& c : cases) {
        SCOPED_TRACE(c.text);
        HWND h = m_dlg.m_hWnd;
        m_dlg.m_strName = "Talvex";
        m_dlg.m_strCode = "0A1B";
        m_dlg.m_nNumber = -42;
        m_dlg.m_bFlag = TRUE;
        m_dlg.UpdateData(FALSE);
        // Members before the failing control get texts that differ from their reset values, so the
        // test can see they were saved before the stop. For IDC_NUMBER, the code is earlier too
        // and is changed as well.
        if (c.nID != IDC_NAME) ::SetDlgItemTextA(h, IDC_NAME, "Changed");
        if (c.nID == IDC_NUMBER) ::SetDlgItemTextA(h, IDC_CODE, "FFFF");
        // WM_SETTEXT is not bound by the typing limit, as text from elsewhere is not.
        ::SetDlgItemTextA(h, c.nID, c.text);
        ::CheckDlgButton(h, IDC_FLAG, BST_UNCHECKED);
        // Drops the boxes from earlier cases, so the count below belongs to this case alone.
        m_boxes.Clear();

        EXPECT_FALSE(m_dlg.UpdateData(TRUE));
        ASSERT_EQ(1u, m_boxes.Count());
        mfc::ModalQuestion box = m_boxes.Questions()[0];
        EXPECT_EQ(c.message, box.text);
        EXPECT_EQ(static_cast<UINT>(MB_OK), box.type & MB_TYPEMASK);
        EXPECT_STREQ(c.name, m_dlg.m_strName);
        EXPECT_STREQ(c.code, m_dlg.m_strCode);
        // The number keeps -42 in every case: it comes after both text checks, and in the last
        // case its own text "12x" does not parse. The flag comes later still, so it keeps TRUE
        // even though its box was unchecked.
        EXPECT_EQ(-42, m_dlg.m_nNumber);
        EXPECT_EQ(TRUE, m_dlg.m_bFlag);
        // After the box, the focus is on the failing control.
        EXPECT_EQ(::GetDlgItem(h, c.nID), ::GetFocus());
    }
}

} // namespace
