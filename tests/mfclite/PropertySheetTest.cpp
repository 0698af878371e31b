/*
 * Drives a CPropertySheet created as a child of a dialog, holding two CTextPage pages whose text
 * box is exchanged with m_strText and limited to 3 characters. The fixture creates and shows a
 * CHostDlg, whose OnInitDialog adds both pages and creates the sheet. The tests switch pages with
 * SetActivePage and check three things: leaving a page saves its control into the member,
 * returning loads it back, and a failed validation keeps the current page. The texts of message
 * boxes shown meanwhile are read back through m_boxes. Separate tests check the layout with a
 * larger page font and the runtime-class support of a dynamically created page.
 */
#include <gtest/gtest.h>

#include <string>

#include "mfclite/Mfc.h"
#include "tests/common/ModalScript.h"
#include "resource.h"
#include "TestSupport.h"

namespace {

class CTextPage : public CPropertyPage {
public:
    // With nIDCaption 0 the first tab reads "First" in these tests; the second page passes
    // IDS_SECOND_TAB and reads "Second Tab".
    explicit CTextPage(UINT nIDTemplate, UINT nIDCaption = 0) : CPropertyPage(nIDTemplate, nIDCaption) {}

    CString m_strText;
    // Counted before the base call, so every activation attempt counts; the tests expect exactly
    // one per switch.
    int m_nSetActive = 0;
    int m_nKillActive = 0;

    BOOL OnSetActive() override
    {
        ++m_nSetActive;
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        ++m_nKillActive;
        // Its result decides whether the sheet may leave the page. With "four" in the box,
        // DDV_MaxChars fails and SetActivePage returns FALSE.
        return CPropertyPage::OnKillActive();
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Text(pDX, IDC_PAGE_TEXT, m_strText);
        // A limit of 3: "abc", "xy" and "ok" pass, while "four" fails with the box text "Enter no
        // more than 3 characters.".
        DDV_MaxChars(pDX, m_strText, 3);
    }
};

// The shape the configuration tool uses: a dialog with a child sheet.
class CHostDlg : public CDialog {
public:
    // Defaults give two distinct pages; the layout test passes IDD_PAGE_WIDE for both.
    CHostDlg(UINT nIDFirst = IDD_PAGE_FIRST, UINT nIDSecond = IDD_PAGE_SECOND)
        : CDialog(IDD_HOST), m_first(nIDFirst), m_second(nIDSecond, IDS_SECOND_TAB)
    {
    }

    // Declared before the pages, so it is constructed first and destroyed after both of them.
    CPropertySheet m_sheet;
    CTextPage m_first;
    CTextPage m_second;

protected:
    BOOL OnInitDialog() override
    {
        // The base result is ignored; returning TRUE lets the system place the initial focus.
        CDialog::OnInitDialog();
        // Pages are added before Create, so the sheet starts with both tabs. Only the active first
        // page gets a window at once.
        m_sheet.AddPage(&m_first);
        m_sheet.AddPage(&m_second);
        // WS_CHILD without WS_POPUP makes the sheet a child of this dialog, which the first test
        // checks.
        m_sheet.Create(this, WS_CHILD | WS_VISIBLE, 0x04010000);
        return TRUE;
    }
};

// Reads a tab's label through the sheet's tab control using the ANSI messages. The buffer is
// zeroed first, so a failed read returns "" rather than garbage.
std::string TabText(HWND hSheet, int index)
{
    HWND hTab = reinterpret_cast<HWND>(::SendMessageA(hSheet, PSM_GETTABCONTROL, 0, 0));
    char text[64] = {};
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof(text);
    ::SendMessageA(hTab, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return text;
}

class PropertySheetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before Create so each page's first load shows them: "abc" at once, "two" when the
        // second page is first activated.
        m_host.m_first.m_strText = "abc";
        m_host.m_second.m_strText = "two";
        ASSERT_TRUE(m_host.Create(IDD_HOST));
        m_host.ShowWindow(SW_SHOW);
        ASSERT_NE(nullptr, m_host.m_sheet.m_hWnd);
    }
    void TearDown() override { m_host.DestroyWindow(); }

