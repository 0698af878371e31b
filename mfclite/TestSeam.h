// Every modal question the programs ask (message boxes, file dialogs) passes
// through AskModal, so a test can answer it instead of a user.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace mfc {

struct ModalQuestion {
    enum Kind { MessageBox, FileOpen, FileSave };
    Kind kind = MessageBox;
    HWND owner = nullptr;       // window that owns the box or dialog (may be null)
    std::string text;           // message box text
    std::string caption;        // title actually used (the application name when none was given)
    UINT type = MB_OK;          // MB_* flags of a message box
    std::string defExt;         // file dialogs: default extension, without the dot
    std::string filter;         // file dialogs: filter as written, "Name|*.ext||"
    DWORD flags = 0;            // file dialogs: OFN_* flags as the caller gave them
    std::string path;           // file dialogs: initial name in, chosen path out
};

// Returns what the modal UI would: IDOK, IDCANCEL, IDYES ... For a file
// question, IDOK means "path holds the chosen file".
using ModalAnswerer = std::function<INT_PTR(ModalQuestion&)>;

// Installs the answerer for all threads and returns the one it replaces; an
// empty one brings back the real UI. The answerer may be called from several
// threads at once (the burn worker shows its own boxes), so it must guard
// whatever it records.
ModalAnswerer SetModalAnswerer(ModalAnswerer answerer);

// Asks the question: through the answerer when one is set, else with the real
// modal Win32 UI. Thread-safe.
INT_PTR AskModal(ModalQuestion& question);

// Every CFile write passes through one function, so a test can make a write
// fail as a full disk would; files themselves stay real. Installs func for all
// threads and returns the one it replaces; null brings back WriteFile.
using FileWriteFunc = BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
FileWriteFunc SetFileWriteFunc(FileWriteFunc func);

// Likewise every CFile read, so a test can make a file deliver less than its
// length says, as a share that drops would; null brings back ReadFile.
using FileReadFunc = BOOL(WINAPI*)(HANDLE, LPVOID, DWORD, LPDWORD, LPOVERLAPPED);
FileReadFunc SetFileReadFunc(FileReadFunc func);

} // namespace mfc
