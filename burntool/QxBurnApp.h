// CQxBurnApp: the burn tool's application object. It lets one copy of the tool
// run at a time and runs the main dialog modally.
#pragma once

#include "mfclite/Mfc.h"

// Named mutex held by the running copy.
#define QXBURN_MUTEX_NAME "QxBurn"

class CQxBurnApp : public CWinApp {
public:
    // Always FALSE: the program ends when the main dialog closes.
    BOOL InitInstance() override;

    DECLARE_MESSAGE_MAP()
};

extern CQxBurnApp theApp;
