// The burn tool's INI settings on real files, through the real private-profile
// functions, in a folder of each test's own.
#include "burntool/BurnSettings.h"
#include "tests/burntool/ProfileWrites.h"
#include "device/HexToInt.h"
#include "mfclite/FileReplace.h"
#include "mfclite/PathName.h"
#include "tests/common/CodePage.h"
#include "tests/common/SeamGuards.h"
#include "tests/common/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

class BurnSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.Created()) << m_folder.Folder();
        m_Settings.InitIniPaths(Path("QxBurn.exe").c_str());
        ASSERT_TRUE(m_Settings.HasIniPaths());
    }

    std::string Path(const std::string& name) const { return m_folder.Path(name); }

    void WriteTextFile(const char* name, const std::string& text) const
    {
        FILE* file = std::fopen(Path(name).c_str(), "wb");
        ASSERT_NE(nullptr, file) << name;
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }

    // Whole file as bytes; "<missing>" when it cannot be opened.
    std::string ReadTextFile(const char* name) const
    {
        FILE* file = std::fopen(Path(name).c_str(), "rb");
        if (!file)
            return "<missing>";
        std::string text;
        char buffer[512];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
            text.append(buffer, n);
        std::fclose(file);
        return text;
    }

    bool Exists(const char* name) const { return GetFileAttributesA(Path(name).c_str()) != INVALID_FILE_ATTRIBUTES; }

    std::string Value(const char* file, const char* key, const char* section = "UPDATE_MAIN") const
    {
        char szValue[MAX_PATH] = {};
        GetPrivateProfileStringA(section, key, "", szValue, MAX_PATH, Path(file).c_str());
        return szValue;
    }

    void WriteIni(const std::string& lines) const { WriteTextFile("QxBurn.ini", "[UPDATE_MAIN]\r\n" + lines); }

    CTempFolder m_folder{"qxburn"};
    CBurnSettings m_Settings;
};

TEST_F(BurnSettingsTest, PathsAreBuiltBesideTheProgram)
{
    EXPECT_STREQ(Path("QxBurn.ini").c_str(), m_Settings.m_szIniPath);
    EXPECT_STREQ(Path("IniBackup.ini").c_str(), m_Settings.m_szIniBackupPath);
    EXPECT_STREQ("UPDATE_MAIN", m_Settings.m_szSection);
    EXPECT_EQ(m_folder.Folder(), std::string(m_Settings.m_szDrive) + m_Settings.m_szDir);
    EXPECT_STREQ("QxBurn", m_Settings.m_szFileName);
    EXPECT_STREQ(".exe", m_Settings.m_szExt);
}

TEST_F(BurnSettingsTest, PathsDefaultToTheRunningProgram)
{
    char szModule[MAX_PATH] = {};
    ASSERT_NE(0u, GetModuleFileNameA(nullptr, szModule, MAX_PATH));
    std::string strIni = szModule;
    strIni.replace(strIni.rfind('.'), std::string::npos, ".ini");

    CBurnSettings settings;
    settings.InitIniPaths();
    EXPECT_STREQ(strIni.c_str(), settings.m_szIniPath);
    EXPECT_STREQ(".exe", settings.m_szExt);
}

// Paths that do not fit leave every path empty, so nothing is read or written
// (the dialog then reports no device rather than matching any device).
TEST_F(BurnSettingsTest, PathsThatDoNotFitReadAndWriteNothing)
{
    const std::string kFolder250 = "C:\\" + std::string(250, 'd') + "\\";
    const std::string kCases[] = {
        "C:\\" + std::string(300, 'a') + ".exe",  // the program's own path
        kFolder250 + "Q.exe",                      // 259 characters: fits, but IniBackup.ini does not
    };
    for (const std::string& strProgram : kCases) {
        SCOPED_TRACE(strProgram.size());
        CBurnSettings settings;
        settings.InitIniPaths(strProgram.c_str());
        EXPECT_FALSE(settings.HasIniPaths());
        EXPECT_STREQ("", settings.m_szIniPath);
        EXPECT_STREQ("", settings.m_szIniBackupPath);
        EXPECT_STREQ("", settings.m_szDir);

        settings.LoadIniSettings();
        CString strSerial;
        EXPECT_EQ(CBurnSettings::Record::NotWritten, settings.RecordSerialNumber(strSerial));
        EXPECT_FALSE(settings.CountVerifiedBurn());
        EXPECT_EQ("", settings.m_strPid);
        EXPECT_STREQ("", settings.m_szBurnFilePath);
        EXPECT_EQ(0, settings.m_nUpdateCount);
    }
}

TEST_F(BurnSettingsTest, LoadReadsEveryKey)
{
    WriteIni("VendorId=1E5A\r\nDeviceId=0A10\r\nAutoBurn=1\r\nBurnfileName=images\\QX510.bin\r\n"
             "CheckSN=1\r\nSN_Title=QX\r\nSN_StartNum=0099\r\nRollingCode=2\r\nUpdateCount=41\r\n");
    m_Settings.LoadIniSettings();

    EXPECT_STREQ("1E5A", m_Settings.m_szVendorId);
    EXPECT_EQ("0x1E5A", m_Settings.m_strVid);
    EXPECT_STREQ("0A10", m_Settings.m_szDeviceId);
    EXPECT_EQ("0x0A10", m_Settings.m_strPid);
    EXPECT_STREQ(Path("images\\QX510.bin").c_str(), m_Settings.m_szBurnFilePath);
    EXPECT_STREQ("QX", m_Settings.m_szSnTitle);
    EXPECT_STREQ("0099", m_Settings.m_szSnStartNum);
    EXPECT_EQ("QX0099", m_Settings.m_strNewSerial);
    EXPECT_EQ(1, m_Settings.m_nAutoBurn);
    EXPECT_EQ(1, m_Settings.m_nCheckSN);
    EXPECT_EQ(2, m_Settings.m_nRollingCode);
    EXPECT_EQ(41, m_Settings.m_nUpdateCount);
    EXPECT_FALSE(Exists("IniBackup.ini"));  // a good file needs no repair
}

TEST_F(BurnSettingsTest, VendorAndDeviceIdsAreShownWithPrefixAndReadAsHex)
{
    struct Case {
        const char* lines;
        const char* vendorId;
        const char* vid;
        int vidValue;
        const char* deviceId;
        const char* pid;
    } const kCases[] = {
        {"VendorId=1E5A\r\nDeviceId=0A10\r\n", "1E5A", "0x1E5A", 0x1E5A, "0A10", "0x0A10"},
        // A prefix of its own is shown twice; its "X" counts as a zero digit.
        {"VendorId=0x1E5A\r\nDeviceId=0x0a10\r\n", "0x1E5A", "0x0x1E5A", 0x1E5A, "0x0a10", "0x0x0a10"},
        {"VendorId = 1E5A \r\n", "1E5A", "0x1E5A", 0x1E5A, "", "0x"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.lines);
        WriteIni(c.lines);
        CBurnSettings settings;
        settings.InitIniPaths(Path("QxBurn.exe").c_str());
        settings.LoadIniSettings();
        EXPECT_STREQ(c.vendorId, settings.m_szVendorId);
        EXPECT_EQ(c.vid, settings.m_strVid);
        EXPECT_EQ(c.vidValue, HexToInt(settings.m_szVendorId) & 0xFFFF);
        EXPECT_STREQ(c.deviceId, settings.m_szDeviceId);
        EXPECT_EQ(c.pid, settings.m_strPid);
    }
}

