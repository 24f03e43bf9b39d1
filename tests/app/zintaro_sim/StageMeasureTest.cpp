// The stage report's figures from a stage's tallies.
#include <gtest/gtest.h>

#include "app/zintaro_sim/StageProbe.h"
#include "app/zintaro_sim/StageReport.h"

using namespace zintaro::sim;

namespace {

// Four throws in each phase bin; those in `scoringBins` all score, the others none.
StageMeasure::Slot SlotScoringIn(std::initializer_list<int> scoringBins) {
    StageMeasure::Slot slot;
    for (int b = 0; b < StageMeasure::PHASE_BINS; ++b) {
        slot.binThrows[static_cast<size_t>(b)] = 4;
        slot.throws += 4;
    }
    for (int b : scoringBins) {
        slot.binScored[static_cast<size_t>(b)] = 4;
        slot.scored += 4;
    }
    return slot;
}

}  // namespace

TEST(StageMeasure, TheBestQuarterMayRunRoundTheEndOfTheCycle) {
    const StageMeasure::Slot slot = SlotScoringIn({7, 0, 3});
    const StageMeasure::Quarter best = slot.BestQuarter();
    EXPECT_DOUBLE_EQ(best.phase, 7.0 / StageMeasure::PHASE_BINS);
    EXPECT_EQ(best.throws, 8);
    EXPECT_EQ(best.scored, 8);
    EXPECT_DOUBLE_EQ(slot.WorstQuarter().Rate(), 0.0);
}

TEST(StageMeasure, AStageIsFlaggedForItsWeakestSlotAndItsMedianMatch) {
    StageMeasure m;
    m.slots = {SlotScoringIn({0, 1, 2, 3, 4, 5, 6, 7}), SlotScoringIn({0, 1, 2, 3, 4})};  // 100 % and 62.5 %
    m.matchSeconds = {20, 30, 70, 80, 90};
    const StageBounds bounds;
    EXPECT_DOUBLE_EQ(m.LowestSlotRate(), 0.625);
    EXPECT_DOUBLE_EQ(m.MatchPercentile(0.5), 70.0);  // the nearest rank: the 3rd of 5
    EXPECT_DOUBLE_EQ(m.MatchPercentile(0.9), 90.0);
    EXPECT_EQ(StageFlags(m, bounds), "length");
    m.slots[1] = SlotScoringIn({0, 1, 2, 3});  // 50 % at a random release, yet 100 % in a timed quarter
    m.matchSeconds = {20, 30, 40};
    EXPECT_EQ(StageFlags(m, bounds), "slot");
    m.slots[1] = SlotScoringIn({0, 2, 4, 6, 7});  // 62.5 %; bins 6 and 7 make a quarter of 100 %
    EXPECT_EQ(StageFlags(m, bounds), "");
    m.slots[1] = SlotScoringIn({0, 2, 4, 6});  // no two neighbouring bins: the best quarter scores 50 %
    EXPECT_EQ(StageFlags(m, bounds), "slot,quarter");
}
