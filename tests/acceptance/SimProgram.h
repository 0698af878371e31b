// CSimProgram: one run of a -sim program as a separate process, the way a
// user starts it. The destructor ends a run that is still going, so a failed
// test leaves no process behind.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// A file the program finds beside itself when it starts.
struct CBesideFile {
    std::string name;
    std::vector<BYTE> data;
};

class CSimProgram {
public:
    CSimProgram() = default;
    ~CSimProgram();
    CSimProgram(const CSimProgram&) = delete;
    CSimProgram& operator=(const CSimProgram&) = delete;

    // Starts the program at exePath (a path of the build tree as the build
    // wrote it) in its own folder, with the arguments given (a command-line
    // tail, quoted as needed). False when the process could not be created.
    bool Start(const std::string& exePath, const std::string& arguments = std::string());

    // Copies the program into a fresh temporary folder, writes the given files
    // beside it and starts that copy, so a program that writes beside itself
    // starts from known files every time. The folder goes with this object.
    bool StartCopy(const std::string& exePath, const std::vector<CBesideFile>& besideFiles,
                   const std::string& arguments = std::string());

    // The first visible top-level window of the process with that caption;
    // null when none showed within the time or the process ended first.
    HWND WaitForWindow(const char* caption, DWORD timeoutMs) const;

    // True when the process has ended within the time.
    bool WaitForExit(DWORD timeoutMs) const;
    bool IsRunning() const { return !WaitForExit(0); }
    DWORD ExitCode() const;
    // Ends the process at once, as a crash, Task Manager or a power cut does:
    // nothing of it runs any more. True once it has ended.
    bool Kill();
    DWORD ProcessId() const { return m_pi.dwProcessId; }
    // The error of the step that made a start fail; 0 after a start.
    DWORD StartError() const { return m_startError; }

    // The folder the program runs from (with a trailing backslash).
    const std::string& Folder() const { return m_folder; }

    // A file path of the build tree as Windows programs under Wine see it.
    static std::string WindowsPath(const std::string& buildPath);

private:
    bool Launch(const std::string& exe, const std::string& arguments);
    // Keeps the last error of the step that failed; returns false.
    bool Failed();

    PROCESS_INFORMATION m_pi = {};
    std::string m_folder;
    std::string m_tempFolder;
    DWORD m_startError = 0;
};