TEST_F(BurnSettingsTest, BurnFileIsNamedRelativeToTheProgramFolderWithoutAddingAnExtension)
{
    const std::string kTooLong(250, 'b');
    struct Case {
        std::string value;
        std::string expected;
    } const kCases[] = {
        {"QX510.bin", Path("QX510.bin")},
        {"burn", Path("burn")},
        {"", Path("")},
        {kTooLong, ""},  // the joined path would not fit: no file is named
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.value);
        WriteIni("VendorId=1E5A\r\nBurnfileName=" + c.value + "\r\n");
        m_Settings.LoadIniSettings();
        EXPECT_EQ(c.expected, m_Settings.m_szBurnFilePath);
    }
}

// A text value of up to 259 characters is read whole, however many bytes its
// characters take; a longer one is never used in part: its setting reads as
// empty, and the first such key is named. The values are made of the code
// page's own characters: on 936, 950 and 932 one of 259 takes 518 bytes, one
// of 400 more than the buffer holds.
TEST_F(BurnSettingsTest, TextValuesAreReadWholeOrNotAtAll)
{
    const int folderChars = ::MultiByteToWideChar(CP_ACP, 0, m_folder.Folder().c_str(), -1, nullptr, 0) - 1;
    struct Key {
        const char* name;
        int longest;  // characters that are read whole
        std::function<std::string(const CBurnSettings&)> setting;
    };
    const Key keys[] = {
        {"VendorId", MAX_PATH - 1, [](const CBurnSettings& s) { return std::string(s.m_szVendorId); }},
        {"DeviceId", MAX_PATH - 1, [](const CBurnSettings& s) { return std::string(s.m_szDeviceId); }},
        // The longest name whose path beside the program fits.
        {"BurnfileName", MAX_PATH - 1 - folderChars,
         [this](const CBurnSettings& s) {
             const std::string path = s.m_szBurnFilePath;
             return path.empty() ? path : path.substr(m_folder.Folder().size());
         }},
        {"SN_Title", MAX_PATH - 1, [](const CBurnSettings& s) { return std::string(s.m_szSnTitle); }},
        {"SN_StartNum", MAX_PATH - 1, [](const CBurnSettings& s) { return std::string(s.m_szSnStartNum); }},
    };
    for (const Key& key : keys) {
        for (const int characters : {key.longest, MAX_PATH, 400}) {
            SCOPED_TRACE(std::string(key.name) + " of " + std::to_string(characters) + " characters");
            const std::string value = NonAsciiName(characters);
            ASSERT_EQ(characters, ::MultiByteToWideChar(CP_ACP, 0, value.c_str(), -1, nullptr, 0) - 1);
            const bool whole = characters < MAX_PATH;
            // VendorId itself may be the long value; the others come with one,
            // and with the keys that make a serial number.
            std::string lines = std::string(key.name) + "=" + value + "\r\nRollingCode=1\r\n";
            if (std::strcmp(key.name, "VendorId") != 0)
                lines = "VendorId=1E5A\r\n" + lines;
            if (std::strcmp(key.name, "SN_StartNum") != 0)
                lines += "SN_StartNum=0001\r\n";
            WriteIni(lines);
            CBurnSettings settings;
            settings.InitIniPaths(Path("QxBurn.exe").c_str());
            settings.LoadIniSettings();

            EXPECT_EQ(whole ? value : "", key.setting(settings));
            EXPECT_EQ(whole ? "" : key.name, settings.m_strCutKey);
            EXPECT_EQ(whole ? "" : "The INI file " + Path("QxBurn.ini") +
                                       " holds a value of more than 259 characters, which cannot be read whole, "
                                       "so nothing has been burned. \r\n\r\n Please check ini setting-[" +
                                       key.name + "].",
                      settings.SettingsRefusal());
            EXPECT_FALSE(Exists("IniBackup.ini"));  // a value too long is no damage to repair
        }
    }

    // The first key in the order of the load is named; a load of a corrected file names none.
    WriteIni("VendorId=1E5A\r\nSN_Title=" + std::string(MAX_PATH, 'T') + "\r\nBurnfileName=" +
             std::string(MAX_PATH, 'b') + "\r\n");
    m_Settings.LoadIniSettings();
    EXPECT_EQ("BurnfileName", m_Settings.m_strCutKey);
    WriteIni("VendorId=1E5A\r\nSN_Title=QX\r\nBurnfileName=image.bin\r\nSN_StartNum=0001\r\nRollingCode=1\r\n");
    m_Settings.LoadIniSettings();
    EXPECT_EQ("", m_Settings.m_strCutKey);
    EXPECT_EQ("", m_Settings.SettingsRefusal());
}

// A number too long to be read whole is never recorded: the file keeps it as
// written, not a next number made of its first 259 characters.
TEST_F(BurnSettingsTest, RecordOfANumberTooLongToBeReadWritesNothing)
{
    const std::string strIni =
        "VendorId=1E5A\r\nSN_Title=QX\r\nSN_StartNum=" + std::string(MAX_PATH, '0') + "1\r\nRollingCode=1\r\n";
    WriteIni(strIni);
    m_Settings.LoadIniSettings();
    CScopedProfileWrites writes(nullptr, nullptr);
    CString strSerial;
    EXPECT_EQ(CBurnSettings::Record::NotWritten, m_Settings.RecordSerialNumber(strSerial));
    EXPECT_EQ(0, CScopedProfileWrites::Writes());
    EXPECT_EQ("[UPDATE_MAIN]\r\n" + strIni, ReadTextFile("QxBurn.ini"));
}

