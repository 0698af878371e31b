// The burn tool's INI writes and flushes as a file system may answer them: a
// key's writes fail, or report success without writing anything (a cache
// that never reaches the disk); a file's writes or flushes fail. Every write
// and flush asked for is logged in order. Set for one scope; every other
// write goes to the file.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "burntool/BurnSettings.h"

class CScopedProfileWrites {
public:
    // pszFailKey: writes of this key fail; pszLostKey: they report success
    // and write nothing. Null: none.
    CScopedProfileWrites(const char* pszFailKey, const char* pszLostKey)
    {
        s_pszFailKey = pszFailKey;
        s_pszLostKey = pszLostKey;
        s_nWrites = 0;
        {
            std::lock_guard<std::mutex> guard(s_lock);
            s_failWritesTo.clear();
            s_failFlushesOf.clear();
            s_note = nullptr;
            s_log.clear();
        }
        m_previous = SetProfileWriteFunc(&CScopedProfileWrites::Write);
        m_previousFlush = SetFileFlushFunc(&CScopedProfileWrites::Flush);
    }
    ~CScopedProfileWrites()
    {
        SetProfileWriteFunc(m_previous);
        SetFileFlushFunc(m_previousFlush);
        s_pszFailKey = s_pszLostKey = nullptr;
        std::lock_guard<std::mutex> guard(s_lock);
        s_note = nullptr;
    }
    CScopedProfileWrites(const CScopedProfileWrites&) = delete;
    CScopedProfileWrites& operator=(const CScopedProfileWrites&) = delete;

    // Writes asked for since the guard was set.
    static int Writes() { return s_nWrites.load(); }

    // From now on writes to, or flushes of, the file of this name (without
    // its folder) fail.
    static void FailWritesTo(const std::string& fileName) { Locked([&] { s_failWritesTo = fileName; }); }
    static void FailFlushesOf(const std::string& fileName) { Locked([&] { s_failFlushesOf = fileName; }); }

    // note() is asked at every write and flush, and its answer ends the entry
    // in the log: what else had happened by then.
    static void NoteWith(std::function<std::string()> note) { Locked([&] { s_note = std::move(note); }); }

    // "write KEY=VALUE to FILE" and "flush FILE", file names without their
    // folder, each followed by its note; in the order they were asked for.
    static std::vector<std::string> Log()
    {
        std::lock_guard<std::mutex> guard(s_lock);
        return s_log;
    }

private:
    static std::string NameOf(LPCSTR path)
    {
        const char* name = path;
        for (const char* p = path; *p; p = ::CharNextA(p)) {
            if (*p == '\\') name = p + 1;
        }
        return name;
    }

    template <typename Action>
    static void Locked(Action action)
    {
        std::lock_guard<std::mutex> guard(s_lock);
        action();
    }

    // Logs the entry; TRUE when the file's writes or flushes are to fail.
    static bool LogAndFail(const std::string& entry, const std::string& file, const std::string& failing)
    {
        std::lock_guard<std::mutex> guard(s_lock);
        s_log.push_back(entry + (s_note ? s_note() : std::string()));
        return !failing.empty() && failing == file;
    }

    // Logged by the file the copy is to replace.
    static BOOL Write(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR copy, LPCSTR file)
    {
        ++s_nWrites;
        const std::string name = NameOf(file);
        const bool bFailFile = LogAndFail(std::string("write ") + (key ? key : "") + "=" + (value ? value : "") +
                                              " to " + name,
                                          name, s_failWritesTo);
        const char* pszFail = s_pszFailKey.load();
        const char* pszLost = s_pszLostKey.load();
        if (bFailFile || (pszFail && key && std::strcmp(key, pszFail) == 0)) return FALSE;
        if (pszLost && key && std::strcmp(key, pszLost) == 0) return TRUE;
        return ::WritePrivateProfileStringA(section, key, value, copy);
    }

    // What reaches the disk is not seen here; the flush of the new file that is
    // to replace file is logged, and fails when asked to.
    static BOOL Flush(LPCSTR file)
    {
        const std::string name = NameOf(file);
        return LogAndFail("flush " + name, name, s_failFlushesOf) ? FALSE : TRUE;
    }

    static inline std::atomic<const char*> s_pszFailKey{nullptr};
    static inline std::atomic<const char*> s_pszLostKey{nullptr};
    static inline std::atomic<int> s_nWrites{0};
    static inline std::mutex s_lock;
    static inline std::string s_failWritesTo;
    static inline std::string s_failFlushesOf;
    static inline std::function<std::string()> s_note;
    static inline std::vector<std::string> s_log;
    ProfileWriteFunc m_previous = nullptr;
    FileFlushFunc m_previousFlush = nullptr;
};
