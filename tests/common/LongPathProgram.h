// A copy of a -sim program started from a folder whose path has more than
// MAX_PATH characters, as a user may keep one. CreateProcess starts no program
// from such a folder, under Wine neither; but Wine hands a Linux program it is
// given to Linux, so a Linux shell makes the copy and starts it through Wine's
// loader (in the same Wine session), as a user's shell would. Once the copy has
// ended the shell removes its folder and writes its exit code to a file.
#pragma once

#include <windows.h>

#include <tlhelp32.h>

#include <fstream>
#include <functional>
#include <string>

#include "tests/common/DialogDriver.h"

class CLongPathProgram {
public:
    // builtProgram: the program as the build wrote it (a Linux path); the copy
    // is named name + ".exe", a name no other running program has.
    CLongPathProgram(const std::string& builtProgram, const std::string& name, const std::string& arguments = std::string())
        : m_strImage(name + ".exe")
    {
        const std::string top = builtProgram.substr(0, builtProgram.find_last_of('/') + 1) + name + "-" +
                                std::to_string(::GetCurrentProcessId());
        std::string folder = top;
        while (WindowsPath(folder + "/" + m_strImage).size() <= MAX_PATH) folder += "/" + std::string(100, 'x');
        m_strExitFile = WindowsPath(top + ".exit");
        m_strScript = WindowsPath(top + ".sh");
        {
            std::ofstream script(m_strScript, std::ios::binary);
            script << "folder='" << folder << "'\n"
                   << "mkdir -p \"$folder\" && cp '" << builtProgram << "' \"$folder/" << m_strImage << "\" &&\n"
                   << "    /usr/lib/wine/wine64 \"$folder/" << m_strImage << "\" " << arguments << "\n"
                   << "code=$?\n"
                   << "rm -rf '" << top << "'\n"
                   << "echo $code > '" << top << ".exit'\n";
        }
        ::DeleteFileA(m_strExitFile.c_str());
        std::string command = "Z:\\bin\\sh \"" + top + ".sh\"";
        STARTUPINFOA si = {};
        si.cb = sizeof(si);
        PROCESS_INFORMATION pi = {};
        m_bStarted = ::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != FALSE;
        if (m_bStarted) {
            // A Linux program has no process of its own in Wine: nothing to wait on.
            ::CloseHandle(pi.hProcess);
            ::CloseHandle(pi.hThread);
        }
    }

    ~CLongPathProgram()
    {
        DWORD code = 0;
        if (m_bStarted && !Ended(code)) {
            if (HANDLE hProcess = ::OpenProcess(PROCESS_TERMINATE, FALSE, ProcessId())) {
                ::TerminateProcess(hProcess, 1);
                ::CloseHandle(hProcess);
            }
            for (DWORD waited = 0; !Ended(code) && waited < kTimeoutMs; waited += 50) ::Sleep(50);
        }
        ::DeleteFileA(m_strExitFile.c_str());
        ::DeleteFileA(m_strScript.c_str());
    }
    CLongPathProgram(const CLongPathProgram&) = delete;
    CLongPathProgram& operator=(const CLongPathProgram&) = delete;

    bool Started() const { return m_bStarted; }

    // The copy's process; 0 before it has started or after it has ended.
    DWORD ProcessId() const
    {
        DWORD processId = 0;
        HANDLE hSnapshot = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32 entry = {};
        entry.dwSize = sizeof(entry);
        for (BOOL more = ::Process32First(hSnapshot, &entry); more; more = ::Process32Next(hSnapshot, &entry)) {
            if (::lstrcmpiA(entry.szExeFile, m_strImage.c_str()) == 0) processId = entry.th32ProcessID;
        }
        ::CloseHandle(hSnapshot);
        return processId;
    }

    // TRUE once the copy has ended; exitCode is its exit code.
    bool Ended(DWORD& exitCode) const
    {
        std::ifstream file(m_strExitFile);
        unsigned long code = 0;
        if (!(file >> code)) return false;
        exitCode = code;
        return true;
    }

    // The first visible window of the copy that accept takes, or null.
    HWND Window(const std::function<bool(HWND)>& accept = nullptr) const
    {
        const DWORD processId = ProcessId();
        return processId ? FindProcessWindow(processId, accept) : nullptr;
    }

    // Polls until the copy ends or shows a window: TRUE when it ended, with
    // exit code 0, without ever showing one.
    bool EndsSilently() const
    {
        DWORD code = STILL_ACTIVE;
        for (DWORD waited = 0; waited < kTimeoutMs; waited += 20) {
            if (Window()) return false;
            if (Ended(code)) return code == 0;
            ::Sleep(20);
        }
        return false;
    }

    // Polls until the copy ends: its exit code, or STILL_ACTIVE.
    DWORD WaitForExitCode() const
    {
        DWORD code = STILL_ACTIVE;
        for (DWORD waited = 0; !Ended(code) && waited < kTimeoutMs; waited += 50) ::Sleep(50);
        return code;
    }

private:
    static constexpr DWORD kTimeoutMs = 60000;

    // Wine sees the Linux file system as drive Z:.
    static std::string WindowsPath(std::string path)
    {
        for (char& c : path) {
            if (c == '/') c = '\\';
        }
        return "Z:" + path;
    }

    std::string m_strImage;
    std::string m_strExitFile;
    std::string m_strScript;
    bool m_bStarted = false;
};