TEST_F(BurnSettingsTest, RecordStepsTheNumberWithinItsWidth)
{
    // usedUp: RollingCode asks for a step that the text has no room for: its
    // number is the last of the range and nothing is written.
    struct Case {
        const char* startNum;  // nullptr: no SN_StartNum key
        const char* rollingCode;
        const char* expected;
        bool usedUp;
    } const kCases[] = {
        {"0099", "1", "0100", false},
        {"9999", "1", "9999", true},  // 10000 would need a fifth digit
        {"7", "5", "7", true},
        {"A5", "1", "01", false},  // no leading digits read as 0; the width stays
        {nullptr, "1", "0", false},  // no new number, but a new text
        {"0042", "0", "0042", false},  // the same number for every device, as asked
        {"999999999", "1", "999999999", true},
        {"5", "2147483647", "5", true},
        {"09999999999", "1", "10000000000", false},  // ten and more digits advance exactly
        {"4294967295", "1", "4294967296", false},
        {"99999999999999999999", "1", "99999999999999999999", true},  // beyond 64 bits: kept as written
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.startNum ? c.startNum : "(missing)");
        std::string strLines = "VendorId=1E5A\r\nSN_Title=QX\r\nRollingCode=" + std::string(c.rollingCode) + "\r\nUpdateCount=41\r\n";
        if (c.startNum)
            strLines += "SN_StartNum=" + std::string(c.startNum) + "\r\n";
        WriteIni(strLines);
        CBurnSettings settings;
        settings.InitIniPaths(Path("QxBurn.exe").c_str());
        settings.LoadIniSettings();
        const CString strShown = settings.m_strNewSerial;

        CString strSerial;
        EXPECT_EQ(c.usedUp ? CBurnSettings::Record::RangeUsedUp : CBurnSettings::Record::Done,
                  settings.RecordSerialNumber(strSerial));
        // The number recorded is the one shown; the next one is on record.
        EXPECT_EQ(strShown, strSerial);
        EXPECT_EQ(c.expected, Value("QxBurn.ini", "SN_StartNum"));
        EXPECT_STREQ(c.usedUp ? (c.startNum ? c.startNum : "") : c.expected, settings.m_szSnStartNum);
        EXPECT_EQ("41", Value("QxBurn.ini", "UpdateCount"));
    }
}


// A number that does not reach the file, or does not read back as written, is
// not on record: another program holds the file open without sharing it, its
// folder has gone, the write claims a success the file does not show, or the
// file no longer holds the number loaded.
TEST_F(BurnSettingsTest, RecordThatDoesNotReachTheFileSaysSo)
{
    const std::string strIni = "VendorId=1E5A\r\nSN_Title=QX\r\nSN_StartNum=0099\r\nRollingCode=1\r\nUpdateCount=41\r\n";
    WriteIni(strIni);
    m_Settings.LoadIniSettings();
    CString strSerial;
    HANDLE hHolder = CreateFileA(Path("QxBurn.ini").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hHolder);
    EXPECT_EQ(CBurnSettings::Record::NotWritten, m_Settings.RecordSerialNumber(strSerial));
    CloseHandle(hHolder);
    EXPECT_EQ("[UPDATE_MAIN]\r\n" + strIni, ReadTextFile("QxBurn.ini"));

    {
        CScopedProfileWrites lost(nullptr, "SN_StartNum");
        EXPECT_EQ(CBurnSettings::Record::NotWritten, m_Settings.RecordSerialNumber(strSerial));
    }
    EXPECT_EQ("0099", Value("QxBurn.ini", "SN_StartNum"));
    EXPECT_STREQ("0099", m_Settings.m_szSnStartNum);
    EXPECT_EQ("QX0099", strSerial);

    // Edited since the load: the file keeps what it says, and says so.
    WritePrivateProfileStringA("UPDATE_MAIN", "SN_StartNum", "0500", Path("QxBurn.ini").c_str());
    EXPECT_EQ(CBurnSettings::Record::Changed, m_Settings.RecordSerialNumber(strSerial));
    EXPECT_EQ("0500", Value("QxBurn.ini", "SN_StartNum"));
    WritePrivateProfileStringA("UPDATE_MAIN", "SN_StartNum", "0099", Path("QxBurn.ini").c_str());

    CBurnSettings settings;
    settings.InitIniPaths(Path("gone\\QxBurn.exe").c_str());
    settings.m_nRollingCode = 1;
    EXPECT_EQ(CBurnSettings::Record::NotWritten, settings.RecordSerialNumber(strSerial));
    EXPECT_FALSE(Exists("gone"));

    // Once the file takes it, it is on record.
    EXPECT_EQ(CBurnSettings::Record::Done, m_Settings.RecordSerialNumber(strSerial));
    EXPECT_EQ("0100", Value("QxBurn.ini", "SN_StartNum"));
}

// The number, then the count, reach the disk in the INI file (written, read
// back, flushed) before the backup file takes them (written, flushed), so a
// power cut during either write leaves the other file to go by. Where there
// is no backup file none is made.
TEST_F(BurnSettingsTest, RecordAndCountReachTheIniFileThenTheBackupFileOnTheDisk)
{
    for (const bool bBackup : {true, false}) {
        SCOPED_TRACE(bBackup ? "with a backup file" : "without one");
        ::DeleteFileA(Path("IniBackup.ini").c_str());
        if (bBackup)
            WriteTextFile("IniBackup.ini", "[UPDATE_MAIN]\r\nVendorId=1E5A\r\nSN_StartNum=0001\r\nUpdateCount=3\r\n");
        WriteIni("VendorId=1E5A\r\nSN_Title=QX\r\nSN_StartNum=0099\r\nRollingCode=1\r\nUpdateCount=41\r\n");
        m_Settings.LoadIniSettings();
        CScopedProfileWrites writes(nullptr, nullptr);
        // What each file holds at each step: neither file has the number
        // before the copy that holds it is flushed and has taken its place.
        CScopedProfileWrites::NoteWith([this] {
            return " (" + Value("QxBurn.ini", "SN_StartNum") + " " + Value("IniBackup.ini", "SN_StartNum") + ")";
        });

        CString strSerial;
        EXPECT_EQ(CBurnSettings::Record::Done, m_Settings.RecordSerialNumber(strSerial));
        EXPECT_TRUE(m_Settings.CountVerifiedBurn());

        const std::vector<std::string> withBackup = {
            "write SN_StartNum=0100 to QxBurn.ini (0099 0001)", "flush QxBurn.ini (0099 0001)",
            "write SN_StartNum=0100 to IniBackup.ini (0100 0001)", "flush IniBackup.ini (0100 0001)",
            "write UpdateCount=42 to QxBurn.ini (0100 0100)", "flush QxBurn.ini (0100 0100)",
            "write UpdateCount=42 to IniBackup.ini (0100 0100)", "flush IniBackup.ini (0100 0100)",
        };
        const std::vector<std::string> withoutBackup = {
            "write SN_StartNum=0100 to QxBurn.ini (0099 )", "flush QxBurn.ini (0099 )",
            "write UpdateCount=42 to QxBurn.ini (0100 )", "flush QxBurn.ini (0100 )",
        };
        EXPECT_EQ(bBackup ? withBackup : withoutBackup, CScopedProfileWrites::Log());
        EXPECT_EQ(bBackup, Exists("IniBackup.ini"));
        if (bBackup) {
            EXPECT_EQ("1E5A", Value("IniBackup.ini", "VendorId"));
            EXPECT_EQ("42", Value("IniBackup.ini", "UpdateCount"));
        }
    }
}

