#include "VolumePageFixture.h"

#include <cstdlib>
#include <functional>

namespace {

struct Levels {
    int min, max, initial;
};

// The levels of one group in one boost mode.
struct GroupRun {
    const VolumeGroupIds* group;
    int mode;
    int first, last;
};

const GroupRun kRuns[] = {
    {&kPlayback, 0, -37, 0}, {&kPlayback, 1, -37, 0}, {&kMic, 0, -22, 8},
    {&kMic, 1, -12, 23},     {&kMicAa, 0, -23, 0},    {&kMicAa, 1, -23, 8},
};

// Every level in every role: the narrowest range sliding over the run
// (each level as minimum, maximum and initial level next to its partners),
// alternating with the widest range holding each initial level in turn.
std::vector<Levels> EdgeCombinations(int first, int last)
{
    std::vector<Levels> cases;
    for (int dB = first; dB <= last - 2; ++dB) {
        cases.push_back({dB, dB + 2, dB + 1});
        cases.push_back({first, last, dB + 1});
    }
    return cases;
}

// All of them: minimum, maximum and initial level wherever the lists offer them.
std::vector<Levels> AllCombinations(int first, int last)
{
    std::vector<Levels> cases;
    for (int min = first; min <= last - 2; ++min)
        for (int max = min + 2; max <= last; ++max)
            for (int initial = min + 1; initial < max; ++initial) cases.push_back({min, max, initial});
    return cases;
}

} // namespace

class VolumeRoundTripTest : public VolumePageTest {
protected:
    // For each group and mode: the user picks the levels, the page saves
    // them into the image and loads them back, and the lists show them again.
    void ExpectRoundTrips(const std::function<std::vector<Levels>(int first, int last)>& combinations)
    {
        ConnectWithWords();
        for (const GroupRun& run : kRuns) {
            const VolumeGroupIds& g = *run.group;
            ChooseMode(run.mode);
            Tick(g.nEnable, true);
            Levels shown = {run.first, run.last, 0};
            int mismatches = 0;
            for (const Levels& want : combinations(run.first, run.last)) {
                // Move the limit first that keeps the other one selectable.
                if (want.min <= shown.max - 2) {
                    PickText(g.nMin, std::to_string(want.min));
                    PickText(g.nMax, std::to_string(want.max));
                } else {
                    PickText(g.nMax, std::to_string(want.max));
                    PickText(g.nMin, std::to_string(want.min));
                }
                PickText(g.nInitial, std::to_string(want.initial));
                Page().SaveToImage();
                Page().LoadFromImage();

                shown = {std::atoi(Selected(g.nMin).c_str()), std::atoi(Selected(g.nMax).c_str()),
                         std::atoi(Selected(g.nInitial).c_str())};
                if (shown.min != want.min || shown.max != want.max || shown.initial != want.initial) {
                    // One report per kind of fault is enough to find it.
                    if (mismatches++ < 3)
                        ADD_FAILURE() << g.name << ", Mode " << run.mode << ": saved " << want.min << "/" << want.max
                                      << "/" << want.initial << ", loaded " << Selected(g.nMin) << "/"
                                      << Selected(g.nMax) << "/" << Selected(g.nInitial);
                    Tick(g.nEnable, true);
                    shown = {run.first, run.last, 0};
                }
            }
            EXPECT_EQ(0, mismatches) << g.name << ", Mode " << run.mode;
            EXPECT_TRUE(Checked(g.nEnable)) << g.name;
            Tick(g.nEnable, false);
        }
        EXPECT_TRUE(Asked().empty());
    }
};

TEST_F(VolumeRoundTripTest, EveryLevelInEveryRoleSurvivesSaveAndLoad)
{
    ExpectRoundTrips(&EdgeCombinations);
}

// The same for all 35,491 combinations the lists offer. Every pick, save
// and load rebuilds lists, which under Wine costs tens of milliseconds, so
// this runs for about 25 minutes: run it on demand with
// --gtest_also_run_disabled_tests --gtest_filter=*AllCombinations*
TEST_F(VolumeRoundTripTest, DISABLED_AllCombinationsSurviveSaveAndLoad)
{
    ExpectRoundTrips(&AllCombinations);
}
