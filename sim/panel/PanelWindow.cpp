/*
 * Builds and runs the "Simulated devices" window on the panel thread. Create registers the class
 * and measures the message font to turn dialog units into pixels. It then makes the window and its
 * controls, starts the notifier and shows the window behind the tool. WindowProc hands each
 * message to the object whose pointer arrives with WM_NCCREATE. A timer rereads every device into
 * the list and the selection controls; it destroys the window once the tool's window is gone, and
 * that posts the quit ending the thread's loop.
 */
#include "sim/panel/PanelWindow.h"

#include <cwchar>

#include "sim/panel/DeviceRow.h"
#include "sim/panel/PanelIds.h"

namespace sim {
namespace panel {
namespace {

// An empty wide literal placed first makes the narrow macro string wide by literal concatenation.
const wchar_t kCaption[] = L"" SIM_PANEL_CAPTION;
const wchar_t kClassName[] = L"" SIM_PANEL_CLASS;

// Posted by the notifier when everything asked for has happened and been told; it refreshes the
// status line.
const UINT WM_NOTIFIER_IDLE = WM_APP + 1;
const UINT_PTR IDT_REFRESH = 1;
// Often enough that a burn's new serial number shows at once, seldom enough to cost nothing.
const UINT kRefreshMs = 250;

// The window's client area in dialog units, as a dialog template would give it.
const int kClientWidth = 300;
const int kClientHeight = 236;
// Gap between the tool's window and this one, in pixels.
const int kGap = 8;

// In the order of SIM_EEPROM_SAMPLE, SIM_EEPROM_EMPTY and SIM_EEPROM_FILE, because an item's index
// is read as one of these.
const wchar_t* const kEepromChoices[] = {L"Sample image", L"Empty", L"102-byte .bin file"};

bool IsPushButton(HWND hWnd)
{
    wchar_t className[16] = {};
    ::GetClassNameW(hWnd, className, 16);
    // Check boxes and group boxes share the "Button" class, so the style type is what tells a push
    // button apart.
    const LONG_PTR type = ::GetWindowLongPtrW(hWnd, GWL_STYLE) & BS_TYPEMASK;
    return _wcsicmp(className, L"Button") == 0 && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

}  // namespace

// The notifier only receives the timings here; its threads start in Create.
CPanelWindow::CPanelWindow(const PanelSetup& setup) : m_setup(setup), m_notifier(setup.timings) {}

CPanelWindow::~CPanelWindow()
{
    // Covers a window still open when the object is destroyed; if it was destroyed already,
    // WM_NCDESTROY has set m_hWnd to null.
    if (m_hWnd && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    m_notifier.Stop();
    // Deleted only after the window and its controls, which use the font, are gone.
    if (m_hFont)
        ::DeleteObject(m_hFont);
}

bool CPanelWindow::Create(HWND hTool)
{
    m_hTool = hTool;
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    ::RegisterClassExW(&wc);  // fails harmlessly when registered already

    NONCLIENTMETRICSW metrics = {};
    metrics.cbSize = sizeof(metrics);
    // If the message font cannot be had, m_hFont stays null, the controls keep their default font
    // and the measuring below uses DEFAULT_GUI_FONT.
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        m_hFont = ::CreateFontIndirectW(&metrics.lfMessageFont);
    if (HDC hdc = ::GetDC(nullptr)) {
        HGDIOBJ old = ::SelectObject(hdc, m_hFont ? m_hFont : ::GetStockObject(DEFAULT_GUI_FONT));
        TEXTMETRICW tm = {};
        SIZE size = {};
        static const wchar_t kAlphabet[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        if (::GetTextMetricsW(hdc, &tm) && ::GetTextExtentPoint32W(hdc, kAlphabet, 52, &size)) {
            // The average width of the 52 letters, rounded: a width of 364 pixels gives 364 / 26 =
            // 14 and (14 + 1) / 2 = 7.
            m_baseX = (size.cx / 26 + 1) / 2;
            // If measuring fails, m_baseX and m_baseY keep the values they already held.
            m_baseY = tm.tmHeight;
        }
        ::SelectObject(hdc, old);
        ::ReleaseDC(nullptr, hdc);
    }

    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // A dialog unit is baseX / 4 pixels across and baseY / 8 down: with 7 and 16 the client area
    // is 525 by 472 pixels, which AdjustWindowRectEx then grows by the caption and borders.
    RECT frame = {0, 0, ::MulDiv(kClientWidth, m_baseX, 4), ::MulDiv(kClientHeight, m_baseY, 8)};
    ::AdjustWindowRectEx(&frame, style, FALSE, 0);
    // The style has no WS_VISIBLE, so the window first shows in PlaceBeside; passing this lets
    // WindowProc tie the window to this object at WM_NCCREATE.
    m_hWnd = ::CreateWindowExW(0, kClassName, kCaption, style, CW_USEDEFAULT, CW_USEDEFAULT,
                               frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                               wc.hInstance, this);
    if (!m_hWnd)
        return false;
    CreateControls();
    m_notifier.Start(m_hWnd, WM_NOTIFIER_IDLE);
    RefreshRows();
    // After RefreshRows, because SelectDevice looks the device up in m_rows.
    SelectDevice(m_setup.firstDevice);
    ::SetTimer(m_hWnd, IDT_REFRESH, kRefreshMs, nullptr);
    PlaceBeside(hTool, frame.right - frame.left, frame.bottom - frame.top);
    return true;
}

// Right of the tool, or left of it where the screen ends; behind it in the
// Z order and not activated, so the tool keeps the focus it has.
void CPanelWindow::PlaceBeside(HWND hTool, int width, int height)
{
    RECT tool = {};
    ::GetWindowRect(hTool, &tool);
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof(monitor);
    RECT work = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    if (::GetMonitorInfoW(::MonitorFromWindow(hTool, MONITOR_DEFAULTTONEAREST), &monitor))
        work = monitor.rcWork;
    // With the tool from 400 to 1500 and width 525 on a 1920-wide work area, 1508 + 525 passes the
    // right edge, so x becomes 400 - 8 - 525 = -133, which passes the left edge, so the window
    // goes against the right edge at 1395.
    int x = tool.right + kGap;
    if (x + width > work.right)
        x = tool.left - kGap - width;
    if (x < work.left)
        x = work.right - width > work.left ? work.right - width : work.left;
    int y = tool.top;
    // Kept inside the work area vertically; when the window is taller than the area, the top edge
    // wins.
    if (y + height > work.bottom)
        y = work.bottom - height;
    if (y < work.top)
        y = work.top;
    ::SetWindowPos(m_hWnd, hTool, x, y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

HWND CPanelWindow::AddControl(const wchar_t* className, const wchar_t* text, DWORD style, int id, int x, int y,
                              int cx, int cy)
{
    // Position and size are in dialog units, converted as for the window; the id travels as the
    // menu handle, as child windows take it, and -1 marks labels that nothing looks up.
    HWND hControl = ::CreateWindowExW(
        0, className, text, WS_CHILD | WS_VISIBLE | style, ::MulDiv(x, m_baseX, 4), ::MulDiv(y, m_baseY, 8),
        ::MulDiv(cx, m_baseX, 4), ::MulDiv(cy, m_baseY, 8), m_hWnd,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
    if (hControl && m_hFont)
        ::SendMessageW(hControl, WM_SETFONT, reinterpret_cast<WPARAM>(m_hFont), FALSE);
    return hControl;
}

// Created in tab order; each control that takes the focus is a group of its own.
void CPanelWindow::CreateControls()
{
    const DWORD tab = WS_TABSTOP | WS_GROUP;
    AddControl(L"Static", L"Devices (VID/PID, model, serial number in the EEPROM, state, port):", SS_LEFT, -1, 7,
               7, 286, 8);
    HWND hList = AddControl(L"ListBox", L"", tab | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_USETABSTOPS |
                                                 LBS_NOINTEGRALHEIGHT,
                            IDC_SIM_DEVICES, 7, 18, 286, 60);
    // In dialog units: the starts of the model, serial number, state and port fields after the
    // VID/PID.
    INT tabStops[] = {44, 80, 150, 244};
    ::SendMessageW(hList, LB_SETTABSTOPS, 4, reinterpret_cast<LPARAM>(tabStops));
    AddControl(L"Button", L"Unplug", tab | BS_PUSHBUTTON, IDC_SIM_UNPLUG, 7, 82, 70, 14);
    AddControl(L"Button", L"Plug in again", tab | BS_PUSHBUTTON, IDC_SIM_PLUG_AGAIN, 81, 82, 70, 14);
    AddControl(L"Static", L"into port:", SS_LEFT, -1, 158, 85, 36, 8);
    HWND hPort = AddControl(L"ComboBox", L"", tab | WS_VSCROLL | CBS_DROPDOWNLIST, IDC_SIM_PORT, 196, 82, 60, 120);
    AddControl(L"Button", L"Fail EEPROM writes", tab | BS_AUTOCHECKBOX, IDC_SIM_FAIL_WRITES, 7, 101, 100, 10);
    AddControl(L"Button", L"Fail EEPROM reads", tab | BS_AUTOCHECKBOX, IDC_SIM_FAIL_READS, 111, 101, 100, 10);

    AddControl(L"Button", L"New device", BS_GROUPBOX, -1, 7, 117, 286, 100);
    AddControl(L"Static", L"Model:", SS_LEFT, -1, 14, 133, 42, 8);
    HWND hModel = AddControl(L"ComboBox", L"", tab | WS_VSCROLL | CBS_DROPDOWNLIST, IDC_SIM_MODEL, 58, 131, 70, 120);
    AddControl(L"Static", L"VID:", SS_LEFT, -1, 136, 133, 18, 8);
    HWND hVid = AddControl(L"Edit", L"", tab | WS_BORDER | ES_UPPERCASE | ES_AUTOHSCROLL, IDC_SIM_VID, 156, 131, 28, 12);
    AddControl(L"Static", L"PID:", SS_LEFT, -1, 192, 133, 18, 8);
    HWND hPid = AddControl(L"Edit", L"", tab | WS_BORDER | ES_UPPERCASE | ES_AUTOHSCROLL, IDC_SIM_PID, 212, 131, 28, 12);
    AddControl(L"Static", L"Topology:", SS_LEFT, -1, 14, 151, 42, 8);
    HWND hTopology = AddControl(L"ComboBox", L"", tab | WS_VSCROLL | CBS_DROPDOWNLIST, IDC_SIM_TOPOLOGY, 58, 149, 130, 120);
    AddControl(L"Static", L"EEPROM:", SS_LEFT, -1, 14, 169, 42, 8);
    HWND hEeprom = AddControl(L"ComboBox", L"", tab | WS_VSCROLL | CBS_DROPDOWNLIST, IDC_SIM_EEPROM, 58, 167, 130, 60);
    AddControl(L"Static", L"File:", SS_LEFT, -1, 14, 186, 42, 8);
    HWND hFile = AddControl(L"Edit", L"", tab | WS_BORDER | ES_AUTOHSCROLL, IDC_SIM_FILE, 58, 184, 160, 12);
    AddControl(L"Button", L"Browse...", tab | BS_PUSHBUTTON, IDC_SIM_BROWSE, 222, 183, 44, 14);
    AddControl(L"Button", L"Plug in new device", tab | BS_PUSHBUTTON, IDC_SIM_PLUG_NEW, 58, 200, 90, 14);
    AddControl(L"Static", L"", SS_LEFT, IDC_SIM_STATUS, 7, 222, 286, 8);

    // The choices of the first device are what a new device starts from.
    const DeviceChoice& defaults = m_setup.defaults;
    // A default model the list lacks is added at its end, so that it can still be selected and
    // read back by ReadChoice.
    bool modelListed = false;
    for (const std::wstring& model : ModelNames()) {
        ::SendMessageW(hModel, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(model.c_str()));
        modelListed = modelListed || defaults.model == model;
    }
    if (!modelListed)
        ::SendMessageW(hModel, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(defaults.model.c_str()));
    ::SendMessageW(hModel, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(defaults.model.c_str()));
    wchar_t hex[8];
    // Four hex digits with leading zeros, so 0x1E5A shows as "1E5A"; the edits then take at most
    // four characters, as ParseHexWord does.
    swprintf(hex, 8, L"%04X", defaults.vid);
    ::SetWindowTextW(hVid, hex);
    swprintf(hex, 8, L"%04X", defaults.pid);
    ::SetWindowTextW(hPid, hex);
    ::SendMessageW(hVid, EM_LIMITTEXT, 4, 0);
    ::SendMessageW(hPid, EM_LIMITTEXT, 4, 0);
    // Added in number order, so an item's index is the topology number ReadChoice reads back.
    for (int mode = 0; mode < kTopologyCount; ++mode)
        ::SendMessageW(hTopology, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(TopologyName(mode).c_str()));
    ::SendMessageW(hTopology, CB_SETCURSEL, defaults.topology, 0);
    for (const wchar_t* choice : kEepromChoices)
        ::SendMessageW(hEeprom, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice));
    const int eeprom = defaults.eeprom == EepromContents::File    ? SIM_EEPROM_FILE
                       : defaults.eeprom == EepromContents::Empty ? SIM_EEPROM_EMPTY
                                                                  : SIM_EEPROM_SAMPLE;
    ::SendMessageW(hEeprom, CB_SETCURSEL, eeprom, 0);
    ::SetWindowTextW(hFile, defaults.file.c_str());
    ::SendMessageW(hPort, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"its own"));
    // Port n lands at index n, after "its own" at index 0, which PortForPlug relies on.
    for (int port = 1; port <= SIM_PORT_COUNT; ++port)
        ::SendMessageW(hPort, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_wstring(port).c_str()));
    ::SendMessageW(hPort, CB_SETCURSEL, SIM_PORT_OWN, 0);
    // The focus goes there the first time the window is activated.
    m_hLastFocus = hList;
}

LRESULT CALLBACK CPanelWindow::WindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // WM_NCCREATE carries the pointer given to CreateWindowExW, and from then on GWLP_USERDATA
    // holds it; messages before it, and after WM_NCDESTROY clears it, go to DefWindowProcW.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<CPanelWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_hWnd = hWnd;
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<CPanelWindow*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (!self)
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    return self->OnMessage(message, wParam, lParam);
}

LRESULT CPanelWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        // Labels, check boxes and the group box on the window's face, as in a dialog.
        ::SetBkColor(reinterpret_cast<HDC>(wParam), ::GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
    case WM_ACTIVATE:
        // Like a dialog: the focus goes back where it was when the window is activated again.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND hFocus = ::GetFocus();
            if (hFocus && ::IsChild(m_hWnd, hFocus))
                m_hLastFocus = hFocus;
        } else if (m_hLastFocus && ::IsWindowEnabled(m_hLastFocus)) {
            ::SetFocus(m_hLastFocus);
        } else {
            ::SetFocus(Item(IDC_SIM_DEVICES));
        }
        // Returning without DefWindowProcW keeps it from moving the focus its own way.
        return 0;
    case WM_TIMER:
        if (wParam == IDT_REFRESH) {
            // Checked on every tick, so the window goes at most one period after the tool's
            // window.
            if (!::IsWindow(m_hTool)) {
                ::DestroyWindow(m_hWnd);  // the tool has ended; so does this window
                return 0;
            }
            RefreshRows();
            UpdateSelectionControls();
        }
        return 0;
    case WM_NOTIFIER_IDLE:
        ShowStatus();
        return 0;
    case WM_CLOSE:
        // The window belongs to the tool's run and ends with it.
        ::ShowWindow(m_hWnd, SW_MINIMIZE);
        return 0;
    // The quit ends RunMessageLoop on this thread, after which the CPanelWindow object goes out of
    // scope.
    case WM_DESTROY:
        ::KillTimer(m_hWnd, IDT_REFRESH);
        ::PostQuitMessage(0);
        return 0;
    // After this no message reaches the object, and the null m_hWnd keeps the destructor from
    // destroying the window again.
    case WM_NCDESTROY: {
        HWND hWnd = m_hWnd;
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        m_hWnd = nullptr;
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    }
    default:
        return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
    }
}

void CPanelWindow::OnCommand(int id, int code)
{
    switch (id) {
    case IDOK:  // Enter, from the keyboard handling of the thread's message loop
        OnEnter();
        break;
    case IDC_SIM_DEVICES:
        // Only a change of selection matters; other list notifications are ignored.
        if (code == LBN_SELCHANGE)
            UpdateSelectionControls();
        break;
    case IDC_SIM_UNPLUG:
        SetSelectedPresent(false);
        break;
    case IDC_SIM_PLUG_AGAIN:
        SetSelectedPresent(true);
        break;
    case IDC_SIM_FAIL_WRITES:
    case IDC_SIM_FAIL_READS:
        // By the time the click arrives, the auto check box has already toggled itself, so
        // OnFailSwitch reads the new state.
        if (code == BN_CLICKED)
            OnFailSwitch(id);
        break;
    case IDC_SIM_FILE:
        // A file typed in is what the EEPROM is to hold.
        if (code == EN_CHANGE && ::GetWindowTextLengthW(Item(IDC_SIM_FILE)) > 0)
            ::SendMessageW(Item(IDC_SIM_EEPROM), CB_SETCURSEL, SIM_EEPROM_FILE, 0);
        break;
    case IDC_SIM_BROWSE:
        OnBrowse();
        break;
    case IDC_SIM_PLUG_NEW:
        OnPlugNew();
        break;
    default:
        break;
    }
}

int CPanelWindow::SelectedDevice() const
{
    const LRESULT row = ::SendMessageW(Item(IDC_SIM_DEVICES), LB_GETCURSEL, 0, 0);
    // The row indexes m_rows, which holds the device ids in list order since the last RefreshRows;
    // no selection (LB_ERR) gives -1.
    return row >= 0 && row < static_cast<LRESULT>(m_rows.size()) ? m_rows[row] : -1;
}

void CPanelWindow::SelectDevice(int deviceId)
{
    // An id not in the list, -1 included, selects nothing, yet the selection controls are still
    // brought up to date.
    for (size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row] == deviceId)
            ::SendMessageW(Item(IDC_SIM_DEVICES), LB_SETCURSEL, row, 0);
    }
    UpdateSelectionControls();
}

