// CDemoApp: the configuration tool's application object. It lets one copy
// of the tool run at a time and runs the main dialog modally.
#pragma once

#include "mfclite/Mfc.h"

// Also the main dialog's caption, trailing blank included.
#define QXCONFIG_MUTEX_NAME "QX7xx & RW-4xx Configuration Tool "

class CDemoApp : public CWinApp {
public:
    CDemoApp();

    // Always FALSE: the program ends when the main dialog closes.
    BOOL InitInstance() override;

    // Enables or disables every control overlapping the group box hGroup
    // (the group box included), except static texts. Does nothing unless
    // hGroup is a live group box. Uses no state of the application.
    static void EnableGroupControls(HWND hGroup, BOOL bEnable);

    DECLARE_MESSAGE_MAP()
};

extern CDemoApp theApp;
