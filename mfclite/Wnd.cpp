#include "mfclite/Wnd.h"

#include "mfclite/DataExchange.h"
#include "mfclite/Dc.h"
#include "mfclite/MessageBox.h"
#include "mfclite/WinApp.h"

#include <memory>
#include <mutex>
#include <unordered_map>

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

const CWnd CWnd::wndTop(HWND_TOP);
// Like wndTop, these only wrap the special HWND_* values so they can be passed as pWndInsertAfter
// to SetWindowPos.
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

namespace {

// Handles bound to objects. The burn worker looks windows up too, so the
// shared map is locked; stand-ins are per thread and need no lock.
std::mutex g_mapLock;
// At most one object per handle: Attach refuses a handle that is already present.
std::unordered_map<HWND, CWnd*> g_permanent;
thread_local std::unordered_map<HWND, std::unique_ptr<CWnd>> t_temporary;

// The message being handled on this thread, for Default().
struct CurrentMessage {
    // Saved and restored around each message by AfxCallWndProc, so nested messages do not
    // overwrite the outer one.
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
thread_local CurrentMessage t_current;

void PurgeDeadTemporaries()
{
    for (auto it = t_temporary.begin(); it != t_temporary.end();) {
        if (!::IsWindow(it->first)) it = t_temporary.erase(it);
        else ++it;
    }
}

} // namespace

CWnd::~CWnd()
{
    if (!m_bPermanent) return;
    if (m_pfnSuper && ::IsWindow(m_hWnd)) {
        // A window we took over must not outlive the object its messages go to.
        DestroyWindow();
    }
    // A successful DestroyWindow has normally detached already, so this runs only when the window
    // was not destroyed here.
    if (m_bPermanent) Detach();
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    std::lock_guard<std::mutex> guard(g_mapLock);
    auto it = g_permanent.find(hWnd);
    return it == g_permanent.end() ? nullptr : it->second;
}

CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd) return nullptr;
    if (CWnd* p = FromHandlePermanent(hWnd)) return p;
    std::unique_ptr<CWnd>& temp = t_temporary[hWnd];
    if (!temp) {
        temp.reset(new CWnd);
        temp->m_hWnd = hWnd;
    }
    return temp.get();
}

BOOL CWnd::Attach(HWND hWnd)
{
    // An object binds at most one handle.
    if (!hWnd || m_hWnd) return FALSE;
    std::lock_guard<std::mutex> guard(g_mapLock);
    if (g_permanent.count(hWnd)) return FALSE;
    g_permanent[hWnd] = this;
    m_hWnd = hWnd;
    m_bPermanent = true;
    return TRUE;
}

HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (m_bPermanent) {
        std::lock_guard<std::mutex> guard(g_mapLock);
        auto it = g_permanent.find(hWnd);
        if (it != g_permanent.end() && it->second == this) g_permanent.erase(it);
        m_bPermanent = false;
    }
    m_hWnd = nullptr;
    return hWnd;
}

BOOL CWnd::SubclassWindow(HWND hWnd)
{
    // Attach comes first, so a message arriving the moment the procedure is swapped already finds
    // this object in the map.
    if (!Attach(hWnd)) return FALSE;
    // SetWindowLongPtrA returns the previous procedure, which DefWindowProc then forwards
    // unhandled messages to.
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    // A zero return means the swap failed, so the binding is undone.
    if (!m_pfnSuper) {
        Detach();
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (!pParent || !pParent->m_hWnd) return FALSE;
    HWND hControl = ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID));
    return hControl ? SubclassWindow(hControl) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    // The old procedure is put back only while AfxWndProc is still the one installed; a later
    // subclass on top is left in place.
    if (m_pfnSuper && m_hWnd &&
        reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(m_hWnd, GWLP_WNDPROC)) == &AfxWndProc) {
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    }
    m_pfnSuper = nullptr;
    return Detach();
}

LRESULT AfxCallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Restoring afterwards lets a handler that sends other messages still call Default() for its
    // own.
    CurrentMessage saved = t_current;
    t_current = {message, wParam, lParam};
    LRESULT result = pWnd->WindowProc(message, wParam, lParam);
    t_current = saved;
    // The handler may have detached this object; only an object still bound to this window runs
    // its final cleanup.
    if (message == WM_NCDESTROY && pWnd->m_hWnd == hWnd) pWnd->OnFinalDestroy();
    return result;
}

LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    // Once the object has detached, the window gets plain default handling rather than its
    // replaced procedure.
    if (!pWnd) return ::DefWindowProcA(hWnd, message, wParam, lParam);
    return AfxCallWndProc(pWnd, hWnd, message, wParam, lParam);
}

