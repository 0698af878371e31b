/*
 * Implements dialog data exchange. Each DDX_/DDV_ call first checks the shared failure flag, and
 * DDX calls record the control they touch through PrepareCtrl, so a later DDV call or Fail acts on
 * that control. Fail sets the flag, focuses that control and selects an edit's whole text, and
 * every later call of the same exchange then returns at once.
 */
#include "mfclite/DataExchange.h"

#include "mfclite/MessageBox.h"
#include "mfclite/Wnd.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND hCtl = ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC);
    // Each prepare overwrites the last control, so a DDV call must directly follow the DDX call of
    // its own control.
    m_hWndLastControl = hCtl;
    m_bEditLastControl = FALSE;
    return hCtl;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND hCtl = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return hCtl;
}

void CDataExchange::Fail()
{
    m_bFailed = TRUE;
    if (!m_hWndLastControl) return;
    ::SetFocus(m_hWndLastControl);
    // EM_SETSEL from 0 to -1 selects all the text, so the user can retype the rejected value.
    if (m_bEditLastControl) ::SendMessageA(m_hWndLastControl, EM_SETSEL, 0, -1);
}

namespace {

// Sets a control's text only when it differs: an unchanged control is not
// repainted and sends no change notification, which keeps the screen calm
// when a whole dialog is refreshed.
void SetTextIfChanged(HWND hCtl, const char* text)
{
    char current[256];
    const int length = ::GetWindowTextLengthA(hCtl);
    // Text of 256 characters or more does not fit the comparison buffer and is always set.
    if (length < static_cast<int>(sizeof(current))) {
        ::GetWindowTextA(hCtl, current, sizeof(current));
        if (std::strcmp(current, text) == 0) return;
    }
    ::SetWindowTextA(hCtl, text);
}

}  // namespace

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    if (pDX->m_bFailed) return;
    HWND hCtl = pDX->PrepareEditCtrl(nIDC);
    if (!hCtl) return;
    if (pDX->m_bSaveAndValidate) CWnd::FromHandle(hCtl)->GetWindowText(value);
    else SetTextIfChanged(hCtl, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    if (pDX->m_bFailed) return;
    HWND hCtl = pDX->PrepareEditCtrl(nIDC);
    if (!hCtl) return;
    if (!pDX->m_bSaveAndValidate) {
        CString text;
        text.Format("%d", value);
        SetTextIfChanged(hCtl, text);
        return;
    }
    CString text;
    CWnd::FromHandle(hCtl)->GetWindowText(text);
    text.Trim();
    char* end = nullptr;
    errno = 0;
    long number = std::strtol(text, &end, 10);
    // The trimmed text must be a whole base-10 number within int: " 42 " gives 42, while "4x"
    // leaves end at 'x' and an empty text has no digits; both fail and leave value unchanged.
    if (text.IsEmpty() || *end != '\0' || errno == ERANGE || number < INT_MIN || number > INT_MAX) {
        AfxMessageBox("Please enter an integer.", MB_ICONEXCLAMATION);
        pDX->Fail();
        return;
    }
    value = static_cast<int>(number);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    if (pDX->m_bFailed) return;
    HWND hCtl = pDX->PrepareCtrl(nIDC);
    if (!hCtl) return;
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessageA(hCtl, BM_GETCHECK, 0, 0));
    } else {
        // Only the three button states exist; anything else shows unchecked.
        ::SendMessageA(hCtl, BM_SETCHECK, (value >= 0 && value <= 2) ? value : 0, 0);
    }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // An already bound control is skipped, so repeated UpdateData calls never subclass it twice.
    if (pDX->m_bFailed || rControl.m_hWnd) return;
    HWND hCtl = pDX->PrepareCtrl(nIDC);
    if (hCtl) rControl.SubclassWindow(hCtl);
}

void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bFailed) return;
    if (!pDX->m_bSaveAndValidate) {
        // When loading, the limit reaches the last control only if it was prepared as an edit,
        // that is by a preceding DDX_Text.
        if (pDX->m_hWndLastControl && pDX->m_bEditLastControl)
            ::SendMessageA(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
        return;
    }
    // Saving compares the character count: with nChars 10, an 11-character value fails.
    if (value.GetLength() <= nChars) return;
    // The platform's prompt "Enter no more than %1 characters." with the limit.
    CString message;
    message.Format("Enter no more than %d characters.", nChars);
    AfxMessageBox(message, MB_ICONEXCLAMATION);
    pDX->Fail();
}