// Rewrites only the lines that changed, so the selection and the scroll
// position stay as the person left them.
void CPanelWindow::RefreshRows()
{
    HWND hList = Item(IDC_SIM_DEVICES);
    const LRESULT selected = ::SendMessageW(hList, LB_GETCURSEL, 0, 0);
    m_rows = DeviceIds();
    for (size_t row = 0; row < m_rows.size(); ++row) {
        const std::wstring text = DeviceRow(m_rows[row]);
        const LRESULT count = ::SendMessageW(hList, LB_GETCOUNT, 0, 0);
        // Devices past the list's current end are appended; lines whose text is unchanged are
        // kept.
        if (static_cast<LRESULT>(row) >= count) {
            ::SendMessageW(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            continue;
        }
        const LRESULT length = ::SendMessageW(hList, LB_GETTEXTLEN, row, 0);
        // LB_GETTEXTLEN leaves out the terminator, so one more character is made room for, and
        // resizing to wcslen drops it again.
        std::wstring shown(length > 0 ? length + 1 : 1, L'\0');
        ::SendMessageW(hList, LB_GETTEXT, row, reinterpret_cast<LPARAM>(&shown[0]));
        shown.resize(wcslen(shown.c_str()));
        if (shown == text)
            continue;
        ::SendMessageW(hList, LB_DELETESTRING, row, 0);
        ::SendMessageW(hList, LB_INSERTSTRING, row, reinterpret_cast<LPARAM>(text.c_str()));
        // Deleting and inserting the line loses the selection, so it is put back when this was the
        // selected row.
        if (static_cast<LRESULT>(row) == selected)
            ::SendMessageW(hList, LB_SETCURSEL, row, 0);
    }
}

void CPanelWindow::UpdateSelectionControls()
{
    const int deviceId = SelectedDevice();
    // With no device selected, the buttons and check boxes are disabled and both boxes cleared.
    bool present = false, failWrites = false, failReads = false;
    if (deviceId >= 0) {
        // The plug state and both fault flags are read under one lock, so they come from the same
        // state of the world.
        WorldLock lock;
        present = IsPresent(deviceId);
        failWrites = Device(deviceId).chip.failEepromWrites;
        failReads = Device(deviceId).chip.failEepromReads;
    }
    HWND hUnplug = Item(IDC_SIM_UNPLUG);
    HWND hPlugAgain = Item(IDC_SIM_PLUG_AGAIN);
    // A button that goes dim under the focus hands it to the one that lights up.
    HWND hFocus = ::GetFocus();
    ::EnableWindow(hUnplug, deviceId >= 0 && present);
    ::EnableWindow(hPlugAgain, deviceId >= 0 && !present);
    // A disabled window cannot keep the keyboard focus usefully, so the focus moves to the other
    // button or the list.
    if (hFocus == hUnplug && !::IsWindowEnabled(hUnplug))
        ::SetFocus(::IsWindowEnabled(hPlugAgain) ? hPlugAgain : Item(IDC_SIM_DEVICES));
    else if (hFocus == hPlugAgain && !::IsWindowEnabled(hPlugAgain))
        ::SetFocus(::IsWindowEnabled(hUnplug) ? hUnplug : Item(IDC_SIM_DEVICES));
    ::EnableWindow(Item(IDC_SIM_FAIL_WRITES), deviceId >= 0);
    ::EnableWindow(Item(IDC_SIM_FAIL_READS), deviceId >= 0);
    ::SendMessageW(Item(IDC_SIM_FAIL_WRITES), BM_SETCHECK, failWrites ? BST_CHECKED : BST_UNCHECKED, 0);
    ::SendMessageW(Item(IDC_SIM_FAIL_READS), BM_SETCHECK, failReads ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Says so while a device's functions are still coming or going, or the tool
// has not yet taken in every change, for instance because it shows a
// message box while handling one. Set before the list
// shows a change, so whoever sees the change there also sees this.
void CPanelWindow::ShowStatus()
{
    ::SetWindowTextW(Item(IDC_SIM_STATUS), m_notifier.Busy() ? L"Telling the tool of the change..." : L"");
}

// Enter presses the button that has the focus; in the new device's fields it
// plugs the device in.
void CPanelWindow::OnEnter()
{
    HWND hFocus = ::GetFocus();
    if (!hFocus || !::IsChild(m_hWnd, hFocus))
        return;
    // Clicking sends the button's WM_COMMAND back through OnCommand, as a mouse click would.
    if (IsPushButton(hFocus)) {
        ::SendMessageW(hFocus, BM_CLICK, 0, 0);
        return;
    }
    const int id = ::GetDlgCtrlID(hFocus);
    // The ids IDC_SIM_MODEL to IDC_SIM_FILE are the new device's model, VID, PID, topology, EEPROM
    // and file fields; Enter in the list or on a check box does nothing.
    if (id >= IDC_SIM_MODEL && id <= IDC_SIM_FILE)
        ::SendMessageW(Item(IDC_SIM_PLUG_NEW), BM_CLICK, 0, 0);
}

}  // namespace panel
}  // namespace sim