void CWnd::OnFinalDestroy()
{
    // Cleared first so the destructor does not try to destroy the window again; PostNcDestroy runs
    // last, after the object has let go of the window.
    m_pfnSuper = nullptr;
    Detach();
    PurgeDeadTemporaries();
    PostNcDestroy();
}

void CWnd::PostNcDestroy()
{
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // A FALSE from OnWndMsg means no map entry took the message.
    if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    AFX_MSGARGS args = {message, wParam, lParam, nullptr, nullptr, 0};
    if (message == WM_COMMAND) {
        // Commands are looked up by control id and notification code, e.g. a click on button 1001
        // looks for (WM_COMMAND, BN_CLICKED, 1001).
        UINT nID = LOWORD(wParam);
        UINT nCode = HIWORD(wParam);
        if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(WM_COMMAND, nCode, nID)) {
            *pResult = e->pfnInvoke(this, args);
            return TRUE;
        }
        // Commands no window handles go on to the application's table.
        CWinApp* pApp = AfxGetApp();
        if (pApp && pApp->OnCmdMsg(nID, static_cast<int>(nCode))) {
            *pResult = 0;
            return TRUE;
        }
        return FALSE;
    }
    // The seven WM_CTLCOLOR* messages share one map entry; nCtlColor is the offset, so
    // WM_CTLCOLORSTATIC gives 6, CTLCOLOR_STATIC.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        const AFX_MSGMAP_ENTRY* e = FindMessageEntry(MFC_WM_CTLCOLOR, 0, 0);
        if (!e) return FALSE;
        CDC dc(reinterpret_cast<HDC>(wParam));
        args.pDC = &dc;
        args.pWnd = FromHandle(reinterpret_cast<HWND>(lParam));
        args.nCtlColor = message - WM_CTLCOLORMSGBOX;
        *pResult = e->pfnInvoke(this, args);
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message, 0, 0);
    if (!e) return FALSE;
    *pResult = e->pfnInvoke(this, args);
    return TRUE;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A subclassed window forwards to its replaced procedure; any other window gets
    // DefWindowProcA.
    if (m_pfnSuper) return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::Default()
{
    // Meant to be called inside a handler; outside any message t_current holds zeros.
    return DefWindowProc(t_current.message, t_current.wParam, t_current.lParam);
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd) return FALSE;
    HWND hWnd = m_hWnd;
    BOOL ok = ::DestroyWindow(hWnd);
    // A window we only attached gets no WM_NCDESTROY through us.
    if (ok && m_hWnd == hWnd) Detach();
    return ok;
}

void CWnd::DoDataExchange(CDataExchange*)
{
}

BOOL CWnd::UpdateData(BOOL bSaveAndValidate)
{
    if (!m_hWnd) return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    // With no window there is nothing to exchange, so the result is FALSE; otherwise the result is
    // FALSE when an exchange step set m_bFailed.
    return !dx.m_bFailed;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}

int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}

CWnd* CWnd::GetParent() const
{
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    return FromHandle(::GetWindow(m_hWnd, nCmd));
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessageA(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessageA(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendDlgItemMessageA(m_hWnd, nID, message, wParam, lParam);
}

void CWnd::SetWindowText(const char* lpszString)
{
    ::SetWindowTextA(m_hWnd, lpszString);
}

int CWnd::GetWindowText(char* lpszString, int nMaxCount) const
{
    return ::GetWindowTextA(m_hWnd, lpszString, nMaxCount);
}

void CWnd::GetWindowText(CString& rString) const
{
    int length = ::GetWindowTextLengthA(m_hWnd);
    // copied, not length, sets the final size, because the text may change between the two calls;
    // a failed read leaves the string empty.
    char* buffer = rString.GetBuffer(length);
    int copied = ::GetWindowTextA(m_hWnd, buffer, length + 1);
    rString.ReleaseBuffer(copied > 0 ? copied : 0);
}

int CWnd::GetWindowTextLength() const
{
    return ::GetWindowTextLengthA(m_hWnd);
}

void CWnd::SetDlgItemText(int nID, const char* lpszString)
{
    ::SetDlgItemTextA(m_hWnd, nID, lpszString);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const
{
    rString.Empty();
    HWND hItem = ::GetDlgItem(m_hWnd, nID);
    // A missing control leaves the string empty and returns 0.
    if (hItem) FromHandle(hItem)->GetWindowText(rString);
    return rString.GetLength();
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    return ::EnableWindow(m_hWnd, bEnable);
}

BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    return ::ShowWindow(m_hWnd, nCmdShow);
}

BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}

BOOL CWnd::IsIconic() const
{
    return ::IsIconic(m_hWnd);
}

DWORD CWnd::GetStyle() const
{
    return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE));
}

