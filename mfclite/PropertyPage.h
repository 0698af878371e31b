// CPropertyPage: one page of a CPropertySheet. Its window exists only after
// the page was first activated. Every activation but the first moves the
// members into the controls; leaving the page moves the controls into the
// members and is refused while that exchange fails.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include "mfclite/Dialog.h"

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)

public:
    // nIDCaption 0: the tab shows the template's caption.
    explicit CPropertyPage(UINT nIDTemplate = 0, UINT nIDCaption = 0);

    // TRUE lets the page become active.
    virtual BOOL OnSetActive();
    // FALSE keeps the page active.
    virtual BOOL OnKillActive();
    // The sheet was cancelled; pages use it for their "Reset" too.
    virtual void OnReset();

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    PROPSHEETPAGEA m_psp;

protected:
    // A page never ends: OK and Cancel belong to the sheet or its owner.
    void OnOK() override;
    void OnCancel() override;

    BOOL m_bFirstSetActive = TRUE;

private:
    CString m_strCaption;
};

// The dialog procedure of pages: WM_INITDIALOG carries the PROPSHEETPAGE.
INT_PTR CALLBACK AfxPropPageDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
