/*
 * Drives the program's "Simulated devices" window from another process, each read or change a
 * SendMessageTimeout to its list box, combo boxes or buttons, so a hung program holds the test at
 * most a few seconds per message. Rows reads the list lines back as narrow strings, and SelectRow
 * and Click poll with WaitUntil until the buttons or the list show the effect. Settled takes an
 * empty status line as every change told, and AnswerMessagesUntilSettled answers boxes with OK
 * while waiting for it. RowField splits a line at its tabs.
 */
#include "tests/acceptance/DevicesWindow.h"

#include "tests/acceptance/SimProgram.h"
#include "tests/acceptance/WindowDriver.h"

namespace {

// Upper bound for each cross-process message; SMTO_ABORTIFHUNG returns sooner when the window's
// thread stops answering.
const UINT kSendTimeoutMs = 5000;

}  // namespace

CDevicesWindow::CDevicesWindow(const CSimProgram& program, DWORD timeoutMs) : m_processId(program.ProcessId())
{
    // The lambda assigns m_hWnd on each try, so after a timeout it stays null and Handle() reports
    // that.
    WaitUntil([&] { return (m_hWnd = FindVisibleWindow(m_processId, SIM_PANEL_CAPTION, SIM_PANEL_CLASS)) != nullptr; },
              timeoutMs);
}

std::vector<std::string> CDevicesWindow::Rows() const
{
    std::vector<std::string> rows;
    HWND hList = Item(IDC_SIM_DEVICES);
    DWORD_PTR count = 0;
    // A failed count (hung or timed out) yields no rows at all.
    if (!::SendMessageTimeoutA(hList, LB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &count)) return rows;
    for (DWORD_PTR row = 0; row < count; ++row) {
        // The list box's text comes across processes as it stands, in the
        // list's own (wide) characters, which the sender then converts.
        wchar_t text[512] = {};
        DWORD_PTR length = 0;
        ::SendMessageTimeoutW(hList, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                              kSendTimeoutMs, &length);
        char narrow[512] = {};
        ::WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof(narrow), nullptr, nullptr);
        rows.push_back(narrow);
    }
    return rows;
}

std::string CDevicesWindow::SelectedRow() const
{
    // Starting at LB_ERR makes a failed send read as no selection, which returns an empty string.
    DWORD_PTR selected = static_cast<DWORD_PTR>(LB_ERR);
    ::SendMessageTimeoutA(Item(IDC_SIM_DEVICES), LB_GETCURSEL, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &selected);
    const std::vector<std::string> rows = Rows();
    const auto row = static_cast<LRESULT>(selected);
    return row >= 0 && row < static_cast<LRESULT>(rows.size()) ? rows[row] : std::string();
}

bool CDevicesWindow::SelectRow(int row) const
{
    HWND hList = Item(IDC_SIM_DEVICES);
    DWORD_PTR result = 0;
    if (!::SendMessageTimeoutA(hList, LB_SETCURSEL, row, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result) ||
        static_cast<LRESULT>(result) == LB_ERR)
        return false;
    // A click tells the window of the new selection; setting it alone does not.
    ::PostMessageA(m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_SIM_DEVICES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(hList));
    // Lines whose state starts with "plugged in" (also "plugged in, writes fail") expect Unplug
    // enabled and Plug again disabled; "unplugged" expects the reverse.
    const bool plugged = RowField(Rows()[row], 3).compare(0, 10, "plugged in") == 0;
    return WaitUntil([&] {
        return ::IsWindowEnabled(Item(IDC_SIM_UNPLUG)) == (plugged ? TRUE : FALSE) &&
               ::IsWindowEnabled(Item(IDC_SIM_PLUG_AGAIN)) == (plugged ? FALSE : TRUE);
    });
}

bool CDevicesWindow::Click(int id) const
{
    const std::vector<std::string> before = Rows();
    ::Click(Item(id));
    // The whole snapshot is compared, so a click that changes no line returns false once the wait
    // times out.
    return WaitUntil([&] { return Rows() != before; });
}

// The window sets its status line before its list shows a change, in one
// handling, so once the change is seen the status line tells the truth.
bool CDevicesWindow::Settled() const
{
    return WindowText(Item(IDC_SIM_STATUS)).empty();
}

bool CDevicesWindow::WaitSettled() const
{
    return WaitUntil([&] { return Settled(); });
}

std::vector<std::string> CDevicesWindow::AnswerMessagesUntilSettled(const char* boxCaption) const
{
    std::vector<std::string> texts;
    const bool settled = WaitUntil([&] {
        if (FindMessageBox(m_processId, boxCaption)) {
            texts.push_back(AnswerMessageBox(m_processId, boxCaption, IDOK));
            // Returning false keeps polling, so every box with that caption is answered before
            // settling counts.
            return false;
        }
        return Settled();
    });
    // A marker entry makes a test comparing the texts fail visibly when the status line never
    // cleared.
    if (!settled) texts.push_back("<not settled>");
    return texts;
}

bool CDevicesWindow::Choose(int comboId, const std::string& text) const
{
    // Selecting needs no notification: the window reads its choices when plugging in.
    DWORD_PTR index = static_cast<DWORD_PTR>(CB_ERR);
    ::SendMessageTimeoutA(Item(comboId), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, kSendTimeoutMs, &index);
    if (static_cast<LRESULT>(index) == CB_ERR) return false;
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(Item(comboId), CB_SETCURSEL, index, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result);
    // Confirms the combo box now shows the chosen entry.
    return WindowText(Item(comboId)) == text;
}

std::string RowField(const std::string& row, int field)
{
    size_t start = 0;
    for (int i = 0; i < field; ++i) {
        start = row.find('\t', start);
        if (start == std::string::npos) return std::string();
        ++start;
    }
    // For "a\tb\tc" and field 1, start becomes 2 and the next tab is at 3, giving "b"; the last
    // field has no following tab, so npos minus start takes the rest of the line.
    return row.substr(start, row.find('\t', start) - start);
}
