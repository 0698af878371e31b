// CMessageBoxTip: the small modeless window that tells the operator, after a
// verified burn, to re-plug the device. The main dialog creates it hidden and
// shows and hides it; its button and close box only hide it.
#pragma once

#include "mfclite/Mfc.h"

#include "burntool/resource.h"

class CMessageBoxTip : public CDialog {
    DECLARE_DYNAMIC(CMessageBoxTip)

public:
    explicit CMessageBoxTip(CWnd* pParent = nullptr);
    ~CMessageBoxTip() override;

    enum { IDD = IDD_MESSAGEBOX_TIP };

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    DECLARE_MESSAGE_MAP()
};