    // Declared before m_host, so it exists before the dialog is created and outlives it.
    mfc::ModalScript m_boxes;
    CHostDlg m_host;
};

TEST_F(PropertySheetTest, ChildSheetIsAChildWithoutFrameOrButtons)
{
    HWND hSheet = m_host.m_sheet.m_hWnd;
    EXPECT_EQ(m_host.m_hWnd, ::GetParent(hSheet));
    DWORD style = m_host.m_sheet.GetStyle();
    // Masks the style to the bits that tell a child from a popup or captioned window; only
    // WS_CHILD and WS_VISIBLE may be among them.
    EXPECT_EQ(static_cast<DWORD>(WS_CHILD | WS_VISIBLE), style & (WS_CHILD | WS_VISIBLE | WS_POPUP | WS_CAPTION));
    EXPECT_TRUE(m_host.m_sheet.GetExStyle() & WS_EX_CONTROLPARENT);
    // The sheet may lack OK and Cancel buttons; where one exists, it must not be visible.
    for (int id : {IDOK, IDCANCEL}) {
        HWND hButton = ::GetDlgItem(hSheet, id);
        if (hButton) {
            EXPECT_FALSE(::IsWindowVisible(hButton)) << id;
        }
    }
    // FromHandle must give back m_sheet itself, which shows the HWND is attached to that object.
    EXPECT_EQ(&m_host.m_sheet, CWnd::FromHandle(hSheet));
    EXPECT_EQ(&m_host.m_sheet, m_host.m_first.GetParent());
    EXPECT_EQ("First", TabText(hSheet, 0));
    EXPECT_EQ("Second Tab", TabText(hSheet, 1));
}

TEST_F(PropertySheetTest, PageWindowExistsOnlyAfterItsFirstActivation)
{
    EXPECT_NE(nullptr, m_host.m_first.m_hWnd);
    EXPECT_EQ(nullptr, m_host.m_second.m_hWnd);
    EXPECT_EQ(0, m_host.m_sheet.GetActiveIndex());
    EXPECT_EQ(&m_host.m_first, m_host.m_sheet.GetActivePage());

    ASSERT_TRUE(m_host.m_sheet.SetActivePage(&m_host.m_second));
    ASSERT_NE(nullptr, m_host.m_second.m_hWnd);
    EXPECT_EQ(1, m_host.m_sheet.GetActiveIndex());
    EXPECT_EQ("two", ItemText(m_host.m_second.m_hWnd, IDC_PAGE_TEXT));
    EXPECT_EQ(&m_host.m_sheet, m_host.m_second.GetParent());
}

TEST_F(PropertySheetTest, LeavingSavesAndReturningLoadsTheMembers)
{
    CTextPage& first = m_host.m_first;
    EXPECT_EQ("abc", ItemText(first.m_hWnd, IDC_PAGE_TEXT));
    EXPECT_EQ(1, first.m_nSetActive);

    ::SetDlgItemTextA(first.m_hWnd, IDC_PAGE_TEXT, "xy");
    ASSERT_TRUE(m_host.m_sheet.SetActivePage(1));
    EXPECT_EQ(1, first.m_nKillActive);
    EXPECT_STREQ("xy", first.m_strText);

    first.m_strText = "zz";
    ASSERT_TRUE(m_host.m_sheet.SetActivePage(0));
    // 2 = the activation at creation plus this return, which reloads "zz" into the box.
    EXPECT_EQ(2, first.m_nSetActive);
    EXPECT_EQ("zz", ItemText(first.m_hWnd, IDC_PAGE_TEXT));
    EXPECT_EQ(0u, m_boxes.Count());
}

TEST_F(PropertySheetTest, LeavingIsRefusedWhileTheExchangeFails)
{
    CTextPage& first = m_host.m_first;
    ::SetDlgItemTextA(first.m_hWnd, IDC_PAGE_TEXT, "four");

    // "four" is one character over the limit, so the switch is refused: the index stays 0, the
    // second page gets no window, and one box is shown.
    EXPECT_FALSE(m_host.m_sheet.SetActivePage(1));
    EXPECT_EQ(0, m_host.m_sheet.GetActiveIndex());
    EXPECT_EQ(nullptr, m_host.m_second.m_hWnd);
    EXPECT_EQ(std::vector<std::string>{"Enter no more than 3 characters."}, m_boxes.Texts());

    ::SetDlgItemTextA(first.m_hWnd, IDC_PAGE_TEXT, "ok");
    EXPECT_TRUE(m_host.m_sheet.SetActivePage(1));
    EXPECT_EQ(1, m_host.m_sheet.GetActiveIndex());
    EXPECT_STREQ("ok", first.m_strText);
}

