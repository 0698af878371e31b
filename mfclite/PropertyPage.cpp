/*
 * Turns a CDialog into one page of a property sheet. The constructor fills m_psp so a sheet can
 * build the page from its dialog template, with this object's address in lParam. When the sheet
 * creates the page window, AfxPropPageDlgProc reads that address from WM_INITDIALOG and hands the
 * window and object to AfxBindDialog. Later notifications reach OnWndMsg, which maps
 * PSN_SETACTIVE, PSN_KILLACTIVE and PSN_RESET onto the overridable handlers.
 */
#include "mfclite/PropertyPage.h"

#include "mfclite/WinApp.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

INT_PTR CALLBACK AfxPropPageDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // FALSE for every other message lets the dialog manager do its default handling.
    if (message != WM_INITDIALOG) return FALSE;
    // The sheet passes its own copy of our PROPSHEETPAGE; its lParam is the page.
    const PROPSHEETPAGEA* psp = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
    return AfxBindDialog(psp ? reinterpret_cast<CPropertyPage*>(psp->lParam) : nullptr, hWnd, wParam, lParam);
}

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate), m_psp()
{
    m_psp.dwSize = sizeof(m_psp);
    m_psp.dwFlags = PSP_DEFAULT;
    m_psp.pszTemplate = MAKEINTRESOURCEA(nIDTemplate);
    m_psp.pfnDlgProc = &AfxPropPageDlgProc;
    // The sheet copies m_psp, so this object must stay at this address for as long as the sheet
    // can create the page.
    m_psp.lParam = reinterpret_cast<LPARAM>(this);
    // pszTitle points into m_strCaption, so the title lives as long as the page object does.
    if (nIDCaption != 0 && m_strCaption.LoadString(nIDCaption)) {
        m_psp.pszTitle = m_strCaption;
        m_psp.dwFlags |= PSP_USETITLE;
    }
}

BOOL CPropertyPage::OnSetActive()
{
    // The first activation follows OnInitDialog, which already loaded the controls.
    if (m_bFirstSetActive) m_bFirstSetActive = FALSE;
    else UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive()
{
    return UpdateData(TRUE);
}

void CPropertyPage::OnReset()
{
}

void CPropertyPage::OnOK()
{
}

void CPropertyPage::OnCancel()
{
}

BOOL CPropertyPage::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Each new page window starts over, so its first activation again skips the refresh.
    if (message == WM_INITDIALOG) m_bFirstSetActive = TRUE;
    if (message == WM_NOTIFY) {
        const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
        bool handled = true;
        switch (hdr->code) {
        // -1 tells the sheet to refuse the activation.
        case PSN_SETACTIVE: *pResult = OnSetActive() ? 0 : -1; break;
        // TRUE keeps the page active, so a failed exchange in OnKillActive blocks leaving the
        // page.
        case PSN_KILLACTIVE: *pResult = OnKillActive() ? FALSE : TRUE; break;
        case PSN_RESET: OnReset(); *pResult = 0; break;
        default: handled = false; break;
        }
        if (handled) {
            // Sheets read a dialog's answer from its message result as well.
            ::SetWindowLongPtrA(m_hWnd, DWLP_MSGRESULT, *pResult);
            return TRUE;
        }
    }
    return CDialog::OnWndMsg(message, wParam, lParam, pResult);
}
