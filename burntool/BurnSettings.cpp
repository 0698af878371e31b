#include "burntool/BurnSettings.h"

#include "mfclite/StdioFile.h"
#include "mfclite/FileFind.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

const CString g_IniKeyNames[INI_KEY_COUNT] = {
    "VendorId", "DeviceId", "AutoBurn", "BurnfileName", "CheckSN",
    "SN_Title", "SN_StartNum", "RollingCode", "UpdateCount",
};

namespace {

const char kSection[] = "UPDATE_MAIN";

const char kValueCut[] = "The INI file %s holds a value of more than 259 characters, which cannot be read whole, so "
                         "nothing has been burned. \r\n\r\n Please check ini setting-[%s].";

std::atomic<ProfileWriteFunc> g_pfnProfileWrite{nullptr};
std::atomic<FileFlushFunc> g_pfnFileFlush{nullptr};

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file)
{
    const ProfileWriteFunc pfnWrite = g_pfnProfileWrite.load();
    return pfnWrite ? pfnWrite(section, key, value, file) : WritePrivateProfileStringA(section, key, value, file);
}

// What the private-profile functions wrote may wait in the system's cache;
// a power cut then loses it, or leaves the file cut short.
BOOL FlushFileToDisk(LPCSTR path)
{
    // FlushFileBuffers needs a handle that may write; other openers keep theirs.
    const HANDLE hFile = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    const BOOL bFlushed = FlushFileBuffers(hFile);
    CloseHandle(hFile);
    return bFlushed;
}

BOOL FlushFile(LPCSTR path)
{
    const FileFlushFunc pfnFlush = g_pfnFileFlush.load();
    return pfnFlush ? pfnFlush(path) : FlushFileToDisk(path);
}

// _makepath_s into a scratch buffer that holds any four parts, so a result too
// long for the 8-bit file calls is refused here and never reaches the CRT's
// invalid-parameter handler. out is left empty on failure.
BOOL JoinPath(char (&out)[MAX_PATH_BYTES], const char* drive, const char* dir, const char* name, const char* ext)
{
    char joined[4 * MAX_PATH_BYTES + 8];
    out[0] = '\0';
    if (_makepath_s(joined, sizeof(joined), drive, dir, name, ext) != 0)
        return FALSE;
    size_t length = std::strlen(joined);
    if (length >= MAX_PATH_BYTES || !FitsMaxPath(joined))
        return FALSE;
    std::memcpy(out, joined, length + 1);
    return TRUE;
}

template <size_t N>
void CopyText(char (&out)[N], const char* text)
{
    size_t length = strnlen(text, N - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

// The leading decimal integer the way atoi reads it (blanks, a sign, digits; no
// digits give 0), held in 64 bits so that numbers of ten and more digits advance
// exactly. FALSE when even 64 bits cannot hold it.
BOOL ParseLeadingNumber(const char* text, long long& number)
{
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        int digit = *p - '0';
        if (value > (LLONG_MAX - digit) / 10)
            return FALSE;
        value = value * 10 + digit;
    }
    number = negative ? -value : value;
    return TRUE;
}

// value < 10 to the power of width; every 64-bit value is below 10^19 and more.
bool IsBelowPowerOfTen(long long value, size_t width)
{
    if (width >= 19)
        return true;
    long long limit = 1;
    for (size_t i = 0; i < width; ++i)
        limit *= 10;
    return value < limit;
}

// The next serial-number text: the number plus rollingCode when the sum stays
// within the text's width, otherwise the number unchanged; zeros in front keep
// the width. A number beyond 64 bits cannot advance and keeps its text.
CString AdvanceNumberText(const char* text, int rollingCode)
{
    long long number = 0;
    if (!ParseLeadingNumber(text, number))
        return CString(text);
    bool fits = rollingCode >= 0 ? number <= LLONG_MAX - rollingCode : number >= LLONG_MIN - rollingCode;
    size_t width = std::strlen(text);
    if (fits && IsBelowPowerOfTen(number + rollingCode, width))
        number += rollingCode;
    CString digits(std::to_string(number));
    return CBurnSettings::PadWithZeros(digits, static_cast<int>(width) - digits.GetLength());
}

}  // namespace

ProfileWriteFunc SetProfileWriteFunc(ProfileWriteFunc func)
{
    return g_pfnProfileWrite.exchange(func);
}

FileFlushFunc SetFileFlushFunc(FileFlushFunc func)
{
    return g_pfnFileFlush.exchange(func);
}

