/*
 * Runs a program as a child process for acceptance tests, either where it was built or as a copy
 * in a fresh temporary folder seeded with given files. Both ways set m_folder, the working folder,
 * and then share Launch, which retries CreateProcess and records the failing step's error through
 * Failed. The PROCESS_INFORMATION that Launch fills backs every later wait, kill and exit-code
 * query. The destructor kills a process still running, closes its handles and deletes the
 * temporary folder if one was made.
 */
#include "tests/acceptance/SimProgram.h"

#include <cstdio>

#include "tests/acceptance/WindowDriver.h"
#include "tests/common/TempFolder.h"

namespace {

// Launch tries CreateProcess this many times, 500 ms apart, before giving up.
const int kStartAttempts = 3;

// Keeps everything up to and including the last backslash, so C:\a\b.exe gives C:\a\; with no
// backslash, npos + 1 wraps to 0 and the result is empty.
std::string FolderOf(const std::string& path)
{
    return path.substr(0, path.find_last_of('\\') + 1);
}

// The part after the last backslash; with none, npos + 1 is 0 and the whole path comes back.
std::string FileNameOf(const std::string& path)
{
    return path.substr(path.find_last_of('\\') + 1);
}

bool WriteWholeFile(const std::string& path, const std::vector<BYTE>& data)
{
    HANDLE hFile = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const BOOL ok = ::WriteFile(hFile, data.data(), static_cast<DWORD>(data.size()), &written, nullptr);
    ::CloseHandle(hFile);
    // Success needs both the call to succeed and every byte to be written; the handle is closed
    // either way.
    return ok && written == data.size();
}

} // namespace

CSimProgram::~CSimProgram()
{
    if (m_pi.hProcess) {
        if (IsRunning()) Kill();
        ::CloseHandle(m_pi.hProcess);
        ::CloseHandle(m_pi.hThread);
    }
    // m_tempFolder is set only by StartCopy, after the folder was created, so a run started with
    // Start leaves its build folder alone.
    if (!m_tempFolder.empty()) RemoveFolderTree(m_tempFolder + "\\");  // with what the program wrote there
}

std::string CSimProgram::WindowsPath(const std::string& buildPath)
{
    std::string path = buildPath;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return !path.empty() && path[0] == '\\' ? "Z:" + path : path;
}

bool CSimProgram::Start(const std::string& exePath, const std::string& arguments)
{
    const std::string exe = WindowsPath(exePath);
    m_folder = FolderOf(exe);
    return Launch(exe, arguments);
}

bool CSimProgram::StartCopy(const std::string& exePath, const std::vector<CBesideFile>& besideFiles,
                            const std::string& arguments)
{
    char temp[MAX_PATH] = {};
    char folder[MAX_PATH] = {};
    if (!::GetTempPathA(MAX_PATH, temp) || !::GetTempFileNameA(temp, "qx", 0, folder)) return Failed();
    // GetTempFileName made a file of that unique name; the folder takes its place.
    ::DeleteFileA(folder);
    if (!::CreateDirectoryA(folder, nullptr)) return Failed();
    // Set before the copy, so a later failed step still leaves the folder for the destructor to
    // remove.
    m_tempFolder = folder;
    m_folder = m_tempFolder + "\\";

    const std::string source = WindowsPath(exePath);
    const std::string exe = m_folder + FileNameOf(source);
    if (!::CopyFileA(source.c_str(), exe.c_str(), FALSE)) return Failed();
    for (const CBesideFile& file : besideFiles) {
        const std::string path = m_folder + file.name;
        if (!WriteWholeFile(path, file.data)) return Failed();
    }
    return Launch(exe, arguments);
}

bool CSimProgram::Launch(const std::string& exe, const std::string& arguments)
{
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    std::string command = "\"" + exe + "\"";
    if (!arguments.empty()) command += " " + arguments;
    // Wine's CreateProcess has been seen to fail, once, 27 ms into a test on
    // the CI machine, with nothing of the program run; the error was not kept
    // then. A user would start the program again, and so does the test, saying
    // so on the error stream with the error.
    for (int attempt = 1;; ++attempt) {
        // CreateProcessA takes the command line as a non-const buffer, hence &command[0]; the
        // child's current folder is m_folder, so relative names reach the files StartCopy wrote
        // beside it.
        if (::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, m_folder.c_str(), &si, &m_pi)) {
            m_startError = 0;
            return true;
        }
        Failed();
        std::fprintf(stderr, "starting %s failed (error %lu), attempt %d of %d\n", exe.c_str(),
                     static_cast<unsigned long>(m_startError), attempt, kStartAttempts);
        if (attempt == kStartAttempts) return false;
        ::Sleep(500);
    }
}

bool CSimProgram::Failed()
{
    m_startError = ::GetLastError();
    return false;
}

HWND CSimProgram::WaitForWindow(const char* caption, DWORD timeoutMs) const
{
    HWND hWnd = nullptr;
    WaitUntil([&] { return (hWnd = FindVisibleWindow(m_pi.dwProcessId, caption)) != nullptr || !IsRunning(); },
              timeoutMs);
    return hWnd;
}

bool CSimProgram::WaitForExit(DWORD timeoutMs) const
{
    return m_pi.hProcess && ::WaitForSingleObject(m_pi.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

bool CSimProgram::Kill()
{
    return m_pi.hProcess && ::TerminateProcess(m_pi.hProcess, 1) && WaitForExit(kStepTimeoutMs);
}

DWORD CSimProgram::ExitCode() const
{
    DWORD code = STILL_ACTIVE;
    if (m_pi.hProcess) ::GetExitCodeProcess(m_pi.hProcess, &code);
    return code;
}
