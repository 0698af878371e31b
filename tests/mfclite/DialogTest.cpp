/*
 * Tests how the dialog class runs a window's life: modeless creation, OK and Cancel that hide
 * rather than destroy, WM_CLOSE through the class default, unbinding on destroy, a modal run, and
 * centring. CTipDlg logs the destroy, close and final-destruction handlers into m_log, so each
 * test can check which of them ran and in what order.
 */
#include <gtest/gtest.h>

#include "mfclite/Mfc.h"
#include "resource.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace {

// Records each handler in m_log, and m_bCloseByDefault chooses whether WM_CLOSE reaches the
// dialog's default handling.
class CTipDlg : public CDialog {
public:
    CTipDlg() : CDialog(IDD_TIP) {}

    std::vector<std::string> m_log;
    BOOL m_bCloseByDefault = TRUE;

protected:
    afx_msg void OnDestroy()
    {
        m_log.push_back("destroy");
        // The base OnDestroy still runs after the log entry, so the window is torn down as usual.
        CDialog::OnDestroy();
    }
    afx_msg void OnClose()
    {
        m_log.push_back("close");
        // When Default() runs, the close test shows the window hidden like Cancel. When it is
        // skipped, the window stays shown.
        if (m_bCloseByDefault) Default();
    }
    // The last step of destruction: in every log checked here it comes right after "destroy".
    void PostNcDestroy() override { m_log.push_back("gone"); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTipDlg, CDialog)
    ON_WM_DESTROY()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

TEST(ModelessDialog, OkAndCancelOnlyHideIt)
{
    for (UINT command : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(command);
        CTipDlg tip;
        ASSERT_TRUE(tip.Create(IDD_TIP));
        EXPECT_FALSE(tip.IsWindowVisible());
        tip.ShowWindow(SW_SHOW);
        EXPECT_TRUE(tip.IsWindowVisible());

        // The click hides the modeless window but keeps it alive, and nothing is logged because
        // neither close nor destroy ran.
        SendNotify(tip.m_hWnd, static_cast<int>(command), BN_CLICKED);
        EXPECT_TRUE(::IsWindow(tip.m_hWnd));
        EXPECT_FALSE(tip.IsWindowVisible());

        tip.ShowWindow(SW_SHOW);
        EXPECT_TRUE(tip.IsWindowVisible());
        EXPECT_EQ(std::vector<std::string>{}, tip.m_log);
        tip.DestroyWindow();
    }
}

TEST(ModelessDialog, CloseRunsTheDialogDefaultWhichCancels)
{
    CTipDlg tip;
    ASSERT_TRUE(tip.Create(IDD_TIP));
    tip.ShowWindow(SW_SHOW);
    tip.m_bCloseByDefault = FALSE;
    // SendMessage handles WM_CLOSE at once, and PumpMessages then runs anything queued meanwhile
    // before visibility is checked.
    tip.SendMessage(WM_CLOSE);
    PumpMessages();
    EXPECT_TRUE(tip.IsWindowVisible());

    tip.m_bCloseByDefault = TRUE;
    tip.SendMessage(WM_CLOSE);
    PumpMessages();
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_EQ((std::vector<std::string>{"close", "close"}), tip.m_log);
    tip.DestroyWindow();
}

TEST(ModelessDialog, DestroyingTheWindowUnbindsTheObject)
{
    CTipDlg tip;
    ASSERT_TRUE(tip.Create(IDD_TIP));
    HWND hWnd = tip.m_hWnd;
    EXPECT_EQ(&tip, CWnd::FromHandlePermanent(hWnd));
    tip.DestroyWindow();
    // After DestroyWindow the object has no handle and the permanent map no longer maps the old
    // HWND to it.
    EXPECT_EQ(nullptr, tip.m_hWnd);
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
    EXPECT_EQ((std::vector<std::string>{"destroy", "gone"}), tip.m_log);

    // The same object can make its window again.
    ASSERT_TRUE(tip.Create(IDD_TIP));
    EXPECT_EQ(&tip, CWnd::FromHandlePermanent(tip.m_hWnd));
    tip.DestroyWindow();
}

class CAutoOkDlg : public CTipDlg {
protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // The click is posted, not sent, so it is handled only once DoModal's loop pumps messages,
        // after OnInitDialog returns.
        PostMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return TRUE;
    }
};

TEST(ModalDialog, OkEndsDoModalWithItsResultAndDestroysTheWindow)
{
    CAutoOkDlg dlg;
    // Unlike the modeless OK above, a modal OK ends DoModal with IDOK and destroys the window,
    // logging "destroy" and then "gone".
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(nullptr, dlg.m_hWnd);
    EXPECT_EQ((std::vector<std::string>{"destroy", "gone"}), dlg.m_log);
}

TEST(ModelessDialog, CentredWithoutOwnerOnTheMonitorWorkArea)
{
    CTipDlg tip;
    ASSERT_TRUE(tip.Create(IDD_TIP));
    tip.CenterWindow();
    RECT rc;
    tip.GetWindowRect(&rc);
    MONITORINFO mi = {};
    mi.cbSize = sizeof(mi);
    ::GetMonitorInfoA(::MonitorFromWindow(tip.m_hWnd, MONITOR_DEFAULTTONEAREST), &mi);
    // Sums of the edges are compared instead of midpoints so the check stays in integers, and the
    // tolerance of 1 allows for an odd leftover pixel.
    EXPECT_LE(std::abs((rc.left + rc.right) - (mi.rcWork.left + mi.rcWork.right)), 1);
    EXPECT_LE(std::abs((rc.top + rc.bottom) - (mi.rcWork.top + mi.rcWork.bottom)), 1);
    tip.DestroyWindow();
}

} // namespace
