#include "tests/acceptance/SimProgram.h"

#include "tests/acceptance/WindowDriver.h"

namespace {

std::string FolderOf(const std::string& path)
{
    return path.substr(0, path.find_last_of('\\') + 1);
}

std::string FileNameOf(const std::string& path)
{
    return path.substr(path.find_last_of('\\') + 1);
}

} // namespace

CSimProgram::~CSimProgram()
{
    if (m_pi.hProcess) {
        if (IsRunning()) {
            ::TerminateProcess(m_pi.hProcess, 1);
            WaitForExit(kStepTimeoutMs);
        }
        ::CloseHandle(m_pi.hProcess);
        ::CloseHandle(m_pi.hThread);
    }
    for (const std::string& file : m_tempFiles) ::DeleteFileA(file.c_str());
    if (!m_tempFolder.empty()) ::RemoveDirectoryA(m_tempFolder.c_str());
}

std::string CSimProgram::WindowsPath(const std::string& buildPath)
{
    std::string path = buildPath;
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    return !path.empty() && path[0] == '\\' ? "Z:" + path : path;
}

bool CSimProgram::Start(const std::string& exePath)
{
    const std::string exe = WindowsPath(exePath);
    m_folder = FolderOf(exe);
    return Launch(exe);
}

bool CSimProgram::StartCopy(const std::string& exePath, const std::vector<std::string>& besideFiles)
{
    char temp[MAX_PATH] = {};
    char folder[MAX_PATH] = {};
    if (!::GetTempPathA(MAX_PATH, temp) || !::GetTempFileNameA(temp, "qx", 0, folder)) return false;
    // GetTempFileName made a file of that unique name; the folder takes its place.
    ::DeleteFileA(folder);
    if (!::CreateDirectoryA(folder, nullptr)) return false;
    m_tempFolder = folder;
    m_folder = m_tempFolder + "\\";

    const std::string exe = WindowsPath(exePath);
    std::vector<std::string> sources = besideFiles;
    for (std::string& file : sources) file = FolderOf(exe) + file;
    sources.push_back(exe);
    for (const std::string& source : sources) {
        const std::string target = m_folder + FileNameOf(source);
        if (!::CopyFileA(source.c_str(), target.c_str(), FALSE)) return false;
        m_tempFiles.push_back(target);
    }
    return Launch(m_folder + FileNameOf(exe));
}

bool CSimProgram::Launch(const std::string& exe)
{
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    std::string command = "\"" + exe + "\"";
    return ::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, m_folder.c_str(), &si, &m_pi) !=
           FALSE;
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

DWORD CSimProgram::ExitCode() const
{
    DWORD code = STILL_ACTIVE;
    if (m_pi.hProcess) ::GetExitCodeProcess(m_pi.hProcess, &code);
    return code;
}