void CBurnSettings::InitIniPaths(const char* pszProgramPath)
{
    m_szSection[0] = m_szDrive[0] = m_szDir[0] = m_szFileName[0] = m_szExt[0] = '\0';
    m_szIniPath[0] = m_szIniBackupPath[0] = '\0';
    CopyText(m_szSection, kSection);

    char szProgram[MAX_PATH_BYTES] = {};
    if (pszProgramPath) {
        if (std::strlen(pszProgramPath) >= MAX_PATH_BYTES || !FitsMaxPath(pszProgramPath))
            return;
        std::memcpy(szProgram, pszProgramPath, std::strlen(pszProgramPath) + 1);
    } else {
        // A path that cannot be read whole leads nowhere; the application has
        // told the user of it as it started.
        CString strProgram;
        if (!GetProgramPath(strProgram))
            return;
        std::memcpy(szProgram, strProgram.GetString(), strProgram.GetLength() + 1);
    }

    if (_splitpath_s(szProgram, m_szDrive, MAX_PATH_BYTES, m_szDir, MAX_PATH_BYTES, m_szFileName, MAX_PATH_BYTES, m_szExt,
                     MAX_PATH_BYTES) != 0 ||
        !JoinPath(m_szIniPath, m_szDrive, m_szDir, m_szFileName, ".ini") ||
        !JoinPath(m_szIniBackupPath, m_szDrive, m_szDir, "IniBackup", ".ini")) {
        // Half-built paths must not lead reads or writes into another file.
        m_szDrive[0] = m_szDir[0] = m_szFileName[0] = m_szExt[0] = '\0';
        m_szIniPath[0] = m_szIniBackupPath[0] = '\0';
    }
}

BOOL CBurnSettings::ReadText(const char* pszKey, char (&szValue)[MAX_PATH_BYTES]) const
{
    // Room for MAX_PATH - 1 characters of any code page. A value that fills
    // the buffer was cut to it; one of MAX_PATH characters or more counts as
    // cut too, so a file reads alike on every code page. A part of a value is
    // another value (another image file, another serial number) and is never
    // taken for it.
    std::memset(szValue, 0, sizeof(szValue));
    const DWORD length = GetPrivateProfileStringA(m_szSection, pszKey, "", szValue, MAX_PATH_BYTES, m_szIniPath);
    if (length + 1 < MAX_PATH_BYTES && FitsMaxPath(szValue))
        return TRUE;
    std::memset(szValue, 0, sizeof(szValue));
    return FALSE;
}

BOOL CBurnSettings::LoadText(const char* pszKey, char (&szValue)[MAX_PATH_BYTES])
{
    if (ReadText(pszKey, szValue))
        return TRUE;
    if (m_strCutKey.IsEmpty())
        m_strCutKey = pszKey;
    return FALSE;
}

CString CBurnSettings::CutValueWarning() const
{
    CString strWarning;
    if (!m_strCutKey.IsEmpty())
        strWarning.Format(kValueCut, m_szIniPath, m_strCutKey.GetString());
    return strWarning;
}

int CBurnSettings::ReadInt(const char* pszKey) const
{
    return static_cast<int>(GetPrivateProfileIntA(m_szSection, pszKey, 0, m_szIniPath));
}

void CBurnSettings::LoadIniSettings()
{
    m_strCutKey.Empty();
    if (!HasIniPaths())
        return;

    char szValue[MAX_PATH_BYTES];
    for (int nRead = 0; nRead < 2; ++nRead) {
        // A value too long to be read is there all the same: the file is not damaged.
        if (!LoadText("VendorId", szValue) || szValue[0] != '\0') {
            CopyText(m_szVendorId, szValue);
            m_strVid.Format("0x%s", m_szVendorId);
            break;
        }
        RepairIniFromBackup();
    }

    LoadText("DeviceId", szValue);
    CopyText(m_szDeviceId, szValue);
    m_strPid.Format("0x%s", m_szDeviceId);

    // Named relative to the program's folder and used as written: no extension is added.
    if (LoadText("BurnfileName", szValue))
        JoinPath(m_szBurnFilePath, m_szDrive, m_szDir, szValue, "");
    else
        m_szBurnFilePath[0] = '\0';

    LoadText("SN_Title", m_szSnTitle);
    LoadText("SN_StartNum", m_szSnStartNum);
    m_strNewSerial.Format("%s%s", m_szSnTitle, m_szSnStartNum);

    m_nAutoBurn = ReadInt("AutoBurn");
    m_nCheckSN = ReadInt("CheckSN");
    m_nRollingCode = ReadInt("RollingCode");
    m_nUpdateCount = ReadInt("UpdateCount");
}

