#include "burntool/MessageBoxTip.h"

namespace {

// Below the centre, so the tip does not cover the main dialog's device texts
// wherever the operator has left it.
constexpr int kTipDropPixels = 200;

// The button's caption as the template holds it. The dialog is created through
// the 8-bit calls, which pass the template's texts through the code page for
// 8-bit programs; on a system whose code page lacks these characters (every
// Western one) the button would read "??".
constexpr wchar_t kOkCaption[] = L"\u78BA\u5B9A";

} // namespace

IMPLEMENT_DYNAMIC(CMessageBoxTip, CDialog)

BEGIN_MESSAGE_MAP(CMessageBoxTip, CDialog)
END_MESSAGE_MAP()

CMessageBoxTip::CMessageBoxTip(CWnd* pParent) : CDialog(IDD_MESSAGEBOX_TIP, pParent)
{
}

CMessageBoxTip::~CMessageBoxTip()
{
}

// The texts are fixed: nothing to exchange.
void CMessageBoxTip::DoDataExchange(CDataExchange*)
{
}

// Placed once, when created; later shows leave it where it is.
BOOL CMessageBoxTip::OnInitDialog()
{
    ::SetDlgItemTextW(m_hWnd, IDOK, kOkCaption);
    CenterWindow();
    CRect rect;
    GetWindowRect(&rect);
    MoveWindow(rect.left, rect.top + kTipDropPixels, rect.Width(), rect.Height(), TRUE);
    return TRUE;
}
