/*
 * CPaintDC brackets painting: BeginPaint in its constructor, EndPaint in its destructor.
 */
#include "mfclite/Dc.h"

#include "mfclite/Wnd.h"

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd->m_hWnd)
{
    m_hDC = ::BeginPaint(m_hWnd, &m_ps);
}

CPaintDC::~CPaintDC()
{
    ::EndPaint(m_hWnd, &m_ps);
}

void AfxPaintMinimizedIcon(CWnd* pWnd, HICON hIcon)
{
    CPaintDC dc(pWnd);
    pWnd->SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);
    RECT rect;
    pWnd->GetClientRect(&rect);
    // Centres the icon: a 100-pixel client width and a 32-pixel icon give (100 - 32 + 1) / 2 = 34.
    const int x = (rect.right - rect.left - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
    const int y = (rect.bottom - rect.top - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
    dc.DrawIcon(x, y, hIcon);
}