RECT ScreenRect(HWND hWnd)
{
    RECT rc = {};
    ::GetWindowRect(hWnd, &rc);
    return rc;
}

bool Contains(const RECT& outer, const RECT& inner)
{
    // Edges count as inside, so equal rectangles are contained.
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string Describe(const RECT& rc)
{
    return "(" + std::to_string(rc.left) + "," + std::to_string(rc.top) + ")-(" + std::to_string(rc.right) + "," +
           std::to_string(rc.bottom) + ")";
}

// The sheet measures its pages in its own dialog units; pages in a larger font
// than the system sheet's must still fit, whichever page is shown.
TEST(PropertySheetLayout, PagesInALargerFontFitInsideTheSheet)
{
    mfc::ModalScript boxes;
    // Both pages use IDD_PAGE_WIDE, so each index checks the same larger-font layout.
    CHostDlg host(IDD_PAGE_WIDE, IDD_PAGE_WIDE);
    ASSERT_TRUE(host.Create(IDD_HOST));
    HWND hSheet = host.m_sheet.m_hWnd;
    ASSERT_NE(nullptr, hSheet);
    HWND hTab = reinterpret_cast<HWND>(::SendMessageA(hSheet, PSM_GETTABCONTROL, 0, 0));
    ASSERT_NE(nullptr, hTab);

    RECT sheet = {};
    ::GetClientRect(hSheet, &sheet);
    ::MapWindowPoints(hSheet, nullptr, reinterpret_cast<LPPOINT>(&sheet), 2);
    for (int index : {0, 1}) {
        ASSERT_TRUE(host.m_sheet.SetActivePage(index));
        HWND hPage = host.m_sheet.GetPage(index)->m_hWnd;
        ASSERT_NE(nullptr, hPage);
        RECT display = {};
        ::GetClientRect(hTab, &display);
        ::SendMessageA(hTab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&display));
        ::MapWindowPoints(hTab, nullptr, reinterpret_cast<LPPOINT>(&display), 2);
        RECT page = ScreenRect(hPage);
        RECT edit = ScreenRect(::GetDlgItem(hPage, IDC_PAGE_TEXT));
        EXPECT_TRUE(Contains(display, page)) << index << ": page " << Describe(page) << " display " << Describe(display);
        // The edit is checked against the whole sheet, so a page's controls may not spill past the
        // sheet even when the page fits the display.
        EXPECT_TRUE(Contains(sheet, edit)) << index << ": control " << Describe(edit) << " sheet " << Describe(sheet);
    }
    host.DestroyWindow();
}

class CDynamicPage : public CPropertyPage {
    // Dynamic creation needs the default constructor below.
    DECLARE_DYNCREATE(CDynamicPage)

public:
    CDynamicPage() : CPropertyPage(IDD_PAGE_FIRST) {}
};

IMPLEMENT_DYNCREATE(CDynamicPage, CPropertyPage)

TEST(PropertyPageClass, DynamicallyCreatedPageKnowsItsClassAndBases)
{
    CObject* pObject = RUNTIME_CLASS(CDynamicPage)->CreateObject();
    ASSERT_NE(nullptr, pObject);
    EXPECT_STREQ("CDynamicPage", pObject->GetRuntimeClass()->m_lpszClassName);
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CPropertyPage)));
    EXPECT_TRUE(pObject->IsKindOf(RUNTIME_CLASS(CDialog)));
    EXPECT_FALSE(pObject->IsKindOf(RUNTIME_CLASS(CPropertySheet)));
    // CPropertyPage itself cannot be created this way, so CreateObject returns null.
    EXPECT_EQ(nullptr, RUNTIME_CLASS(CPropertyPage)->CreateObject());
    // The object from CreateObject belongs to the caller.
    delete pObject;
}

} // namespace