// A number that did not read back as written, or whose INI file cannot be
// flushed, is not on record, and the backup file is not touched; one the
// backup file cannot take is not on record either, as a repair would bring it
// back. A count the backup file cannot take is counted all the same: only a
// repair reads it there.
TEST_F(BurnSettingsTest, RecordThatDoesNotReachTheDiskOrTheBackupFileSaysSo)
{
    const struct {
        const char* name;
        const char* lostKey;
        const char* failWrites;
        const char* failFlushes;
        CBurnSettings::Record record;
        std::vector<std::string> log;
        bool counted;
    } cases[] = {
        {"write lost", "SN_StartNum", nullptr, nullptr, CBurnSettings::Record::NotWritten,
         {"write SN_StartNum=0100 to QxBurn.ini"}, true},
        {"INI file not flushed", nullptr, nullptr, "QxBurn.ini", CBurnSettings::Record::NotWritten,
         {"write SN_StartNum=0100 to QxBurn.ini", "flush QxBurn.ini"}, false},
        {"backup file not written", nullptr, "IniBackup.ini", nullptr, CBurnSettings::Record::BackupNotWritten,
         {"write SN_StartNum=0100 to QxBurn.ini", "flush QxBurn.ini", "write SN_StartNum=0100 to IniBackup.ini"},
         true},
        {"backup file not flushed", nullptr, nullptr, "IniBackup.ini", CBurnSettings::Record::BackupNotWritten,
         {"write SN_StartNum=0100 to QxBurn.ini", "flush QxBurn.ini", "write SN_StartNum=0100 to IniBackup.ini",
          "flush IniBackup.ini"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTextFile("IniBackup.ini", "[UPDATE_MAIN]\r\nVendorId=1E5A\r\nSN_StartNum=0001\r\n");
        WriteIni("VendorId=1E5A\r\nSN_Title=QX\r\nSN_StartNum=0099\r\nRollingCode=1\r\nUpdateCount=41\r\n");
        m_Settings.LoadIniSettings();
        CScopedProfileWrites writes(nullptr, c.lostKey);
        if (c.failWrites)
            CScopedProfileWrites::FailWritesTo(c.failWrites);
        if (c.failFlushes)
            CScopedProfileWrites::FailFlushesOf(c.failFlushes);

        CString strSerial;
        EXPECT_EQ(c.record, m_Settings.RecordSerialNumber(strSerial));
        EXPECT_EQ("QX0099", strSerial);
        EXPECT_STREQ("0099", m_Settings.m_szSnStartNum);
        EXPECT_EQ(c.log, CScopedProfileWrites::Log());
        // Not flushed, the new file never takes the old one's place.
        EXPECT_EQ("0001", Value("IniBackup.ini", "SN_StartNum"));

        EXPECT_EQ(c.counted, m_Settings.CountVerifiedBurn() != FALSE);
        EXPECT_EQ(c.counted ? "42" : "41", Value("QxBurn.ini", "UpdateCount"));
    }
}

// RollingCode 0 gives every device the same number on purpose: nothing is written.
TEST_F(BurnSettingsTest, RecordWithRollingCodeZeroWritesNothing)
{
    WriteIni("VendorId=1E5A\r\nSN_Title=QX\r\nSN_StartNum=0042\r\nRollingCode=0\r\n");
    m_Settings.LoadIniSettings();
    CScopedProfileWrites writes(nullptr, nullptr);
    CString strSerial;
    EXPECT_EQ(CBurnSettings::Record::Done, m_Settings.RecordSerialNumber(strSerial));
    EXPECT_EQ("QX0042", strSerial);
    EXPECT_EQ(0, CScopedProfileWrites::Writes());
}

// Every count starts from the count of the last load; a count that cannot be
// written says so, and the count held still rises.
TEST_F(BurnSettingsTest, EveryCountCountsFromTheLoadedCountAndTheNextLoadShowsIt)
{
    WriteIni("VendorId=1E5A\r\nSN_Title=QX\r\nSN_StartNum=0099\r\nRollingCode=1\r\nUpdateCount=41\r\n");
    m_Settings.LoadIniSettings();
    // The count comes from the last load, not from the file.
    WritePrivateProfileStringA("UPDATE_MAIN", "UpdateCount", "7", Path("QxBurn.ini").c_str());

    EXPECT_TRUE(m_Settings.CountVerifiedBurn());
    EXPECT_TRUE(m_Settings.CountVerifiedBurn());
    EXPECT_EQ(43, m_Settings.m_nUpdateCount);
    EXPECT_EQ("43", Value("QxBurn.ini", "UpdateCount"));
    {
        CScopedProfileWrites failing("UpdateCount", nullptr);
        EXPECT_FALSE(m_Settings.CountVerifiedBurn());
    }
    EXPECT_EQ(44, m_Settings.m_nUpdateCount);
    EXPECT_EQ("43", Value("QxBurn.ini", "UpdateCount"));

    m_Settings.LoadIniSettings();
    EXPECT_EQ("QX0099", m_Settings.m_strNewSerial);
    EXPECT_EQ(43, m_Settings.m_nUpdateCount);
}

// A file without VendorId is rebuilt from the backup file, taking the last
// non-empty value of every known key of the tool's own section. Keys of other
// sections are other settings (another lot's number); a line holding a NUL
// byte was damaged, and a last line without a line end may have been cut
// short: none of them is taken, and the backup file keeps its values.
TEST_F(BurnSettingsTest, DamagedIniIsRestoredFromTheBackup)
{
    WriteTextFile("IniBackup.ini",
                  "[UPDATE_MAIN]\r\nVendorId=1E5A\r\nDeviceId=FFFF\r\nSN_Title=QX\r\nRollingCode=3\r\nCheckSN=0\r\n");
    WriteTextFile("QxBurn.ini",
                  "; edited by hand\r\n"
                  "[OTHER]\r\n"
                  "SN_Title=AB\r\n"
                  "SN_StartNum=0009\r\n"
                  "Foo=Bar\r\n"
                  " [ update_main ] \r\n"
                  "DeviceId = 0A10\r\n"
                  "SN_StartNum=0001\r\n"
                  "SN_StartNum=0005\r\n"
                  "SN_StartNum=\r\n"
                  "=0\r\n"
                  "AutoBurn\r\n"
                  "\r\n" +
                      std::string("CheckSN=1\0\0\r\n", 13) +
                      "AutoBurn=1");  // the last line has no line end

    m_Settings.LoadIniSettings();

    EXPECT_STREQ("1E5A", m_Settings.m_szVendorId);
    EXPECT_EQ("0x1E5A", m_Settings.m_strVid);
    EXPECT_STREQ("0A10", m_Settings.m_szDeviceId);
    EXPECT_EQ("QX0005", m_Settings.m_strNewSerial);
    EXPECT_EQ(0, m_Settings.m_nAutoBurn);
    EXPECT_EQ(0, m_Settings.m_nCheckSN);
    EXPECT_EQ(3, m_Settings.m_nRollingCode);

    EXPECT_EQ(ReadTextFile("IniBackup.ini"), ReadTextFile("QxBurn.ini"));
    EXPECT_EQ("QX", Value("IniBackup.ini", "SN_Title"));
    EXPECT_EQ("0005", Value("IniBackup.ini", "SN_StartNum"));
    EXPECT_EQ("", Value("IniBackup.ini", "AutoBurn"));
    char szSections[256] = {};
    GetPrivateProfileSectionNamesA(szSections, sizeof(szSections), Path("QxBurn.ini").c_str());
    EXPECT_STREQ("UPDATE_MAIN", szSections);
    EXPECT_STREQ("", szSections + std::strlen(szSections) + 1);  // only one section left
    EXPECT_EQ(std::string::npos, ReadTextFile("QxBurn.ini").find("Foo"));
}

// Keys are matched exactly: a name in other letter cases is not one of ours,
// although the private-profile functions would read it as one.
TEST_F(BurnSettingsTest, RepairCopiesOnlyKeysSpelledExactly)
{
    WriteTextFile("IniBackup.ini", "[UPDATE_MAIN]\r\nVendorId=1E5A\r\n");
    WriteIni("checksn=1\r\nSN_TITLE=AB\r\nAutoBurn=1\r\n");

    m_Settings.LoadIniSettings();

    EXPECT_EQ(0, m_Settings.m_nCheckSN);
    EXPECT_STREQ("", m_Settings.m_szSnTitle);
    EXPECT_EQ(1, m_Settings.m_nAutoBurn);
    const std::string backup = ReadTextFile("IniBackup.ini");
    EXPECT_EQ(std::string::npos, backup.find("checksn")) << backup;
    EXPECT_EQ(std::string::npos, backup.find("SN_TITLE")) << backup;
}

// Neither file holds a vendor ID: two repairs, then the values of the last load stay.
TEST_F(BurnSettingsTest, VendorIdFoundNowhereKeepsThePreviousOne)
{
    WriteIni("VendorId=1E5A\r\nDeviceId=0A10\r\n");
    m_Settings.LoadIniSettings();
    WriteIni("DeviceId=0B20\r\nExtra=1\r\n");

    m_Settings.LoadIniSettings();

    EXPECT_STREQ("1E5A", m_Settings.m_szVendorId);
    EXPECT_EQ("0x1E5A", m_Settings.m_strVid);
    EXPECT_STREQ("0B20", m_Settings.m_szDeviceId);
    EXPECT_EQ("0B20", Value("IniBackup.ini", "DeviceId"));  // the repair created the backup file
    EXPECT_EQ(ReadTextFile("IniBackup.ini"), ReadTextFile("QxBurn.ini"));
}

// Without an INI file the defaults apply, and no file is created or restored.
TEST_F(BurnSettingsTest, MissingIniGivesTheDefaults)
{
    for (bool bBackup : {false, true}) {
        SCOPED_TRACE(bBackup ? "with backup" : "without backup");
        if (bBackup)
            WriteTextFile("IniBackup.ini", "[UPDATE_MAIN]\r\nVendorId=1E5A\r\n");
        CBurnSettings settings;
        settings.InitIniPaths(Path("QxBurn.exe").c_str());
        settings.LoadIniSettings();

        EXPECT_STREQ("", settings.m_szVendorId);
        EXPECT_EQ("", settings.m_strVid);
        EXPECT_EQ("0x", settings.m_strPid);
        EXPECT_EQ(m_folder.Folder(), settings.m_szBurnFilePath);
        EXPECT_EQ("", settings.m_strNewSerial);
        EXPECT_EQ(0, settings.m_nAutoBurn + settings.m_nCheckSN + settings.m_nRollingCode + settings.m_nUpdateCount);
        EXPECT_FALSE(Exists("QxBurn.ini"));
        EXPECT_EQ(bBackup, Exists("IniBackup.ini"));
    }
}

// The INI file is copied over, never deleted first: when the backup file cannot be
// read the damaged file is still there with everything it held.
TEST_F(BurnSettingsTest, FailedRepairKeepsTheIniFile)
{
    const std::string kDamaged = "[UPDATE_MAIN]\r\nDeviceId=0A10\r\nSN_StartNum=0042\r\n";
    WriteTextFile("QxBurn.ini", kDamaged);
    WriteTextFile("IniBackup.ini", "[UPDATE_MAIN]\r\nVendorId=1E5A\r\n");
    HANDLE hBackup = CreateFileA(Path("IniBackup.ini").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hBackup);

    m_Settings.LoadIniSettings();
    CloseHandle(hBackup);

    EXPECT_EQ(kDamaged, ReadTextFile("QxBurn.ini"));
    EXPECT_STREQ("0A10", m_Settings.m_szDeviceId);
    EXPECT_STREQ("0042", m_Settings.m_szSnStartNum);
}

// With no stand-in for the flush, each new file of the record reaches the
// system's FlushFileBuffers, by a handle of that very file, before it takes
// the INI file's or the backup file's place.
std::vector<std::string> g_fileSteps;

std::string NameOf(const std::string& path)
{
    const char* name = path.c_str();
    for (const char* p = name; *p; p = ::CharNextA(p)) {
        if (*p == '\\') name = p + 1;
    }
    return name;
}

TEST_F(BurnSettingsTest, RecordFlushesEachNewFileThroughTheSystemBeforeItTakesThePlace)
{
    WriteTextFile("IniBackup.ini", "[UPDATE_MAIN]\r\nVendorId=1E5A\r\nSN_StartNum=0099\r\n");
    WriteIni("VendorId=1E5A\r\nSN_Title=QX\r\nSN_StartNum=0099\r\nRollingCode=1\r\n");
    m_Settings.LoadIniSettings();
    FileReplaceCalls calls = SystemFileReplaceCalls();
    calls.FlushFileBuffers = [](HANDLE hFile) -> BOOL {
        char szPath[MAX_PATH_BYTES + 8] = {};
        ::GetFinalPathNameByHandleA(hFile, szPath, sizeof(szPath), FILE_NAME_NORMALIZED);
        g_fileSteps.push_back("flush " + NameOf(szPath));
        return ::FlushFileBuffers(hFile);
    };
    calls.MoveFileExA = [](LPCSTR from, LPCSTR to, DWORD flags) -> BOOL {
        g_fileSteps.push_back("move " + NameOf(from) + " to " + NameOf(to));
        return ::MoveFileExA(from, to, flags);
    };
    g_fileSteps.clear();
    const FileReplaceCalls previous = SetFileReplaceCalls(calls);
    CString strSerial;
    const CBurnSettings::Record record = m_Settings.RecordSerialNumber(strSerial);
    SetFileReplaceCalls(previous);

    EXPECT_EQ(CBurnSettings::Record::Done, record);
    EXPECT_EQ("0100", Value("QxBurn.ini", "SN_StartNum"));
    EXPECT_EQ("0100", Value("IniBackup.ini", "SN_StartNum"));
    ASSERT_EQ(4u, g_fileSteps.size());
    for (size_t at = 0; at < 4; at += 2) {
        const std::string temp = g_fileSteps[at].substr(std::strlen("flush "));
        EXPECT_EQ(0u, temp.find("QXC")) << g_fileSteps[at];
        EXPECT_EQ("move " + temp + " to " + (at == 0 ? "QxBurn.ini" : "IniBackup.ini"), g_fileSteps[at + 1]);
    }
}

// A record that cannot be made refuses the burn as before, and leaves each
// file as it was and no copy beside it: the INI file or the backup file held
// by another program without sharing, read-only, a full disk, a write or a
// flush refused.
TEST_F(BurnSettingsTest, RecordThatCannotBeMadeLeavesNothingBehind)
{
    const std::string kIni = "[UPDATE_MAIN]\r\nVendorId=1E5A\r\nSN_Title=QX\r\nSN_StartNum=0099\r\nRollingCode=1\r\n";
    const std::string kBackup = "[UPDATE_MAIN]\r\nVendorId=1E5A\r\nSN_StartNum=0099\r\n";
    enum Fault { Held, ReadOnly, DiskFull, WriteRefused, FlushRefused };
    const struct {
        const char* name;
        Fault fault;
        const char* file;
        CBurnSettings::Record record;
    } cases[] = {
        {"INI file held", Held, "QxBurn.ini", CBurnSettings::Record::NotWritten},
        {"INI file read-only", ReadOnly, "QxBurn.ini", CBurnSettings::Record::NotWritten},
        {"disk full", DiskFull, "QxBurn.ini", CBurnSettings::Record::NotWritten},
        {"INI write refused", WriteRefused, "QxBurn.ini", CBurnSettings::Record::NotWritten},
        {"INI flush refused", FlushRefused, "QxBurn.ini", CBurnSettings::Record::NotWritten},
        {"backup file held", Held, "IniBackup.ini", CBurnSettings::Record::BackupNotWritten},
        {"backup file read-only", ReadOnly, "IniBackup.ini", CBurnSettings::Record::BackupNotWritten},
        {"backup write refused", WriteRefused, "IniBackup.ini", CBurnSettings::Record::BackupNotWritten},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::SetFileAttributesA(Path("QxBurn.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
        ::SetFileAttributesA(Path("IniBackup.ini").c_str(), FILE_ATTRIBUTE_NORMAL);
        WriteTextFile("QxBurn.ini", kIni);
        WriteTextFile("IniBackup.ini", kBackup);
        CBurnSettings settings;
        settings.InitIniPaths(Path("QxBurn.exe").c_str());
        settings.LoadIniSettings();
        const bool bIni = std::strcmp(c.file, "QxBurn.ini") == 0;

        HANDLE hHolder = INVALID_HANDLE_VALUE;
        std::unique_ptr<CScopedFileWrite> pFull;
        CScopedProfileWrites writes(nullptr, nullptr);
        switch (c.fault) {
        case Held:
            hHolder = CreateFileA(Path(c.file).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
            ASSERT_NE(INVALID_HANDLE_VALUE, hHolder);
            break;
        case ReadOnly: ASSERT_TRUE(::SetFileAttributesA(Path(c.file).c_str(), FILE_ATTRIBUTE_READONLY)); break;
        case DiskFull:
            pFull.reset(new CScopedFileWrite([](HANDLE, LPCVOID, DWORD, LPDWORD written, LPOVERLAPPED) -> BOOL {
                if (written) *written = 0;
                ::SetLastError(ERROR_DISK_FULL);
                return FALSE;
            }));
            break;
        case WriteRefused: CScopedProfileWrites::FailWritesTo(c.file); break;
        case FlushRefused: CScopedProfileWrites::FailFlushesOf(c.file); break;
        }
        CString strSerial;
        EXPECT_EQ(c.record, settings.RecordSerialNumber(strSerial));
        if (hHolder != INVALID_HANDLE_VALUE) CloseHandle(hHolder);
        pFull.reset();
        ::SetFileAttributesA(Path(c.file).c_str(), FILE_ATTRIBUTE_NORMAL);

        EXPECT_EQ(bIni ? kIni : "[UPDATE_MAIN]\r\nVendorId=1E5A\r\nSN_Title=QX\r\nSN_StartNum=0100\r\nRollingCode=1\r\n",
                  ReadTextFile("QxBurn.ini"));
        EXPECT_EQ(kBackup, ReadTextFile("IniBackup.ini"));
        std::vector<std::string> files = m_folder.Files();
        std::sort(files.begin(), files.end());
        EXPECT_EQ((std::vector<std::string>{"IniBackup.ini", "QxBurn.ini"}), files);
    }
}

// A file cut short or filled with NUL bytes is damaged even where VendorId
// survived: a key the backup file holds is gone, or a NUL byte is there, and
// the file is restored from the backup file. Without one, a file that gives
// no SN_StartNum or no number in RollingCode burns nothing and names the key;
// a written RollingCode=0 keeps its meaning.
TEST_F(BurnSettingsTest, DamageBeyondAnEmptyVendorIdIsRepairedOrNamed)
{
    const std::string kWhole = "VendorId=1E5A\r\nSN_Title=QX\r\nSN_StartNum=0000002\r\nRollingCode=1\r\nUpdateCount=1\r\n";
    const struct {
        const char* name;
        std::string lines;  // of the INI file's [UPDATE_MAIN]
        bool bBackup;       // IniBackup.ini holds kWhole
        const char* serial;
        int rollingCode;
        const char* missing;  // the key the refusal names; empty: none
    } cases[] = {
        {"cut after SN_StartNum", "VendorId=1E5A\r\nSN_Title=QX\r\nSN_StartNum=0000002\r\n", true, "QX0000002", 1, ""},
        {"zeros from RollingCode on", "VendorId=1E5A\r\nSN_Title=QX\r\nSN_StartNum=0000002\r\nRoll" + std::string(20, '\0'),
         true, "QX0000002", 1, ""},
        {"cut after SN_StartNum, no backup", "VendorId=1E5A\r\nSN_Title=QX\r\nSN_StartNum=0000002\r\n", false,
         "QX0000002", 0, "RollingCode"},
        {"RollingCode cut after its =", "VendorId=1E5A\r\nSN_Title=QX\r\nSN_StartNum=0000002\r\nRollingCode=", false,
         "QX0000002", 0, "RollingCode"},
        {"RollingCode without a number", "VendorId=1E5A\r\nSN_Title=QX\r\nSN_StartNum=0000002\r\nRollingCode=one\r\n",
         false, "QX0000002", 0, "RollingCode"},
        {"cut inside SN_Title, no backup", "RollingCode=1\r\nVendorId=1E5A\r\nSN_Ti", false, "", 1, "SN_StartNum"},
        {"RollingCode=0 as written", "VendorId=1E5A\r\nSN_Title=QX\r\nSN_StartNum=0000002\r\nRollingCode=0\r\n", false,
         "QX0000002", 0, ""},
        {"SN_StartNum written empty", "VendorId=1E5A\r\nSN_Title=QX\r\nSN_StartNum=\r\nRollingCode=1\r\n", false, "QX", 1,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ::DeleteFileA(Path("IniBackup.ini").c_str());
        if (c.bBackup)
            WriteTextFile("IniBackup.ini", "[UPDATE_MAIN]\r\n" + kWhole);
        WriteIni(c.lines);
        CBurnSettings settings;
        settings.InitIniPaths(Path("QxBurn.exe").c_str());
        settings.LoadIniSettings();

        EXPECT_EQ(c.serial, settings.m_strNewSerial);
        EXPECT_EQ(c.rollingCode, settings.m_nRollingCode);
        EXPECT_EQ(c.missing, settings.m_strMissingKey);
        const std::string refusal = *c.missing ? "The INI file " + Path("QxBurn.ini") + " holds no " + c.missing +
                                                     ", so nothing has been burned. \r\n\r\n Please check ini "
                                                     "setting-[" + c.missing + "]."
                                               : "";
        EXPECT_EQ(refusal, settings.SettingsRefusal());
        if (c.bBackup) {
            EXPECT_EQ("[UPDATE_MAIN]\r\n" + kWhole, ReadTextFile("QxBurn.ini"));
            EXPECT_EQ("[UPDATE_MAIN]\r\n" + kWhole, ReadTextFile("IniBackup.ini"));
        }
    }
}

// The repair takes only what the tool's own section says, and no value a
// NUL byte or a cut has damaged: the backup file keeps VendorId, RollingCode
// and SN_Title, and no other section's number comes back.
TEST_F(BurnSettingsTest, RepairKeepsTheBackupsValuesForDamagedLinesAndOtherSections)
{
    const std::string kBackup =
        "[UPDATE_MAIN]\r\nVendorId=1E5A\r\nSN_Title=QX\r\nSN_StartNum=0000002\r\nRollingCode=1\r\nUpdateCount=1\r\n";
    const struct {
        const char* name;
        std::string ini;
    } cases[] = {
        {"VendorId left as NUL bytes", "[UPDATE_MAIN]\r\nVendorId=" + std::string(4, '\0') +
                                           "\r\nSN_Title=QX\r\nSN_StartNum=0000002\r\nRollingCode=1\r\nUpdateCount=1\r\n"},
        {"RollingCode= and NUL bytes",
         "[UPDATE_MAIN]\r\nVendorId=1E5A\r\nSN_Title=QX\r\nSN_StartNum=0000002\r\nRollingCode=" + std::string(30, '\0')},
        {"cut inside SN_Title", "[UPDATE_MAIN]\r\nVendorId=1E5A\r\nSN_Title=Q"},
        {"another lot below", "[UPDATE_MAIN]\r\nDeviceId=0A10\r\nSN_Title=QX\r\nSN_StartNum=0000002\r\nRollingCode=1\r\n"
                              "UpdateCount=1\r\n[LOT_A]\r\nSN_StartNum=0000001\r\nRollingCode=0\r\nVendorId=FFFF\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTextFile("IniBackup.ini", kBackup);
        WriteTextFile("QxBurn.ini", c.ini);
        CBurnSettings settings;
        settings.InitIniPaths(Path("QxBurn.exe").c_str());
        settings.LoadIniSettings();

        EXPECT_STREQ("1E5A", settings.m_szVendorId);
        EXPECT_EQ("QX0000002", settings.m_strNewSerial);
        EXPECT_EQ(1, settings.m_nRollingCode);
        EXPECT_EQ("", settings.SettingsRefusal());
        for (const char* key : {"VendorId", "SN_Title", "SN_StartNum", "RollingCode"})
            EXPECT_EQ(Value("IniBackup.ini", key), Value("QxBurn.ini", key)) << key;
        EXPECT_EQ("1E5A", Value("IniBackup.ini", "VendorId"));
        EXPECT_EQ("1", Value("IniBackup.ini", "RollingCode"));
        EXPECT_EQ("QX", Value("IniBackup.ini", "SN_Title"));
        EXPECT_EQ("0000002", Value("IniBackup.ini", "SN_StartNum"));
    }
}

// Apart from the settings' own tests, which run again on every code page:
// this table holds no text of a code page, and takes a while.
class IniPowerCutTest : public BurnSettingsTest {};

// Every state a power cut can leave one of the tool's rewrites of either file
// in (the write lost, the new file whole, empty, cut after every byte, or
// filled with zeros from every byte on), with and without a backup file; then
// a restart and three devices. No number is given twice, counting the ones
// given before the cut, and none goes by a RollingCode of 0 the file did not say.
TEST_F(IniPowerCutTest, NoPowerCutDuringARewriteGivesANumberTwice)
{
    // QX0000001 went to a device before: the file offers QX0000002.
    const std::string kStart = std::string(
        "[UPDATE_MAIN]\r\nVendorId=1E5A\r\nDeviceId=0A10\r\nAutoBurn=0\r\nBurnfileName=image.bin\r\nCheckSN=0\r\n"
        "SN_Title=QX\r\nSN_StartNum=0000002\r\nRollingCode=1\r\nUpdateCount=1\r\n");
    const std::string kNoVendorId = std::string(
        "[UPDATE_MAIN]\r\nDeviceId=0A10\r\nAutoBurn=0\r\nBurnfileName=image.bin\r\nCheckSN=0\r\n"
        "SN_Title=QX\r\nSN_StartNum=0000002\r\nRollingCode=1\r\nUpdateCount=1\r\n");
    const std::string kMissing = "<missing>";
    // No flush reaches the disk here; the states a cut leaves are made by hand.
    struct NoFlush {
        FileFlushFunc previous = SetFileFlushFunc([](LPCSTR) { return TRUE; });
        ~NoFlush() { SetFileFlushFunc(previous); }
    } noFlush;

    const auto put = [this, &kMissing](const char* name, const std::string& bytes) {
        ::DeleteFileA(Path(name).c_str());
        if (bytes != kMissing) WriteTextFile(name, bytes);
    };
    // One rewrite: file goes from before to after while the other file holds other.
    struct Rewrite {
        std::string name;
        const char* file;
        std::string before, after, other;
        std::set<std::string> given;  // the numbers that may be on a device by then
    };
    std::vector<Rewrite> rewrites;
    for (const bool bBackup : {true, false}) {
        const std::string tag = bBackup ? " (with a backup file)" : " (without one)";
        put("QxBurn.ini", kStart);
        put("IniBackup.ini", bBackup ? kStart : kMissing);
        CBurnSettings settings;
        settings.InitIniPaths(Path("QxBurn.exe").c_str());
        settings.LoadIniSettings();
        const std::string ini0 = ReadTextFile("QxBurn.ini"), backup0 = ReadTextFile("IniBackup.ini");
        CString strSerial;
        ASSERT_EQ(CBurnSettings::Record::Done, settings.RecordSerialNumber(strSerial));
        ASSERT_EQ("QX0000002", strSerial);
        const std::string ini1 = ReadTextFile("QxBurn.ini"), backup1 = ReadTextFile("IniBackup.ini");
        ASSERT_TRUE(settings.CountVerifiedBurn());
        const std::string ini2 = ReadTextFile("QxBurn.ini"), backup2 = ReadTextFile("IniBackup.ini");
        // The burn of QX0000002 begins once both files hold the next number.
        rewrites.push_back({"record, INI file" + tag, "QxBurn.ini", ini0, ini1, backup0, {"QX0000001"}});
        rewrites.push_back({"count, INI file" + tag, "QxBurn.ini", ini1, ini2, backup1, {"QX0000001", "QX0000002"}});
        if (bBackup) {
            rewrites.push_back({"record, backup file", "IniBackup.ini", backup0, backup1, ini1, {"QX0000001"}});
            rewrites.push_back({"count, backup file", "IniBackup.ini", backup1, backup2, ini2, {"QX0000001", "QX0000002"}});
        }

        // The repair of a file that lost its VendorId rewrites the backup file, then the INI file.
        put("QxBurn.ini", kNoVendorId);
        put("IniBackup.ini", bBackup ? kStart : kMissing);
        CBurnSettings repaired;
        repaired.InitIniPaths(Path("QxBurn.exe").c_str());
        repaired.LoadIniSettings();
        const std::string repairedIni = ReadTextFile("QxBurn.ini"), repairedBackup = ReadTextFile("IniBackup.ini");
        rewrites.push_back({"repair, backup file" + tag, "IniBackup.ini", bBackup ? kStart : kMissing, repairedBackup,
                            kNoVendorId, {"QX0000001"}});
        rewrites.push_back({"repair, INI file" + tag, "QxBurn.ini", kNoVendorId, repairedIni, repairedBackup,
                            {"QX0000001"}});
    }

    for (const Rewrite& r : rewrites) {
        SCOPED_TRACE(r.name);
        std::vector<std::pair<std::string, std::string>> states = {
            {"write lost", r.before}, {"whole", r.after}, {"empty", ""}};
        for (size_t cut = 1; cut < r.after.size(); ++cut)
            states.push_back({"cut after " + std::to_string(cut) + " bytes", r.after.substr(0, cut)});
        for (size_t from = 0; from < r.after.size(); ++from)
            states.push_back({"zeros from byte " + std::to_string(from),
                              r.after.substr(0, from) + std::string(r.after.size() - from, '\0')});
        for (const auto& [stateName, bytes] : states) {
            SCOPED_TRACE(stateName);
            const bool bIni = std::strcmp(r.file, "QxBurn.ini") == 0;
            put("QxBurn.ini", bIni ? bytes : r.other);
            put("IniBackup.ini", bIni ? r.other : bytes);
            // A restart, then three devices.
            CBurnSettings settings;
            settings.InitIniPaths(Path("QxBurn.exe").c_str());
            std::set<std::string> given = r.given;
            for (int nDevice = 0; nDevice < 3; ++nDevice) {
                settings.LoadIniSettings();
                if (!settings.SettingsRefusal().IsEmpty() || settings.m_strNewSerial.IsEmpty())
                    break;
                CString strSerial;
                if (settings.RecordSerialNumber(strSerial) != CBurnSettings::Record::Done)
                    break;
                ASSERT_EQ(1, settings.m_nRollingCode) << strSerial.GetString() << " by a RollingCode no file said";
                ASSERT_TRUE(given.insert(strSerial.GetString()).second) << strSerial.GetString() << " given twice";
                settings.CountVerifiedBurn();
            }
        }
    }
}

TEST(PadWithZerosTest, PutsCountZerosInFront)
{
    struct Case {
        const char* text;
        int count;
        const char* expected;
    } const kCases[] = {
        {"100", 1, "0100"}, {"7", 0, "7"}, {"12345", -2, "12345"}, {"", 3, "000"},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.expected, CBurnSettings::PadWithZeros(c.text, c.count)) << c.text << " " << c.count;
}

}  // namespace

// A program named outside ASCII in a folder named so too: on code pages 936,
// 950 and 932 both names hold a character whose second byte is "\". Its INI file,
// the backup file and the image file are found beside it, repair and advance included.
TEST_F(BurnSettingsTest, ProgramNamedOutsideAsciiFindsItsFilesBesideIt)
{
    const std::string word = NonAsciiWord();
    ASSERT_FALSE(word.empty()) << "no test name for code page " << ::GetACP();
    const std::string folder = Path(word + "\\");
    ASSERT_TRUE(m_folder.MakeFolders(word + "\\"));
    const std::string ini = folder + word + ".ini";
    const std::string backup = folder + "IniBackup.ini";
    {
        FILE* file = std::fopen(ini.c_str(), "wb");
        ASSERT_NE(nullptr, file);
        std::fputs("[UPDATE_MAIN]\r\nBurnfileName=", file);
        std::fputs((word + ".bin\r\nSN_StartNum=0041\r\nRollingCode=1\r\n").c_str(), file);
        std::fclose(file);
    }
    ASSERT_TRUE(WritePrivateProfileStringA("UPDATE_MAIN", "VendorId", "0BDA", backup.c_str()));

    CBurnSettings settings;
    settings.InitIniPaths((folder + word + ".exe").c_str());
    EXPECT_EQ(ini, settings.m_szIniPath);
    EXPECT_EQ(backup, settings.m_szIniBackupPath);
    EXPECT_EQ(word, settings.m_szFileName);

    // No VendorId: the repair puts the backup, with the INI's values, in the INI file's place.
    settings.LoadIniSettings();
    EXPECT_STREQ("0BDA", settings.m_szVendorId);
    EXPECT_EQ(folder + word + ".bin", settings.m_szBurnFilePath);
    EXPECT_STREQ("0041", settings.m_szSnStartNum);
    CString strSerial;
    EXPECT_EQ(CBurnSettings::Record::Done, settings.RecordSerialNumber(strSerial));
    char szValue[MAX_PATH] = {};
    GetPrivateProfileStringA("UPDATE_MAIN", "SN_StartNum", "", szValue, MAX_PATH, ini.c_str());
    EXPECT_STREQ("0042", szValue);
}
