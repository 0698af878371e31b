#include "burntool/BurnSettings.h"

#include "mfclite/FileFind.h"
#include "mfclite/FileReplace.h"

#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

const CString g_IniKeyNames[INI_KEY_COUNT] = {
    "VendorId", "DeviceId", "AutoBurn", "BurnfileName", "CheckSN",
    "SN_Title", "SN_StartNum", "RollingCode", "UpdateCount",
};

namespace {

const char kSection[] = "UPDATE_MAIN";

const char kValueCut[] = "The INI file %s holds a value of more than 259 characters, which cannot be read whole, so "
                         "nothing has been burned. \r\n\r\n Please check ini setting-[%s].";

const char kKeyMissing[] =
    "The INI file %s holds no %s, so nothing has been burned. \r\n\r\n Please check ini setting-[%s].";

std::atomic<ProfileWriteFunc> g_pfnProfileWrite{nullptr};
std::atomic<FileFlushFunc> g_pfnFileFlush{nullptr};

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR copy, LPCSTR file)
{
    const ProfileWriteFunc pfnWrite = g_pfnProfileWrite.load();
    return pfnWrite ? pfnWrite(section, key, value, copy, file) : WritePrivateProfileStringA(section, key, value, copy);
}

// The private-profile functions keep a file they have read in a cache of the
// process, and may take a file that has replaced it, under the same name and
// with the same time stamp, for the one they read: what they hold of the file
// is dropped before it is replaced, so the next read reads the new file.
// Nothing they hold is unwritten: every write of ours has been written
// through. (A temporary name may come again for a later copy, so the copy's
// is dropped too.)
void ForgetCachedProfile(LPCSTR file)
{
    ::WritePrivateProfileStringA(nullptr, nullptr, nullptr, file);
}

// The flush of a new version of file: the system's unless a test has a stand-in.
FileHandleFlush FlushSeam(LPCSTR file)
{
    const FileFlushFunc pfnFlush = g_pfnFileFlush.load();
    if (!pfnFlush) return nullptr;
    return [pfnFlush, file](HANDLE) { return pfnFlush(file); };
}

using KeyValues = std::vector<std::pair<CString, CString>>;

// The keys take their values in the tool's section of the file, all in one
// change: a copy of the file takes them, check (where given) looks at the copy
// by its name, the copy is flushed and then takes the file's place. The file
// is created where there is none. FALSE when any step fails: the file is then
// as it was, and no copy is left.
BOOL RewriteProfile(LPCSTR file, const KeyValues& values, const std::function<BOOL(LPCSTR)>& check = nullptr)
{
    const auto edit = [&](const char* copy) {
        BOOL bWritten = TRUE;
        for (const auto& [key, value] : values) {
            if (!WriteProfileString(kSection, key, value, copy, file)) {
                bWritten = FALSE;
                break;
            }
        }
        if (bWritten && check) bWritten = check(copy);
        ForgetCachedProfile(copy);
        ForgetCachedProfile(file);
        return bWritten;
    };
    return RewriteFileReplacing(file, nullptr, edit, FlushSeam(file)).result == FileReplaceResult::Written;
}

// Puts a copy of the file source in the place of file, the same way.
BOOL ReplaceWithCopy(LPCSTR file, LPCSTR source)
{
    const auto forget = [file](const char*) {
        ForgetCachedProfile(file);
        return TRUE;
    };
    return RewriteFileReplacing(file, source, forget, FlushSeam(file)).result == FileReplaceResult::Written;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string Trimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// Key and section names as the private-profile functions compare them: our
// names are ASCII, and no byte of another character equals one of theirs.
bool SameName(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b) {
        char ca = *a, cb = *b;
        if (ca >= 'a' && ca <= 'z') ca = static_cast<char>(ca - 'a' + 'A');
        if (cb >= 'a' && cb <= 'z') cb = static_cast<char>(cb - 'a' + 'A');
        if (ca != cb) return false;
    }
    return *a == *b;
}