DWORD CWnd::GetExStyle() const
{
    return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE));
}

CWnd* CWnd::SetFocus()
{
    return FromHandle(::SetFocus(m_hWnd));
}

CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint)
{
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

void CWnd::GetWindowRect(LPRECT lpRect) const
{
    ::GetWindowRect(m_hWnd, lpRect);
}

void CWnd::GetClientRect(LPRECT lpRect) const
{
    ::GetClientRect(m_hWnd, lpRect);
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const
{
    ::ScreenToClient(m_hWnd, lpPoint);
}

void CWnd::ScreenToClient(LPRECT lpRect) const
{
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const
{
    ::ClientToScreen(m_hWnd, lpPoint);
}

void CWnd::ClientToScreen(LPRECT lpRect) const
{
    ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    RECT rcWindow;
    ::GetWindowRect(m_hWnd, &rcWindow);
    const int width = rcWindow.right - rcWindow.left;
    const int height = rcWindow.bottom - rcWindow.top;
    // A child is centred in its parent's client area. A top-level window is centred over its owner
    // while the owner is visible and not minimised; otherwise it is centred in the work area of
    // the monitor of the owner, the main window or the window itself.
    const bool isChild = (GetStyle() & WS_CHILD) != 0;

    RECT rcCenter;
    RECT rcArea;
    if (isChild) {
        HWND hParent = ::GetParent(m_hWnd);
        ::GetClientRect(hParent, &rcArea);
        rcCenter = rcArea;
    } else {
        // An owner passed by the caller takes the place of the window's own owner.
        HWND hOwner = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
        HWND hMonitorOf = hOwner;
        if (!hMonitorOf) {
            CWnd* pMain = AfxGetMainWnd();
            hMonitorOf = pMain && pMain->m_hWnd ? pMain->m_hWnd : m_hWnd;
        }
        MONITORINFO mi = {};
        mi.cbSize = sizeof(mi);
        ::GetMonitorInfoA(::MonitorFromWindow(hMonitorOf, MONITOR_DEFAULTTONEAREST), &mi);
        rcArea = mi.rcWork;
        if (hOwner && ::IsWindowVisible(hOwner) && !::IsIconic(hOwner)) ::GetWindowRect(hOwner, &rcCenter);
        else rcCenter = rcArea;
    }

    int left = (rcCenter.left + rcCenter.right) / 2 - width / 2;
    int top = (rcCenter.top + rcCenter.bottom) / 2 - height / 2;
    // Keep the window inside the area it is centred in.
    if (left + width > rcArea.right) left = rcArea.right - width;
    if (left < rcArea.left) left = rcArea.left;
    if (top + height > rcArea.bottom) top = rcArea.bottom - height;
    if (top < rcArea.top) top = rcArea.top;
    ::SetWindowPos(m_hWnd, nullptr, left, top, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase)
{
    ::InvalidateRect(m_hWnd, lpRect, bErase);
}

void CWnd::Invalidate(BOOL bErase)
{
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}

void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    // Returns the icon of that size that was set before, as WM_SETICON answers.
    return reinterpret_cast<HICON>(
        SendMessage(WM_SETICON, bBigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    return reinterpret_cast<HICON>(SendMessage(WM_GETICON, bBigIcon ? ICON_BIG : ICON_SMALL, 0));
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer)
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    return ::KillTimer(m_hWnd, nIDEvent);
}

int CWnd::MessageBox(const char* lpszText, const char* lpszCaption, UINT nType)
{
    return mfc::ShowMessageBox(m_hWnd, lpszText, lpszCaption, nType);
}

// Like the other default handlers below, this passes the message being handled on unchanged, so an
// override that calls the base gets the default behaviour.
void CWnd::OnPaint()
{
    Default();
}

void CWnd::OnDestroy()
{
    Default();
}

void CWnd::OnClose()
{
    Default();
}

void CWnd::OnTimer(UINT_PTR)
{
    Default();
}

void CWnd::OnSysCommand(UINT, LPARAM)
{
    Default();
}

HCURSOR CWnd::OnQueryDragIcon()
{
    // Default's LRESULT is the handle the message answers with.
    return reinterpret_cast<HCURSOR>(Default());
}

HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT)
{
    return reinterpret_cast<HBRUSH>(Default());
}
