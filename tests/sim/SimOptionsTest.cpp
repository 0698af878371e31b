// The -sim programs' start-up options, as the command line hands them over.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "sim/boot/SimOptions.h"

namespace {

using sim::boot::ParseSimOptions;
using sim::boot::SimOptions;
using sim::panel::EepromContents;

// A file of the given size in the temporary folder, removed with the object.
struct CTempFile {
    // Writes exactly size bytes of 0x5A, so the tests can make an image of the required 102 bytes,
    // one byte too few (101) or one byte too many (103).
    explicit CTempFile(size_t size)
    {
        wchar_t folder[MAX_PATH] = {}, name[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, folder);
        ::GetTempFileNameW(folder, L"qx", 0, name);
        // GetTempFileNameW with 0 as the unique number already creates an empty file under this
        // name, so the CreateFileW with CREATE_ALWAYS below overwrites that file, and the
        // destructor deletes it by this path.
        path = name;
        HANDLE hFile = ::CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        std::vector<BYTE> bytes(size, 0x5A);
        DWORD written = 0;
        ::WriteFile(hFile, bytes.data(), static_cast<DWORD>(size), &written, nullptr);
        ::CloseHandle(hFile);
    }
    // Deleting in the destructor removes each test's images when its scope ends, even when an
    // ASSERT leaves the test early.
    ~CTempFile() { ::DeleteFileW(path.c_str()); }
    std::wstring path;
};

// An empty argument list must be accepted and must change nothing, so the values checked here are
// what a newly made SimOptions holds.
TEST(SimOptions, NoOptionsGiveTheUsualFirstDevice)
{
    SimOptions options;
    std::wstring problem;
    ASSERT_TRUE(ParseSimOptions({}, options, problem));
    EXPECT_EQ(L"QXA510", options.firstDevice.model);
    EXPECT_EQ(0x1E5A, options.firstDevice.vid);
    EXPECT_EQ(0x0A10, options.firstDevice.pid);
    EXPECT_EQ(TOPOLOGY_SPEAKER, options.firstDevice.topology);
    EXPECT_FALSE(options.eepromGiven);
    EXPECT_FALSE(options.noDevice);
    EXPECT_FALSE(options.noDriver);
}

// One call gives every option at once. "abc" shows that lower-case hex digits and fewer than four
// digits are taken, giving 0x0ABC. A topology is accepted by a full name such as Stereo Microphone
// and also by a short lower-case one such as headset.
TEST(SimOptions, EachOptionSetsItsPart)
{
    const CTempFile image(102);
    SimOptions options;
    std::wstring problem;
    ASSERT_TRUE(ParseSimOptions({L"--model=RW400B", L"--vid=abc", L"--pid=0B21", L"--topology=Stereo Microphone",
                                 L"--eeprom=" + image.path, L"--no-device", L"--no-driver"},
                                options, problem))
        << std::string(problem.begin(), problem.end());
    EXPECT_EQ(L"RW400B", options.firstDevice.model);
    EXPECT_EQ(0x0ABC, options.firstDevice.vid);
    EXPECT_EQ(0x0B21, options.firstDevice.pid);
    EXPECT_EQ(TOPOLOGY_STEREO_MIC, options.firstDevice.topology);
    EXPECT_TRUE(options.eepromGiven);
    EXPECT_EQ(EepromContents::File, options.firstDevice.eeprom);
    EXPECT_EQ(image.path, options.firstDevice.file);
    EXPECT_TRUE(options.noDevice);
    EXPECT_TRUE(options.noDriver);

    // The same options object is parsed into again, so only the parts these options name are
    // expected to change.
    ASSERT_TRUE(ParseSimOptions({L"--eeprom=empty", L"--topology=headset"}, options, problem));
    EXPECT_EQ(EepromContents::Empty, options.firstDevice.eeprom);
    EXPECT_EQ(TOPOLOGY_HEADSET, options.firstDevice.topology);
    ASSERT_TRUE(ParseSimOptions({L"--eeprom=sample"}, options, problem));
    EXPECT_EQ(EepromContents::Sample, options.firstDevice.eeprom);
}

// After a file, a sample or empty option must also clear the remembered path; switching only the
// EEPROM kind would leave the earlier file in firstDevice.file.
TEST(SimOptions, ALaterEepromOptionReplacesAnEarlierOneWhole)
{
    const CTempFile image(102);
    for (const wchar_t* later : {L"--eeprom=sample", L"--eeprom=empty"}) {
        SimOptions options;
        std::wstring problem;
        ASSERT_TRUE(ParseSimOptions({L"--eeprom=" + image.path, later}, options, problem));
        EXPECT_NE(EepromContents::File, options.firstDevice.eeprom);
        EXPECT_EQ(L"", options.firstDevice.file) << "the file of the earlier option is still chosen";
    }
}

// The defaults are 150 and 30 ms. The accepted range is 0 to 60000 inclusive, so both ends are
// tried here, and 60001 is refused in the next test.
TEST(SimOptions, GapsBetweenADevicesFunctions)
{
    SimOptions options;
    std::wstring problem;
    EXPECT_EQ(150u, options.timings.arrivalGapMs);
    EXPECT_EQ(30u, options.timings.removalGapMs);
    ASSERT_TRUE(ParseSimOptions({L"--arrival-gap=60000", L"--removal-gap=0"}, options, problem));
    EXPECT_EQ(60000u, options.timings.arrivalGapMs);
    EXPECT_EQ(0u, options.timings.removalGapMs);
}

// Each case starts from fresh options after a valid --no-driver, so the refusal comes from the bad
// argument alone, and the message must quote that argument exactly.
TEST(SimOptions, RefusesWhatCannotBeUsedAndSaysWhy)
{
    // The short and long images bracket the required size by one byte each way: 101 and 103
    // against 102.
    const CTempFile shortImage(101);
    const CTempFile longImage(103);
    const struct {
        std::wstring arg;
        std::wstring problem;
    } cases[] = {
        {L"--modle=QXA510", L"Unknown option: --modle=QXA510"},
        {L"-no-device", L"Unknown option: -no-device"},
        {L"--no-device=1", L"Unknown option: --no-device=1"},
        {L"--model=", L"The option --model= needs a model name."},
        {L"--vid=12345", L"The option --vid=12345 needs one to four hex digits."},
        {L"--pid=0G10", L"The option --pid=0G10 needs one to four hex digits."},
        {L"--pid=", L"The option --pid= needs one to four hex digits."},
        // Full-width digits and letters are digits to the wide-character classes, but no hex digits here.
        {L"--vid=\xFF11", L"The option --vid=\xFF11 needs one to four hex digits."},
        {L"--vid=\xFF21\xFF22", L"The option --vid=\xFF21\xFF22 needs one to four hex digits."},
        {L"--pid=\x0661\x0662", L"The option --pid=\x0661\x0662 needs one to four hex digits."},
        {L"--arrival-gap=", L"The option --arrival-gap= needs a number of milliseconds from 0 to 60000."},
        {L"--arrival-gap=60001", L"The option --arrival-gap=60001 needs a number of milliseconds from 0 to 60000."},
        {L"--removal-gap=-5", L"The option --removal-gap=-5 needs a number of milliseconds from 0 to 60000."},
        {L"--removal-gap=\xFF15", L"The option --removal-gap=\xFF15 needs a number of milliseconds from 0 to 60000."},
        {L"--topology=Mono Mic", L"The option --topology=Mono Mic names no topology of the list."},
        {L"--eeprom=", L"The option --eeprom= needs sample, empty or the path of a .bin file."},
        {L"--eeprom=" + shortImage.path, L"The EEPROM file must hold exactly 102 bytes: " + shortImage.path},
        {L"--eeprom=" + longImage.path, L"The EEPROM file must hold exactly 102 bytes: " + longImage.path},
        {L"--eeprom=Z:\\no\\such.bin", L"The EEPROM file cannot be read: Z:\\no\\such.bin"},
    };
    for (const auto& c : cases) {
        SimOptions options;
        std::wstring problem;
        // The failure message narrows each wchar_t of the argument to a char, which names the case
        // readably for the ASCII arguments.
        EXPECT_FALSE(ParseSimOptions({L"--no-driver", c.arg}, options, problem)) << std::string(c.arg.begin(), c.arg.end());
        EXPECT_EQ(c.problem, problem);
    }
}

TEST(SimOptions, TheListOfOptionsNamesEveryOptionAndTopology)
{
    // The usage text must show every option's syntax, and also sample entries from the topology
    // list and a model name.
    const std::wstring help = sim::boot::SimOptionsHelp();
    for (const wchar_t* text : {L"--model=NAME", L"--vid=HEX", L"--pid=HEX", L"--topology=NAME",
                                L"--eeprom=sample|empty|PATH", L"--no-device", L"--no-driver", L"--arrival-gap=MS",
                                L"--removal-gap=MS",
                                L"Mono Microphone with Selector", L"Headset with Mixer", L"QXA561"}) {
        // find gives npos when the entry is missing, and the narrowed text then says which entry
        // it was.
        EXPECT_NE(std::wstring::npos, help.find(text)) << std::string(text, text + wcslen(text));
    }
}

}  // namespace
