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
// Every private-profile write of the settings passes through one function, so a
// test can make a write fail, or report success without writing, as a file
// system can; the file itself stays real. Installs func for all threads and
// returns the one it replaces; null brings back WritePrivateProfileStringA.
using ProfileWriteFunc = BOOL(WINAPI*)(LPCSTR, LPCSTR, LPCSTR, LPCSTR);
ProfileWriteFunc SetProfileWriteFunc(ProfileWriteFunc func);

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

    // Reads every setting. An empty VendorId restores the file from the backup
    // file and is read once more; at most two repairs per load.
    void LoadIniSettings();
    // Copies the known keys of a damaged INI file into the backup file, then
    // copies the backup file over the INI file.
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
                     // reach it or did not read back as written
    };
    // Records the number the next burn writes (SN_Title + SN_StartNum as last
    // loaded, given in strSerial) as used, before any of it reaches a device:
    // SN_StartNum is stepped by RollingCode within its width, written and read
    // back, provided the file still holds the number. Once done,
    // m_szSnStartNum holds the next number.
    Record RecordSerialNumber(CString& strSerial);
    // Counts a verified burn in UpdateCount, from the count of the last load:
    // FALSE when the write failed (the count held here has risen all the same).
    BOOL CountVerifiedBurn();

    // text with count zeros in front; a count of 0 or less gives text unchanged.
    static CString PadWithZeros(CString text, int count);

    CString m_strVid;        // "0x" + VendorId text
    CString m_strPid;        // "0x" + DeviceId text
    CString m_strNewSerial;  // SN_Title + SN_StartNum: the serial number the next burn writes

    char m_szVendorId[MAX_PATH] = {};
    char m_szDeviceId[MAX_PATH] = {};
    char m_szIniPath[MAX_PATH_BYTES] = {};
    char m_szIniBackupPath[MAX_PATH_BYTES] = {};
    char m_szBurnFilePath[MAX_PATH_BYTES] = {};  // empty when the joined path does not fit
    char m_szSection[MAX_PATH] = {};
    char m_szDrive[MAX_PATH_BYTES] = {};
    char m_szDir[MAX_PATH_BYTES] = {};
    char m_szFileName[MAX_PATH_BYTES] = {};
    char m_szExt[MAX_PATH_BYTES] = {};
    char m_szSnTitle[MAX_PATH] = {};
    char m_szSnStartNum[MAX_PATH] = {};

    int m_nAutoBurn = 0;
    int m_nCheckSN = 0;
    int m_nRollingCode = 0;
    int m_nUpdateCount = 0;

private:
    // A text value of the section into a MAX_PATH buffer; longer values are cut.
    void ReadText(const char* pszKey, char (&szValue)[MAX_PATH]) const;
    int ReadInt(const char* pszKey) const;
};
