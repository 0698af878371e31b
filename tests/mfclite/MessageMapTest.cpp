/*
 * Checks how message maps route WM_COMMAND notifications, WM_TIMER and the WM_CTLCOLOR messages to
 * the handlers of a dialog and of its base class. Commands that no window handles go to the
 * application object. Each handler appends a line to the shared m_log. The table-driven test
 * clears m_log, sends one message per case and compares m_log with the lines it expects. The
 * second test sends ID_HELP, which CBaseMapDlg does not map, so it must reach the OnAppHelp of a
 * CMapApp that lives only for that test.
 */
#include <gtest/gtest.h>

#include "mfclite/Mfc.h"
#include "resource.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace {

class CBaseMapDlg : public CDialog {
public:
    CBaseMapDlg() : CDialog(IDD_EXCHANGE) {}
    // Both classes' handlers write here, so the expected lines show whose entry ran; the tests
    // clear it before each message.
    std::vector<std::string> m_log;

protected:
    afx_msg void OnBaseFlag() { m_log.push_back("base flag"); }
    afx_msg void OnBaseLabel() { m_log.push_back("base label"); }

    DECLARE_MESSAGE_MAP()
};

// These entries are searched after a derived class's own map. CDerivedMapDlg remaps IDC_FLAG, so
// OnBaseFlag runs only for a plain CBaseMapDlg, and OnBaseLabel still serves IDC_LABEL for the
// derived dialog.
BEGIN_MESSAGE_MAP(CBaseMapDlg, CDialog)
    ON_BN_CLICKED(IDC_FLAG, &CBaseMapDlg::OnBaseFlag)
    ON_BN_CLICKED(IDC_LABEL, &CBaseMapDlg::OnBaseLabel)
END_MESSAGE_MAP()

class CDerivedMapDlg : public CBaseMapDlg {
public:
    // A stock brush, so nothing needs to free it; the test compares each colour message's result
    // with this handle.
    HBRUSH m_hBrush = static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));

protected:
    afx_msg void OnFlag() { m_log.push_back("flag"); }
    afx_msg void OnNameKillFocus() { m_log.push_back("name killfocus"); }
    afx_msg void OnListChange() { m_log.push_back("list first"); }
    afx_msg void OnListChangeLater() { m_log.push_back("list later"); }
    afx_msg void OnTimer(UINT_PTR nIDEvent) { m_log.push_back("timer " + std::to_string(nIDEvent)); }
    // Logs the colour type and the control's id, e.g. WM_CTLCOLORSTATIC on IDC_LABEL gives
    // "ctlcolor 6 1007". It sets red text on the DC it was given, so the test can read the colour
    // back from that same HDC.
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        m_log.push_back("ctlcolor " + std::to_string(nCtlColor) + " " + std::to_string(pWnd->GetDlgCtrlID()));
        pDC->SetTextColor(RGB(255, 0, 0));
        return m_hBrush;
    }

    DECLARE_MESSAGE_MAP()
};

// IDC_FLAG and IDC_LIST are listed twice. The test expects only the first matching entry to run,
// once, so "list later" must never be logged.
BEGIN_MESSAGE_MAP(CDerivedMapDlg, CBaseMapDlg)
    ON_BN_CLICKED(IDC_FLAG, &CDerivedMapDlg::OnFlag)
    ON_EN_KILLFOCUS(IDC_NAME, &CDerivedMapDlg::OnNameKillFocus)
    ON_CBN_SELCHANGE(IDC_LIST, &CDerivedMapDlg::OnListChange)
    ON_BN_CLICKED(IDC_FLAG, &CDerivedMapDlg::OnFlag)
    ON_CBN_SELCHANGE(IDC_LIST, &CDerivedMapDlg::OnListChangeLater)
    ON_WM_TIMER()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

