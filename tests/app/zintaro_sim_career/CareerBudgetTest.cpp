// A few real careers over the shipped data, held to the shipped budget. Its
// own test program, labelled "long" in CTest: it plays about an hour of game.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>

#include "app/common/CareerBudget.h"
#include "app/zintaro_sim/CareerPlayer.h"
#include "app/zintaro_sim/CareerReport.h"
#include "app/zintaro_sim/WorkerPool.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "support/TestSupport.h"

using namespace zintaro::sim;
using zintaro::app::CareerBudget;

// A few careers of each budget player in each cohort of the shipped budget,
// on the shipped data: no line may be missed clearly (beyond its 95 %
// interval), so a small sample flags only what a large one would surely find.
TEST(CareerBudgetLong, TheShippedDataMeetsTheBudget) {
    const std::string data = zintaro::test::DataDir().string();
    engine::Resources::SetRoot(data);
    // The careers' own log (each game's start-up) would bury the test's output.
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    const auto budget = engine::Resources::Load<CareerBudget>(CareerBudget::RESOURCE);
    ASSERT_TRUE(budget);
    struct Sample {
        const char* player;
        int careers, toLevel;
    };
    // Through the first two normal worlds and the first level after the bonus
    // world that follows them, as far as the run time allows.
    const std::vector<Sample> samples{{"typical", 2, 9}, {"perfect", 1, 9}, {"weak", 2, 8}};
    struct Job {
        const CareerBudget::Player* player;
        std::string cohort;
        CareerSettings settings;
    };
    std::vector<Job> plan;
    std::vector<WorkerPool::Job> jobs;
    for (const Sample& s : samples) {
        const CareerBudget::Player* p = budget->Find(s.player);
        ASSERT_TRUE(p) << s.player;
        for (const std::string& cohort : budget->CohortsOf(*p))
            for (int c = 0; c < s.careers; ++c) {
                CareerSettings settings;
                settings.accuracy = {p->perfect, p->nearMiss, p->wild};
                settings.release = {budget->releaseMin, budget->releaseMax};
                settings.toLevel = std::min(s.toLevel, p->toLevel);
                settings.minutes = 45.0;
                settings.cohort = cohort;
                settings.seed = 11 + static_cast<int>(plan.size());
                plan.push_back({p, cohort, settings});
                jobs.push_back([&data, settings] { return PlayCareer(data, settings).ToJson().dump(); });
            }
    }
    const int workers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 4, 1, 4);
    const auto answers = WorkerPool(workers).Run(jobs, nullptr);
    std::map<std::pair<std::string, std::string>, CareerGroup> groups;
    for (size_t i = 0; i < plan.size(); ++i) {
        ASSERT_TRUE(answers[i]) << plan[i].player->name << " in " << CohortLabel(plan[i].cohort) << ": the worker failed";
        const CareerLog log = CareerLog::FromJson(nlohmann::json::parse(*answers[i]));
        EXPECT_TRUE(log.stuck.empty()) << log.stuck;
        CareerGroup& g = groups[{plan[i].player->name, plan[i].cohort}];
        g.player = plan[i].player->name;
        g.cohort = plan[i].cohort;
        g.careers.push_back(log);
    }
    for (auto& [key, group] : groups) {
        const CareerReport r = CareerReport::Build(group, budget.get());
        EXPECT_FALSE(r.lines.empty());
        for (const BudgetLine& l : r.lines)
            EXPECT_FALSE(l.clear) << key.first << " in " << CohortLabel(key.second) << ": " << l.what << ": " << l.figure;
    }
}
