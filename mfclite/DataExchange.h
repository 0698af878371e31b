// Dialog data exchange: moves values between members and controls in the
// direction UpdateData asks for. A failed validation shows its message,
// puts the focus on the control and stops the exchange there: later
// DDX_/DDV_ calls of the same exchange do nothing.
#pragma once

#include <windows.h>

#include "mfclite/CString.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    // The control's window, remembered as the one a failure points at;
    // null when the dialog has no such control.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Marks the exchange failed and gives the last control the focus.
    void Fail();

    BOOL m_bSaveAndValidate;   // TRUE: controls into members
    CWnd* m_pDlgWnd;
    BOOL m_bFailed = FALSE;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;
};

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// Binds the control object to the dialog's control (once; in both directions).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// Saving: a longer text fails with "Enter no more than N characters.".
// Loading: limits what can be typed into the preceding edit control.
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars);