// The names of the keys of the tool's section of file, as the private-profile
// functions read them (a key without a value is there too).
std::vector<std::string> SectionKeys(LPCSTR file)
{
    std::vector<char> buffer(32768, '\0');
    const DWORD length =
        GetPrivateProfileStringA(kSection, nullptr, "", buffer.data(), static_cast<DWORD>(buffer.size()), file);
    std::vector<std::string> keys;
    for (DWORD at = 0; at < length && buffer[at] != '\0';) {
        keys.emplace_back(buffer.data() + at);
        at += static_cast<DWORD>(keys.back().size()) + 1;
    }
    return keys;
}

bool HasKey(const std::vector<std::string>& keys, const char* name)
{
    for (const std::string& key : keys) {
        if (SameName(key.c_str(), name)) return true;
    }
    return false;
}

// The last non-empty value of each known key in the tool's section of the
// text of a damaged INI file, in the order the keys first appear. Lines
// holding a NUL byte were damaged and a last line without a line end may have
// been cut short: neither is taken, so the backup file keeps its value.
KeyValues OwnSectionValues(const std::vector<BYTE>& bytes)
{
    KeyValues values;
    const std::string text(bytes.begin(), bytes.end());
    bool bOwnSection = false;
    for (size_t at = 0;;) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        std::string line = text.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find('\0') != std::string::npos) continue;
        const std::string start = Trimmed(line);
        if (!start.empty() && start[0] == '[') {
            const size_t close = start.rfind(']');
            const std::string name =
                Trimmed(start.substr(1, close == std::string::npos || close == 0 ? std::string::npos : close - 1));
            bOwnSection = SameName(name.c_str(), kSection);
            continue;
        }
        if (!bOwnSection) continue;
        const size_t equal = line.find('=');
        if (equal == 0 || equal == std::string::npos) continue;
        // Lines edited by hand may carry blanks around the "=".
        const std::string key = Trimmed(line.substr(0, equal));
        const std::string value = line.substr(equal + 1);
        if (key.empty() || value.empty()) continue;
        for (const CString& name : g_IniKeyNames) {
            if (name != key.c_str()) continue;
            bool bSeen = false;
            for (auto& [seenKey, seenValue] : values) {
                if (seenKey == name) {
                    seenValue = value.c_str();
                    bSeen = true;
                }
            }
            if (!bSeen) values.emplace_back(name, CString(value.c_str()));
            break;
        }
    }
    return values;
}