void CBurnSettings::RepairIniFromBackup()
{
    if (!HasIniPaths())
        return;

    // An INI file that is missing or cannot be read has nothing to contribute and
    // nothing to be replaced.
    CStdioFile file;
    if (!file.Open(m_szIniPath, CFile::modeRead | CFile::typeText))
        return;

    // Sections are not tracked: a known key anywhere in the file counts, and the
    // last non-empty value of each ends up in the backup file.
    CString strLine;
    while (file.ReadString(strLine)) {
        int nEqual = strLine.Find('=');
        if (nEqual <= 0)
            continue;
        // Lines edited by hand may carry blanks around the "=".
        CString strKey = strLine.Left(nEqual);
        strKey.Trim();
        if (strKey.IsEmpty())
            continue;
        CString strValue = strLine.Mid(nEqual + 1);
        for (const CString& strName : g_IniKeyNames) {
            if (strKey == strName) {
                if (!strValue.IsEmpty())
                    WriteProfileString(kSection, strName, strValue, m_szIniBackupPath);
                break;
            }
        }
    }
    file.Close();

    CFileFind finder;
    BOOL bIniExists = finder.FindFile(m_szIniPath);
    finder.Close();
    BOOL bBackupExists = finder.FindFile(m_szIniBackupPath);
    finder.Close();
    // Copied over the old file rather than after deleting it: should the copy
    // fail, the old settings are still there.
    if (bIniExists && bBackupExists)
        CopyFileA(m_szIniBackupPath, m_szIniPath, FALSE);
}

CBurnSettings::Record CBurnSettings::RecordSerialNumber(CString& strSerial)
{
    strSerial.Format("%s%s", m_szSnTitle, m_szSnStartNum);
    if (!HasIniPaths())
        return Record::NotWritten;
    if (m_nRollingCode == 0)
        return Record::Done;

    // Only the number the file still holds is recorded: a file edited since
    // it was loaded, or one that cannot be read (held open without sharing
    // by another program), keeps what it says.
    char szHeld[MAX_PATH_BYTES];
    if (!ReadText("SN_StartNum", szHeld))
        return Record::NotWritten;
    if (std::strcmp(szHeld, m_szSnStartNum) != 0) {
        // A file that cannot be read gives nothing at all; one that still
        // gives its VendorId was edited.
        char szVendorId[MAX_PATH_BYTES];
        ReadText("VendorId", szVendorId);
        return szVendorId[0] != '\0' ? Record::Changed : Record::NotWritten;
    }

    // The text, not the number, is what the next serial number is made of:
    // a text that cannot step is the last of its range.
    const CString strNext = AdvanceNumberText(m_szSnStartNum, m_nRollingCode);
    if (strNext == m_szSnStartNum)
        return Record::RangeUsedUp;

    // A file held open by another program, a read-only file, a full disk or a
    // folder gone: only a number read back as written is on record.
    if (!WriteProfileString(kSection, "SN_StartNum", strNext, m_szIniPath))
        return Record::NotWritten;
    char szWritten[MAX_PATH_BYTES];
    if (!ReadText("SN_StartNum", szWritten) || strNext != szWritten)
        return Record::NotWritten;
    // On the disk before the first word of the burn, which follows this.
    if (!FlushFile(m_szIniPath))
        return Record::NotWritten;
    // The backup file a damaged INI file is restored from takes the number
    // only once the INI file is whole on the disk, so a repair never brings
    // back a number that may have reached a device: a power cut while the
    // INI file is rewritten leaves the backup file at the number being
    // recorded, whose burn has not begun, and one while the backup file is
    // rewritten leaves the INI file whole.
    if (!WriteToBackup("SN_StartNum", strNext))
        return Record::BackupNotWritten;
    CopyText(m_szSnStartNum, strNext);
    return Record::Done;
}

BOOL CBurnSettings::WriteToBackup(const char* pszKey, const char* pszValue) const
{
    // None is made where there is none: a repair then finds nothing, as it would have.
    if (GetFileAttributesA(m_szIniBackupPath) == INVALID_FILE_ATTRIBUTES) {
        const DWORD dwError = GetLastError();
        if (dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND)
            return TRUE;
    }
    return WriteProfileString(kSection, pszKey, pszValue, m_szIniBackupPath) && FlushFile(m_szIniBackupPath);
}

BOOL CBurnSettings::CountVerifiedBurn()
{
    if (!HasIniPaths())
        return FALSE;
    // Counts from the value of the last load; the file is not read again for it.
    if (m_nUpdateCount < INT_MAX)
        ++m_nUpdateCount;
    CString strCount;
    strCount.Format("%d", m_nUpdateCount);
    if (!WriteProfileString(kSection, "UpdateCount", strCount, m_szIniPath) || !FlushFile(m_szIniPath))
        return FALSE;
    // Only a repair reads the count in the backup file, and what the INI file
    // holds is right: the operator is not stopped for it.
    WriteToBackup("UpdateCount", strCount);
    return TRUE;
}

CString CBurnSettings::PadWithZeros(CString text, int count)
{
    if (count <= 0)
        return text;
    return CString('0', count) + text;
}
