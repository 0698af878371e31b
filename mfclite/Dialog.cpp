/*
 * Runs resource-template dialogs through one dialog procedure that binds the CDialog passed in
 * lParam at WM_INITDIALOG; from then on the object's own message handling serves the window.
 * WM_INITDIALOG reaches OnInitDialog, which adds the template's list data and then loads members
 * into the controls; OK and Cancel reach OnOK and OnCancel through the message map.
 */
#include "mfclite/Dialog.h"

#include "mfclite/WinApp.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

namespace {

// Resource type of a template's initial list data.
const char* const kRtDlgInit = MAKEINTRESOURCEA(240);
// The data names the list messages by their 16-bit Windows values.
constexpr WORD kDlgInitListBoxAdd = 0x0401;
constexpr WORD kDlgInitComboBoxAdd = 0x0403;

} // namespace

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

CDialog::~CDialog()
{
    // A modeless dialog that was only hidden still has its window, which is destroyed here.
    if (m_hWnd && ::IsWindow(m_hWnd)) DestroyWindow();
}

INT_PTR AfxBindDialog(CWnd* pDialog, HWND hWnd, WPARAM wParam, LPARAM lParam)
{
    if (!pDialog || !pDialog->SubclassWindow(hWnd)) return FALSE;
    return AfxCallWndProc(pDialog, hWnd, WM_INITDIALOG, wParam, lParam);
}

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive before WM_INITDIALOG get FALSE, leaving them to the system's default
    // handling.
    if (message != WM_INITDIALOG) return FALSE;
    return AfxBindDialog(reinterpret_cast<CDialog*>(lParam), hWnd, wParam, lParam);
}

INT_PTR CDialog::DoModal()
{
    HWND hParent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!hParent) {
        CWnd* pMain = AfxGetMainWnd();
        // Without a parent the main window owns the dialog, unless it is this dialog itself or its
        // window is gone.
        if (pMain && pMain != this && pMain->m_hWnd && ::IsWindow(pMain->m_hWnd)) hParent = pMain->m_hWnd;
    }
    // m_bModal tells EndDialog whether to end the modal loop or only hide the window.
    m_bModal = TRUE;
    INT_PTR result = ::DialogBoxParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(m_nIDHelp), hParent, &AfxDlgProc,
                                       reinterpret_cast<LPARAM>(this));
    m_bModal = FALSE;
    return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    if (m_hWnd) return FALSE;
    m_nIDHelp = nIDTemplate;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    m_bModal = FALSE;
    ::CreateDialogParamA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nIDTemplate),
                         m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, &AfxDlgProc, reinterpret_cast<LPARAM>(this));
    // Success is judged by whether binding gave the object a window, not by the creation call's
    // return value.
    return m_hWnd != nullptr;
}

void CDialog::EndDialog(int nResult)
{
    if (!m_hWnd) return;
    if (m_bModal) ::EndDialog(m_hWnd, nResult);
    else ::ShowWindow(m_hWnd, SW_HIDE);
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_INITDIALOG) {
        *pResult = OnInitDialog();
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CDialog::OnInitDialog()
{
    // List items are added first so the exchange towards the controls finds them already present.
    ExecuteDlgInit(m_nIDHelp);
    UpdateData(FALSE);
    return TRUE;
}

BOOL CDialog::ExecuteDlgInit(UINT nIDTemplate)
{
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hRes = ::FindResourceA(hInst, MAKEINTRESOURCEA(nIDTemplate), kRtDlgInit);
    if (!hRes) return TRUE;  // no initial data is the usual case
    HGLOBAL hData = ::LoadResource(hInst, hRes);
    const BYTE* p = hData ? static_cast<const BYTE*>(::LockResource(hData)) : nullptr;
    if (!p) return FALSE;
    const BYTE* end = p + ::SizeofResource(hInst, hRes);

    // Records of: WORD control id, WORD message, DWORD length, data; a zero id ends them.
    while (end - p >= 2) {
        WORD nIDC = *reinterpret_cast<const WORD*>(p);
        if (nIDC == 0) return TRUE;
        // A nonzero id needs the full 8-byte record header; a short header or an overlong length
        // fails the whole call.
        if (end - p < 8) return FALSE;
        WORD nMsg = *reinterpret_cast<const WORD*>(p + 2);
        DWORD length = *reinterpret_cast<const DWORD*>(p + 4);
        p += 8;
        if (length > static_cast<DWORD>(end - p)) return FALSE;
        // A record's text ends at its first NUL or at the record's end.
        CString text(reinterpret_cast<const char*>(p), static_cast<int>(length));
        // Rebuilding from the C string cuts at the first NUL: "synchronize\0" with length 12
        // becomes 11 characters.
        text = CString(text.GetString());
        if (nMsg == kDlgInitComboBoxAdd) SendDlgItemMessage(nIDC, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
        else if (nMsg == kDlgInitListBoxAdd) SendDlgItemMessage(nIDC, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
        p += length;
    }
    // Running out of data without a zero id still counts as success.
    return TRUE;
}

void CDialog::OnOK()
{
    // A failed exchange keeps the dialog open, with the focus on the rejected control.
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}
