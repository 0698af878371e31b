#include "burntool/MessageBoxTip.h"

namespace {

// Below the centre, so the tip does not cover the main dialog's device texts
// wherever the operator has left it.
constexpr int kTipDropPixels = 200;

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
    CenterWindow();
    CRect rect;
    GetWindowRect(&rect);
    MoveWindow(rect.left, rect.top + kTipDropPixels, rect.Width(), rect.Height(), TRUE);
    return TRUE;
}
