// The burn tool's settings: the INI file beside the program, the backup file a
// damaged INI file is restored from, the serial number recorded as used before
// each burn and the count of verified burns.
#pragma once

#include "mfclite/CString.h"
#include "mfclite/PathName.h"

#include <windows.h>

// Every key of the INI file; the repair copies exactly these (case-sensitive)
// from a damaged file.
enum { INI_KEY_COUNT = 9 };
extern const CString g_IniKeyNames[INI_KEY_COUNT];

// Owned by the burn dialog, which reaches the settings through it
// (m_Settings.m_nAutoBurn, m_Settings.LoadIniSettings() ...). Kept apart from the
// window so the file handling can be exercised on real files without a dialog.
// The INI file and the backup file are never written in place: each change is
// made to a copy beside the file, which is flushed to the disk and then takes
// the file's place in one step. Every private-profile write of the settings
// passes through one function, so a test can make a write fail, or report
// success without writing, as a file system can; the files themselves stay
// real. The write goes to copy, the copy of file being made. Installs func for
// all threads and returns the one it replaces; null brings back
// WritePrivateProfileStringA(section, key, value, copy).
using ProfileWriteFunc = BOOL (*)(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR copy, LPCSTR file);
ProfileWriteFunc SetProfileWriteFunc(ProfileWriteFunc func);
// Likewise every flush to the disk of a new INI file or backup file before it
// takes the file's place, by the path of the file it is to replace: TRUE once
// it is on the disk. Null brings back the system's flush (FlushFileBuffers on
// a handle of the new file).
using FileFlushFunc = BOOL (*)(LPCSTR file);
FileFlushFunc SetFileFlushFunc(FileFlushFunc func);

class CBurnSettings {
public:
    // Builds the INI, backup and section names from the program's path:
    // GetModuleFileNameA unless a path is given (tests place a program in a folder of
    // their own). When a path has MAX_PATH characters or more every path stays
    // empty and HasIniPaths() is FALSE: nothing is read or written then. The path
    // buffers hold MAX_PATH characters in any code page, not MAX_PATH bytes: on a
    // double-byte code page a shorter path may take more bytes than that.
    void InitIniPaths(const char* pszProgramPath = nullptr);
    BOOL HasIniPaths() const { return m_szIniPath[0] != '\0' && m_szIniBackupPath[0] != '\0'; }

    // Reads every setting. A damaged INI file (no VendorId value, a NUL byte,
    // or a key the backup file holds missing) is restored from the backup
    // file first; at most two repairs per load. A text value of more than
    // MAX_PATH - 1 characters cannot be read whole: it is never used (its
    // setting reads as empty) and its key is kept in m_strCutKey. A file
    // without SN_StartNum, or without a number in RollingCode, gives no
    // serial number to record: the key is kept in m_strMissingKey.
    void LoadIniSettings();
    // What refuses every burn while the last load found a value it could not
    // read whole, or no SN_StartNum or RollingCode, naming the key and the INI
    // file; empty when there is none.
    CString SettingsRefusal() const;
    // Copies the known keys of the tool's own section of a damaged INI file
    // into the backup file (values the damage may have cut or filled with NUL
    // bytes left out), then puts a copy of the backup file in the INI file's place.
    void RepairIniFromBackup();
    // How recording a serial number as used ended.
    enum class Record {
        Done,        // SN_StartNum holds the next number, read back as written
                     // (RollingCode 0: nothing written, every device gets
                     // the same number on purpose)
        RangeUsedUp, // SN_StartNum has no next number within its width:
                     // its number is never given, so nothing is written
        Changed,     // the file, readable, holds another number than the
                     // one loaded: it was edited since; nothing is written
        NotWritten,  // the file cannot be read, or the next number did not
                     // reach it, did not read back as written or could not
                     // be flushed to the disk
        BackupNotWritten,  // the INI file holds the next number, but the
                           // backup file could not take it
    };
    // Records the number the next burn writes (SN_Title + SN_StartNum as last
    // loaded, given in strSerial) as used, before any of it reaches a device:
    // SN_StartNum is stepped by RollingCode within its width, written and read
    // back, provided the file still holds the number, and the file is flushed
    // to the disk; then the backup file, where there is one, takes the next
    // number too and is flushed. Once done, m_szSnStartNum holds the next number.
    Record RecordSerialNumber(CString& strSerial);
    // Counts a verified burn in UpdateCount, from the count of the last load,
    // flushed to the disk, and in the backup file where there is one: FALSE
    // when the INI file's write or flush failed (the count held here has risen
    // all the same).
    BOOL CountVerifiedBurn();

    // text with count zeros in front; a count of 0 or less gives text unchanged.
    static CString PadWithZeros(CString text, int count);

    CString m_strVid;        // "0x" + VendorId text
    CString m_strPid;        // "0x" + DeviceId text
    CString m_strNewSerial;  // SN_Title + SN_StartNum: the serial number the next burn writes

    // Text values hold up to MAX_PATH - 1 characters in any code page.
    char m_szVendorId[MAX_PATH_BYTES] = {};
    char m_szDeviceId[MAX_PATH_BYTES] = {};
    char m_szIniPath[MAX_PATH_BYTES] = {};
    char m_szIniBackupPath[MAX_PATH_BYTES] = {};
    char m_szBurnFilePath[MAX_PATH_BYTES] = {};  // empty when the joined path does not fit
    char m_szSection[MAX_PATH] = {};
    char m_szDrive[MAX_PATH_BYTES] = {};
    char m_szDir[MAX_PATH_BYTES] = {};
    char m_szFileName[MAX_PATH_BYTES] = {};
    char m_szExt[MAX_PATH_BYTES] = {};
    char m_szSnTitle[MAX_PATH_BYTES] = {};
    char m_szSnStartNum[MAX_PATH_BYTES] = {};
    CString m_strCutKey;  // the first key whose value the last load could not read whole
    CString m_strMissingKey;  // SN_StartNum or RollingCode when the last load found no value of it

    int m_nAutoBurn = 0;
    int m_nCheckSN = 0;
    int m_nRollingCode = 0;
    int m_nUpdateCount = 0;

private:
    // A text value of the section. FALSE, and szValue empty, when it does not
    // come back whole: it has MAX_PATH characters or more.
    BOOL ReadText(const char* pszKey, char (&szValue)[MAX_PATH_BYTES]) const { return ReadTextOf(m_szIniPath, pszKey, szValue); }
    BOOL ReadTextOf(const char* pszFile, const char* pszKey, char (&szValue)[MAX_PATH_BYTES]) const;
    // The same for a setting being loaded: the key of a value that is not
    // read whole is kept in m_strCutKey.
    BOOL LoadText(const char* pszKey, char (&szValue)[MAX_PATH_BYTES]);
    int ReadInt(const char* pszKey) const;
    // Where there is a backup file, key takes value in it too, and the file is
    // flushed to the disk; TRUE when there is none.
    BOOL WriteToBackup(const char* pszKey, const char* pszValue) const;
    // Whether the INI file needs the repair: no VendorId value, a NUL byte, or
    // one of the known keys the backup file holds missing.
    BOOL IsIniDamaged() const;
    // Which of SN_StartNum and RollingCode the INI file gives no value of
    // (none: empty), so that no burn goes by a default it did not say.
    CString MissingNumberKey() const;
};
