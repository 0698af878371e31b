// Message boxes. They all go through the modal test seam; a box without a
// caption of its own is titled with the application name.
#pragma once

#include <windows.h>

namespace mfc {
struct ModalQuestion;

// owner may be null; lpszCaption null means the application name.
int ShowMessageBox(HWND owner, const char* lpszText, const char* lpszCaption, UINT nType);
// The real Win32 box, for the seam when no test answers.
INT_PTR ShowRealMessageBox(ModalQuestion& question);
} // namespace mfc

// Owned by the application's main window when it has one.
int AfxMessageBox(const char* lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
