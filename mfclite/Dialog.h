// CDialog: a dialog from a resource template, modal (DoModal) or modeless
// (Create). Its initialisation fills list controls from the template's
// initial data and runs the first data exchange towards the controls.
#pragma once

#include <windows.h>

#include "mfclite/Wnd.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    virtual INT_PTR DoModal();
    // Modeless; the window starts as the template says (visible or not).
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    // Ends a modal dialog; a modeless one is only hidden.
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    // Adds the template's initial list items to its combo and list boxes:
    // resource type 240 with the template's id, records of control id,
    // 0x403 (combo box; 0x401 list box), text length as a DWORD and the
    // NUL-terminated text, ended by a zero id. In a windres script:
    //     144 240
    //     BEGIN
    //         1139, 0x403, 13L, "asynchronize\0",
    //         1139, 0x403, 12L, "synchronize\0",
    //         0
    //     END
    BOOL ExecuteDlgInit(UINT nIDTemplate);

    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    UINT m_nIDHelp = 0;  // the template id

protected:
    // OK runs the exchange into the members and ends the dialog when it
    // succeeds; Cancel ends it.
    virtual void OnOK();
    virtual void OnCancel();

    CWnd* m_pParentWnd = nullptr;
    BOOL m_bModal = FALSE;

    DECLARE_MESSAGE_MAP()
};

// The dialog procedure of our dialogs: binds the object passed with
// WM_INITDIALOG and from then on leaves everything to its WindowProc.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Binds pDialog to the new dialog window and delivers WM_INITDIALOG.
INT_PTR AfxBindDialog(CWnd* pDialog, HWND hWnd, WPARAM wParam, LPARAM lParam);
