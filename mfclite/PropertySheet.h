// CPropertySheet: the tabbed sheet holding CPropertyPage objects, created
// modeless; as a child window of a dialog it shows only its tabs and pages
// (no OK, Cancel, Apply or Help buttons).
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <vector>

#include "mfclite/PropertyPage.h"
#include "mfclite/Wnd.h"

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)

public:
    CPropertySheet();
    explicit CPropertySheet(const char* pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    void AddPage(CPropertyPage* pPage);
    // dwStyle (DWORD)-1 keeps the sheet template's own popup style; a style
    // with WS_CHILD makes the sheet a child of pParentWnd.
    BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1), DWORD dwExStyle = 0);

    // Before Create: the page shown first. After: switches pages, which the
    // current page may refuse (FALSE).
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    int GetActiveIndex() const;
    CPropertyPage* GetActivePage() const;
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(const CPropertyPage* pPage) const;

    PROPSHEETHEADERA m_psh;

private:
    static int CALLBACK SheetCallback(HWND hWnd, UINT message, LPARAM lParam);
    void AdjustTemplate(void* pTemplate) const;
    void UsePageFont(void* pTemplate) const;
    void HideStandardButtons();

    std::vector<CPropertyPage*> m_pages;
    std::vector<PROPSHEETPAGEA> m_pageInfo;
    CWnd* m_pParentWnd = nullptr;
    DWORD m_dwCreateStyle = static_cast<DWORD>(-1);
    DWORD m_dwCreateExStyle = 0;
    CString m_strCaption;
};