struct Dispatch {
    const char* what;
    UINT message;
    int nID;      // control id; for WM_TIMER the timer id
    UINT nCode;   // notification code of WM_COMMAND
    // Lines m_log must hold after the message, in order; empty when nothing may handle it.
    std::vector<std::string> log;
};

TEST(MessageMap, FirstEntryInTheClassOrItsBasesHandlesTheMessageOnce)
{
    const Dispatch cases[] = {
        {"own entry wins over the base's; listed twice, run once", WM_COMMAND, IDC_FLAG, BN_CLICKED, {"flag"}},
        {"base entry when the class has none", WM_COMMAND, IDC_LABEL, BN_CLICKED, {"base label"}},
        {"edit focus loss", WM_COMMAND, IDC_NAME, EN_KILLFOCUS, {"name killfocus"}},
        {"a code nobody maps", WM_COMMAND, IDC_NAME, EN_CHANGE, {}},
        {"first of two handlers for one selection change", WM_COMMAND, IDC_LIST, CBN_SELCHANGE, {"list first"}},
        {"timer", WM_TIMER, 7, 0, {"timer 7"}},
        {"static colour", WM_CTLCOLORSTATIC, IDC_LABEL, 0, {"ctlcolor 6 1007"}},
        {"edit colour", WM_CTLCOLOREDIT, IDC_NAME, 0, {"ctlcolor 1 1001"}},
    };
    CDerivedMapDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_EXCHANGE));
    // One DC serves every case, so the text colour OnCtlColor sets can be read back after the
    // send; it is released at the end.
    HDC hdc = ::GetDC(dlg.m_hWnd);
    for (const Dispatch& c : cases) {
        SCOPED_TRACE(c.what);
        dlg.m_log.clear();
        // Stays 0 for commands and timers, whose results are not checked.
        LRESULT result = 0;
        if (c.message == WM_COMMAND) {
            SendNotify(dlg.m_hWnd, c.nID, c.nCode);
        } else if (c.message == WM_TIMER) {
            dlg.SendMessage(WM_TIMER, static_cast<WPARAM>(c.nID), 0);
        } else {
            // The DC goes in wParam and the control's window in lParam, as the WM_CTLCOLOR
            // messages carry them; the handler's brush comes back as the result.
            result = dlg.SendMessage(c.message, reinterpret_cast<WPARAM>(hdc),
                                     reinterpret_cast<LPARAM>(::GetDlgItem(dlg.m_hWnd, c.nID)));
            EXPECT_EQ(reinterpret_cast<LRESULT>(dlg.m_hBrush), result);
            EXPECT_EQ(RGB(255, 0, 0), ::GetTextColor(hdc));
        }
        EXPECT_EQ(c.log, dlg.m_log);
    }
    ::ReleaseDC(dlg.m_hWnd, hdc);
    dlg.DestroyWindow();
}

class CMapApp : public CWinApp {
public:
    int m_nHelp = 0;

protected:
    afx_msg void OnAppHelp() { ++m_nHelp; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMapApp, CWinApp)
    ON_COMMAND(ID_HELP, &CMapApp::OnAppHelp)
END_MESSAGE_MAP()

TEST(MessageMap, CommandsNoWindowHandlesGoToTheApplication)
{
    // Constructed before the dialog sends anything, because the command the dialog does not map
    // must land in this object's handler.
    CMapApp app;
    CBaseMapDlg dlg;
    ASSERT_TRUE(dlg.Create(IDD_EXCHANGE));
    // ID_HELP with notification code 0, as a menu command would send it; CBaseMapDlg has no entry
    // for it.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(ID_HELP, 0), 0);
    EXPECT_EQ(1, app.m_nHelp);
    // A command the dialog does handle stops there: the app's count stays 1 and only the base
    // handler logs.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FLAG, BN_CLICKED), 0);
    EXPECT_EQ(1, app.m_nHelp);
    EXPECT_EQ(std::vector<std::string>{"base flag"}, dlg.m_log);
    dlg.DestroyWindow();
}

} // namespace