// Whether text starts with a number the way GetPrivateProfileIntA reads one.
bool HasLeadingNumber(const char* text)
{
    while (IsBlank(*text))
        ++text;
    if (*text == '+' || *text == '-') ++text;
    return *text >= '0' && *text <= '9';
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

BOOL CBurnSettings::ReadTextOf(const char* pszFile, const char* pszKey, char (&szValue)[MAX_PATH_BYTES]) const
{
    // Room for MAX_PATH - 1 characters of any code page. A value that fills
    // the buffer was cut to it; one of MAX_PATH characters or more counts as
    // cut too, so a file reads alike on every code page. A part of a value is
    // another value (another image file, another serial number) and is never
    // taken for it.
    std::memset(szValue, 0, sizeof(szValue));
    const DWORD length = GetPrivateProfileStringA(m_szSection, pszKey, "", szValue, MAX_PATH_BYTES, pszFile);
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

CString CBurnSettings::SettingsRefusal() const
{
    CString strWarning;
    if (!m_strCutKey.IsEmpty())
        strWarning.Format(kValueCut, m_szIniPath, m_strCutKey.GetString());
    else if (!m_strMissingKey.IsEmpty())
        strWarning.Format(kKeyMissing, m_szIniPath, m_strMissingKey.GetString(), m_strMissingKey.GetString());
    return strWarning;
}

int CBurnSettings::ReadInt(const char* pszKey) const
{
    return static_cast<int>(GetPrivateProfileIntA(m_szSection, pszKey, 0, m_szIniPath));
}

BOOL CBurnSettings::IsIniDamaged() const
{
    // A value too long to be read is there all the same.
    char szValue[MAX_PATH_BYTES];
    if (ReadText("VendorId", szValue) && szValue[0] == '\0')
        return TRUE;
    // A power cut while a file is written may leave it filled with zeros
    // from any byte on; no text of the private-profile kind holds one.
    std::vector<BYTE> bytes;
    if (ReadWholeFile(m_szIniPath, bytes) && std::memchr(bytes.data(), '\0', bytes.size()) != nullptr)
        return TRUE;
    // Or cut short after any byte: a key the backup file holds is gone.
    // (Without a backup file a lost key reads as its default; the ones that
    // make the serial numbers are looked for on their own.)
    if (GetFileAttributesA(m_szIniBackupPath) == INVALID_FILE_ATTRIBUTES)
        return FALSE;
    const std::vector<std::string> backupKeys = SectionKeys(m_szIniBackupPath);
    const std::vector<std::string> iniKeys = SectionKeys(m_szIniPath);
    for (const CString& name : g_IniKeyNames) {
        if (HasKey(backupKeys, name) && !HasKey(iniKeys, name))
            return TRUE;
    }
    return FALSE;
}

CString CBurnSettings::MissingNumberKey() const
{
    // Read as 0 or empty, a missing key would give every device the same
    // number, or one made of nothing: what a file cut short says, not what
    // it was written to say. A written RollingCode=0 asks for that.
    if (!HasKey(SectionKeys(m_szIniPath), "SN_StartNum"))
        return "SN_StartNum";
    char szValue[MAX_PATH_BYTES];
    if (!ReadText("RollingCode", szValue) || !HasLeadingNumber(szValue))
        return "RollingCode";
    return "";
}

void CBurnSettings::LoadIniSettings()
{
    m_strCutKey.Empty();
    m_strMissingKey.Empty();
    if (!HasIniPaths())
        return;

    for (int nRepair = 0; nRepair < 2 && IsIniDamaged(); ++nRepair)
        RepairIniFromBackup();

    char szValue[MAX_PATH_BYTES];
    // Found nowhere, the vendor ID of the last load stays.
    if (!LoadText("VendorId", szValue) || szValue[0] != '\0') {
        CopyText(m_szVendorId, szValue);
        m_strVid.Format("0x%s", m_szVendorId);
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
    m_strMissingKey = MissingNumberKey();
}

void CBurnSettings::RepairIniFromBackup()
{
    if (!HasIniPaths())
        return;

    // An INI file that is missing or cannot be read has nothing to contribute and
    // nothing to be replaced.
    std::vector<BYTE> bytes;
    if (GetFileAttributesA(m_szIniPath) == INVALID_FILE_ATTRIBUTES || !ReadWholeFile(m_szIniPath, bytes))
        return;

    // Only the tool's own section counts: a key of another section is
    // another setting (another lot's number), not one of ours.
    const KeyValues values = OwnSectionValues(bytes);
    // A backup file that did not take the values of the INI file would
    // bring back older ones (an older number): the INI file is kept then.
    if (!values.empty() && !RewriteProfile(m_szIniBackupPath, values))
        return;

    CFileFind finder;
    BOOL bIniExists = finder.FindFile(m_szIniPath);
    finder.Close();
    BOOL bBackupExists = finder.FindFile(m_szIniBackupPath);
    finder.Close();
    // Put in place in one step: should the copy fail, the old settings are still there.
    if (bIniExists && bBackupExists)
        ReplaceWithCopy(m_szIniPath, m_szIniBackupPath);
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
    // folder gone: only a number read back as written is on record, and it
    // is on the disk before the first word of the burn, which follows this.
    const auto readsBack = [this, &strNext](LPCSTR copy) {
        char szWritten[MAX_PATH_BYTES];
        return ReadTextOf(copy, "SN_StartNum", szWritten) && strNext == szWritten;
    };
    if (!RewriteProfile(m_szIniPath, {{"SN_StartNum", strNext}}, readsBack))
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
    return RewriteProfile(m_szIniBackupPath, {{pszKey, pszValue}});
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
    if (!RewriteProfile(m_szIniPath, {{"UpdateCount", strCount}}))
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
