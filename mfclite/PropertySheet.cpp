#include "mfclite/PropertySheet.h"

#include "mfclite/DialogTemplate.h"
#include "mfclite/WinApp.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {

// The sheet being created on this thread, for the creation callback.
thread_local CPropertySheet* t_pCreatingSheet = nullptr;

// Ids of the sheet's own controls (the same in every comctl32).
constexpr int kApplyButtonId = 0x3021;

const char* const kRtDialog = MAKEINTRESOURCEA(5);

// Style bits of a top-level frame that a child sheet must not keep.
constexpr DWORD kFrameStyles = WS_POPUP | WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                               WS_MAXIMIZEBOX | WS_VISIBLE | WS_DISABLED | DS_MODALFRAME;

} // namespace

CPropertySheet::CPropertySheet() : m_psh()
{
}

CPropertySheet::CPropertySheet(const char* pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_psh(), m_pParentWnd(pParentWnd), m_strCaption(pszCaption)
{
    m_psh.nStartPage = iSelectPage;
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    if (!pPage) return;
    m_pages.push_back(pPage);
    if (!m_hWnd) return;
    PROPSHEETPAGEA psp = pPage->m_psp;
    psp.hInstance = AfxGetResourceHandle();
    HPROPSHEETPAGE hPage = ::CreatePropertySheetPageA(&psp);
    if (!hPage || !SendMessage(PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(hPage))) {
        if (hPage) ::DestroyPropertySheetPage(hPage);
        m_pages.pop_back();
    }
}

void CPropertySheet::AdjustTemplate(void* pTemplate) const
{
    // The template is a DLGTEMPLATE or, with 0xFFFF as its second word, a DLGTEMPLATEEX.
    BYTE* p = static_cast<BYTE*>(pTemplate);
    WORD signature;
    std::memcpy(&signature, p + 2, sizeof(signature));
    size_t styleAt = signature == 0xFFFF ? 12 : 0;
    size_t exStyleAt = signature == 0xFFFF ? 8 : 4;
    DWORD style;
    std::memcpy(&style, p + styleAt, sizeof(style));
    // Keep the template's other bits (DS_SETFONT and the like): the sheet's
    // dialog is built from them.
    style = (style & ~kFrameStyles) | m_dwCreateStyle;
    std::memcpy(p + styleAt, &style, sizeof(style));
    std::memcpy(p + exStyleAt, &m_dwCreateExStyle, sizeof(m_dwCreateExStyle));
}

void CPropertySheet::UsePageFont(void* pTemplate) const
{
    // The sheet sizes its page area from the pages' sizes in its own dialog
    // units; in the system template's font those are smaller than the pages'
    // own, and the pages would be cut off. So the sheet takes the first page's font.
    if (m_pageInfo.empty()) return;
    const PROPSHEETPAGEA& psp = m_pageInfo.front();
    if (psp.dwFlags & PSP_DLGINDIRECT) return;
    HRSRC hRes = ::FindResourceA(psp.hInstance, psp.pszTemplate, kRtDialog);
    HGLOBAL hData = hRes ? ::LoadResource(psp.hInstance, hRes) : nullptr;
    const void* pPage = hData ? ::LockResource(hData) : nullptr;
    CDialogTemplateFont font;
    if (!pPage || !AfxGetDialogTemplateFont(pPage, ::SizeofResource(psp.hInstance, hRes), font)) return;
    AfxSetDialogTemplateFont(pTemplate, font);
}

int CALLBACK CPropertySheet::SheetCallback(HWND hWnd, UINT message, LPARAM lParam)
{
    CPropertySheet* pSheet = t_pCreatingSheet;
    if (!pSheet) return 0;
    if (message == PSCB_PRECREATE && lParam) {
        if (pSheet->m_dwCreateStyle != static_cast<DWORD>(-1)) pSheet->AdjustTemplate(reinterpret_cast<void*>(lParam));
        pSheet->UsePageFont(reinterpret_cast<void*>(lParam));
    }
    // Bound before the first page is activated, so pages find their sheet.
    if (message == PSCB_INITIALIZED && hWnd && !pSheet->m_hWnd) pSheet->SubclassWindow(hWnd);
    return 0;
}

BOOL CPropertySheet::Create(CWnd* pParentWnd, DWORD dwStyle, DWORD dwExStyle)
{
    if (m_hWnd || m_pages.empty()) return FALSE;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    m_dwCreateStyle = dwStyle;
    m_dwCreateExStyle = dwExStyle;

    m_pageInfo.clear();
    for (CPropertyPage* pPage : m_pages) {
        PROPSHEETPAGEA psp = pPage->m_psp;
        psp.hInstance = AfxGetResourceHandle();
        m_pageInfo.push_back(psp);
    }
    m_psh.dwSize = sizeof(m_psh);
    m_psh.dwFlags |= PSH_PROPSHEETPAGE | PSH_MODELESS | PSH_USECALLBACK | PSH_NOAPPLYNOW;
    m_psh.hwndParent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    m_psh.hInstance = AfxGetResourceHandle();
    m_psh.pszCaption = m_strCaption.IsEmpty() ? nullptr : m_strCaption.GetString();
    m_psh.nPages = static_cast<UINT>(m_pageInfo.size());
    if (m_psh.nStartPage >= m_psh.nPages) m_psh.nStartPage = 0;
    m_psh.ppsp = m_pageInfo.data();
    m_psh.pfnCallback = &CPropertySheet::SheetCallback;

    CPropertySheet* pOuter = t_pCreatingSheet;
    t_pCreatingSheet = this;
    INT_PTR result = ::PropertySheetA(&m_psh);
    t_pCreatingSheet = pOuter;
    if (result == 0 || result == -1) return FALSE;
    HWND hWnd = reinterpret_cast<HWND>(result);
    if (!m_hWnd && !SubclassWindow(hWnd)) return FALSE;
    if (GetStyle() & WS_CHILD) HideStandardButtons();
    return TRUE;
}

void CPropertySheet::HideStandardButtons()
{
    const int ids[] = {IDOK, IDCANCEL, IDHELP, kApplyButtonId};
    int buttonsTop = -1;
    for (int id : ids) {
        HWND hButton = ::GetDlgItem(m_hWnd, id);
        if (!hButton) continue;
        RECT rc;
        ::GetWindowRect(hButton, &rc);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<LPPOINT>(&rc), 2);
        if (buttonsTop < 0 || rc.top < buttonsTop) buttonsTop = rc.top;
        ::ShowWindow(hButton, SW_HIDE);
        ::EnableWindow(hButton, FALSE);
    }
    if (buttonsTop < 0) return;
    // Give back the room of the button row.
    RECT rcWindow;
    RECT rcClient;
    ::GetWindowRect(m_hWnd, &rcWindow);
    ::GetClientRect(m_hWnd, &rcClient);
    int cut = rcClient.bottom - buttonsTop;
    if (cut <= 0) return;
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, rcWindow.right - rcWindow.left, rcWindow.bottom - rcWindow.top - cut,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount()) return FALSE;
    if (!m_hWnd) {
        m_psh.nStartPage = static_cast<UINT>(nPage);
        return TRUE;
    }
    return static_cast<BOOL>(SendMessage(PSM_SETCURSEL, static_cast<WPARAM>(nPage), 0));
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* pPage)
{
    return SetActivePage(GetPageIndex(pPage));
}

int CPropertySheet::GetActiveIndex() const
{
    if (!m_hWnd) return static_cast<int>(m_psh.nStartPage);
    HWND hTab = reinterpret_cast<HWND>(SendMessage(PSM_GETTABCONTROL, 0, 0));
    return hTab ? static_cast<int>(::SendMessageA(hTab, TCM_GETCURSEL, 0, 0)) : -1;
}

CPropertyPage* CPropertySheet::GetActivePage() const
{
    return GetPage(GetActiveIndex());
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(const CPropertyPage* pPage) const
{
    for (size_t i = 0; i < m_pages.size(); ++i) {
        if (m_pages[i] == pPage) return static_cast<int>(i);
    }
    return -1;
}
