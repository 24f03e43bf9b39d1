// The shipped stages stay winnable: a perfect throw scores from every slot
// at a random release, and nearly always when timed in the best quarter of
// the cycle. A few throws a slot keep it quick; the bounds allow for the
// sample's spread. The ladder is split into shards that the test runner
// plays side by side.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "app/zintaro_sim/StageProbe.h"
#include "app/zintaro_sim/StageReport.h"
#include "app/zintaro_sim/WorkerPool.h"
#include "engine/core/Resources.h"
#include "support/TestSupport.h"

using namespace zintaro::sim;

namespace {

// The most scores out of `n` throws under which a stage that truly scores
// `rate` would still fall with a chance of at most `alpha`: a count below it
// says the stage is below `rate`.
int LowestPlausibleCount(int n, double rate, double alpha) {
    if (rate <= 0.0) return 0;
    if (rate >= 1.0) return n;
    double below = 0.0;  // P(X < k)
    for (int k = 0; k <= n; ++k) {
        const double pk = std::exp(std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0) +
                                   k * std::log(rate) + (n - k) * std::log1p(-rate));
        if (below + pk > alpha) return k;
        below += pk;
    }
    return n;
}

}  // namespace

TEST(StageBounds, TheSampleBoundsFollowTheBinomialSpread) {
    // 13 or fewer of 16 throws happen to a 95 % stage 4.3 % of the time, 12 or fewer 0.7 %.
    EXPECT_EQ(LowestPlausibleCount(16, 0.95, 0.05), 14);
    EXPECT_EQ(LowestPlausibleCount(16, 0.95, 0.01), 13);
    EXPECT_EQ(LowestPlausibleCount(16, 0.60, 0.01), 5);
    EXPECT_EQ(LowestPlausibleCount(10, 1.0, 0.01), 10);
    EXPECT_EQ(LowestPlausibleCount(10, 0.0, 0.01), 0);
}

class ShippedStages : public ::testing::TestWithParam<int> {
public:
    static constexpr int SHARDS = 4;
};

TEST_P(ShippedStages, CanBeBeatenByPerfectThrows) {
    constexpr int ENDLESS_LEVELS = 10;
    constexpr double ALPHA = 0.01;  // the chance that a stage right at a bound fails here, per check
    engine::Resources::SetRoot(zintaro::test::DataDir().string());
    const std::vector<StageRef> ladder = ListStages(ENDLESS_LEVELS);
    // 72 designed levels and the bonus worlds, then the first levels of endless mode.
    ASSERT_GE(ladder.size(), 72u + ENDLESS_LEVELS);
    std::vector<StageRef> stages;
    std::vector<int> seeds;
    for (size_t i = 0; i < ladder.size(); ++i)
        if (static_cast<int>(i % SHARDS) == GetParam()) {
            stages.push_back(ladder[i]);
            seeds.push_back(17 + static_cast<int>(i));
        }

    ProbeSettings settings;
    settings.throwsPerSlot = 16;
    settings.matches = 0;
    std::vector<WorkerPool::Job> jobs;
    for (size_t i = 0; i < stages.size(); ++i) {
        jobs.push_back([&, i] {
            ProbeSettings s = settings;
            s.seed = seeds[i];
            return ProbeStage(zintaro::test::DataDir().string(), stages[i], s).ToJson().dump();
        });
    }
    const int workers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 4, 1, 4);
    const auto answers = WorkerPool(workers).Run(jobs, nullptr);

    const StageBounds bounds;
    for (size_t i = 0; i < stages.size(); ++i) {
        const std::string label = stages[i].Label();
        ASSERT_TRUE(answers[i]) << label << ": the worker failed";
        const StageMeasure m = StageMeasure::FromJson(nlohmann::json::parse(*answers[i]));
        ASSERT_FALSE(m.slots.empty()) << label;
        for (size_t k = 0; k < m.slots.size(); ++k) {
            const StageMeasure::Slot& slot = m.slots[k];
            ASSERT_EQ(slot.throws, settings.throwsPerSlot) << label << " slot " << k;
            EXPECT_GE(slot.scored, LowestPlausibleCount(slot.throws, bounds.slotRate, ALPHA))
                << label << " slot " << k << ": " << slot.scored << " of " << slot.throws << " perfect throws scored";
        }
        // The best quarter of the cycle, over the throws of every slot.
        const StageMeasure::Quarter best = m.AllSlots().BestQuarter();
        EXPECT_GE(best.scored, LowestPlausibleCount(best.throws, bounds.bestQuarter, ALPHA))
            << label << ": " << best.scored << " of " << best.throws << " scored in the best quarter";
    }
}

INSTANTIATE_TEST_SUITE_P(StageBounds, ShippedStages, ::testing::Range(0, ShippedStages::SHARDS));
