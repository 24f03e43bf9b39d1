// The career report's figures and budget lines on small hand-made careers,
// and the budget file's checks.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/common/CareerBudget.h"
#include "app/zintaro_sim/CareerPlayer.h"
#include "app/zintaro_sim/CareerReport.h"
#include "engine/core/Resources.h"
#include "support/TestSupport.h"

using namespace zintaro::sim;
using zintaro::app::CareerBudget;

namespace {

// A match of world visit `visit`, won or lost, `seconds` long.
CareerMatch Match(int level, int visit, bool won, double seconds = 30.0, bool bonus = false) {
    // Fields not set here keep their defaults. The visit number, not the name, tells one stay in a
    // world from the next, and the name is derived from it.
    CareerMatch m;
    m.level = level;
    m.worldVisit = visit;
    m.worldName = bonus ? "Bonus" : "W" + std::to_string(visit);
    m.bonus = bonus;
    m.won = won;
    m.seconds = seconds;
    return m;
}

// The name is the one LinesOf gives its group. Limits left unset keep their defaults.
CareerBudget TestBudget() {
    CareerBudget b;
    CareerBudget::Player p;
    p.name = "typical";
    p.levelWinMin = 40;
    p.worldWinMin = 50;
    p.worldWinMax = 75;
    p.afterBonusWithin = 10;
    p.pacing = true;
    b.players.push_back(p);
    return b;
}

// A career that meets every line of TestBudget: two worlds with a bonus world
// between, two wins in three matches everywhere, adverts well spaced, 200 gems by minute 5.
CareerLog GoodCareer() {
    // Makes 11 matches: levels 1 and 2 lost then won, level 3 won, the bonus match, levels 4 and 5
    // lost then won, level 6 won. Each normal world has 3 wins in 5, or 60 %, inside the 50 to 75
    // band. Tests that insert by position rely on this order.
    CareerLog c;
    for (int level = 1; level <= 2; ++level)
        for (bool won : {false, true}) c.matches.push_back(Match(level, 0, won));
    c.matches.push_back(Match(3, 0, true));
    // The bonus match keeps level number 3, so only its bonus flag sets it apart from the real
    // level 3.
    c.matches.push_back(Match(3, 1, true, 20.0, true));
    for (int level = 4; level <= 5; ++level)
        for (bool won : {false, true}) c.matches.push_back(Match(level, 2, won));
    c.matches.push_back(Match(6, 2, true));
    // Each advert is a minute and the losses in a row before it: the first at minute 6, then a gap
    // of 5 minutes.
    c.interstitials = {{6.0, 0}, {11.0, 1}};
    c.samples = {{0.0, 0, 0, 0, 0}, {5.0, 200, 60, 0, 0}, {20.0, 900, 200, 1, 2}};
    c.minutes = 20.0;
    c.finished = true;
    return c;
}

// Keyed by the line's text, so a text that occurred twice would keep the later line only. Looking
// up an unknown text with operator[] yields a default line, not an error.
std::map<std::string, BudgetLine> LinesOf(const std::vector<CareerLog>& careers) {
    CareerGroup group;
    group.player = "typical";
    group.careers = careers;
    const CareerBudget budget = TestBudget();
    std::map<std::string, BudgetLine> out;
    for (const BudgetLine& l : CareerReport::Build(group, &budget).lines) out[l.what] = l;
    return out;
}

}  // namespace

TEST(CareerReport, IntervalsMatchTheirTextbookValues) {
    // The expected figures are rounded to four places, hence the tolerance. With 0 of 10 the upper
    // end is z²/(n + z²) = 3.84/13.84 = 0.2775, where a plain normal interval would shrink to
    // nothing.
    struct Case {
        int k, n;
        double low, high;
    };
    // Wilson's 95 % score interval.
    for (const Case& c : {Case{0, 10, 0.0, 0.2775}, Case{5, 10, 0.2366, 0.7634}, Case{10, 10, 0.7225, 1.0},
                          Case{45, 100, 0.3560, 0.5475}}) {
        const Interval i = WilsonInterval(c.k, c.n);
        EXPECT_NEAR(i.low, c.low, 5e-4) << c.k << "/" << c.n;
        EXPECT_NEAR(i.high, c.high, 5e-4) << c.k << "/" << c.n;
    }
    EXPECT_DOUBLE_EQ(WilsonInterval(0, 0).high, 1.0) << "nothing played says nothing";
    // The median's interval from the order statistics: of 1..100, the 40th and 61st values.
    std::vector<double> values;
    // Pushed from 100 down to 1, so a function that forgot to sort would fail.
    for (int v = 100; v >= 1; --v) values.push_back(v);
    const Interval m = MedianInterval(values);
    EXPECT_DOUBLE_EQ(m.low, 40.0);
    EXPECT_DOUBLE_EQ(m.high, 61.0);
    // The nearest rank is a value from the list: the 50th of 100, with no averaging towards 51.
    EXPECT_DOUBLE_EQ(Percentile(values, 0.5), 50.0);
    EXPECT_DOUBLE_EQ(Percentile(values, 0.9), 90.0);
}

TEST(CareerReport, LevelsAndWorldsCountTheMatchesOfEveryCareer) {
    CareerGroup group;
    group.player = "custom";
    group.careers = {GoodCareer(), GoodCareer()};
    const CareerReport r = CareerReport::Build(group, nullptr);
    ASSERT_EQ(r.levels.size(), 6u) << "the bonus world's match is no level";
    // Two careers with a loss and a win each give 4 matches and 2 wins, so 4 / 2 = 2 attempts per
    // win.
    EXPECT_EQ(r.levels[0].matches, 4);
    EXPECT_EQ(r.levels[0].wins, 2);
    EXPECT_DOUBLE_EQ(r.levels[0].Attempts(), 2.0);
    EXPECT_EQ(r.levels[0].longestLossStreak, 1);
    // The list counts from 0, so index 2 is level 3 and index 3 is level 4.
    EXPECT_FALSE(r.levels[2].afterBonus);
    EXPECT_TRUE(r.levels[3].afterBonus) << "level 4 follows the bonus world";
    // Three and not six: the same visit in both careers is one row.
    ASSERT_EQ(r.worlds.size(), 3u);
    EXPECT_TRUE(r.worlds[1].bonus);
    EXPECT_EQ(r.worlds[2].firstLevel, 4);
    EXPECT_EQ(r.worlds[2].lastLevel, 6);
    // Two careers of 20 minutes are 40 minutes, and their last samples of 900 gems add up to 1800,
    // which makes 2700 gems an hour.
    EXPECT_NEAR(r.time.hours, 40.0 / 60.0, 1e-9);
    EXPECT_NEAR(r.time.PerHour(r.time.gems), 1800.0 / (40.0 / 60.0), 1e-6);
    EXPECT_DOUBLE_EQ(r.time.earliestInterstitial, 6.0);
    EXPECT_DOUBLE_EQ(r.time.shortestGap, 5.0);
    ASSERT_EQ(r.time.prices.size(), 4u);
    EXPECT_EQ(r.time.prices[0].first[0], 5.0) << "the common ball's 200 gems at minute 5";
}

TEST(CareerReport, EachBudgetLineFlagsTheCareersThatBreakIt) {
    // The unspoilt career must pass first, or a line that is missed whatever the career would look
    // right in the cases below.
    for (const auto& [what, line] : LinesOf({GoodCareer()})) EXPECT_FALSE(line.missed) << what << ": " << line.figure;

    struct Case {
        const char* line;  // the start of the line's text
        std::function<void(CareerLog&)> spoil;
    };
    // Each change breaks one limit. Three more losses leave level 1 with 1 win in 5. Winning all
    // of visit 2 lifts it to 100 %, over the 75 limit. Position 7 lies between level 4's loss and
    // its win, so that level drops to 1 in 4. The second advert at minute 9 leaves a gap of 3.
    // Only 2 of 11 matches last 75 seconds, so the overall median stays at 30 and the length has
    // to be judged level by level.
    const std::vector<Case> cases{
        {"every level", [](CareerLog& c) { c.matches.insert(c.matches.begin(), 3, Match(1, 0, false)); }},
        {"every world", [](CareerLog& c) {
             for (CareerMatch& m : c.matches) m.won = m.won || m.worldVisit == 2;
         }},
        {"the first", [](CareerLog& c) { c.matches.insert(c.matches.begin() + 7, 2, Match(4, 2, false)); }},
        {"no interstitial in", [](CareerLog& c) { c.interstitials.front().minute = 4.0; }},
        {"at most", [](CareerLog& c) { c.interstitials.back().minute = 9.0; }},
        {"no interstitial straight", [](CareerLog& c) { c.interstitials.back().lossesInARow = 2; }},
        {"first purchase", [](CareerLog& c) { c.samples[1].gems = 150; }},
        {"median match", [](CareerLog& c) {
             for (CareerMatch& m : c.matches) m.seconds = m.level == 5 ? 75.0 : m.seconds;
         }},
    };
    for (const Case& c : cases) {
        CareerLog spoilt = GoodCareer();
        c.spoil(spoilt);
        bool found = false;
        // Searches by the start of the text, as the rest carries figures from the budget. Should
        // several lines share that start, each must be missed.
        for (const auto& [what, line] : LinesOf({spoilt}))
            if (line.what.rfind(c.line, 0) == 0) {
                found = true;
                EXPECT_TRUE(line.missed) << "spoilt \"" << c.line << "\": " << line.figure;
            }
        // Without this, a reworded line would match nothing and the case would pass unchecked.
        EXPECT_TRUE(found) << c.line;
    }
}

// Both careers miss the 40 % line, and only the sample size separates them. Wilson's interval for
// 1 win in 4 is about 5 to 70 %, which still contains 40. For 1 in 32 it is about 1 to 16 %,
// wholly below.
TEST(CareerReport, AMissIsClearOnlyWhenTheIntervalLiesOutsideTheLine) {
    CareerLog few = GoodCareer(), many = GoodCareer();
    // Level 1 lost once before its win (50 %) in both, then lost 30 more times in the second.
    many.matches.insert(many.matches.begin(), 30, Match(1, 0, false));
    few.matches.insert(few.matches.begin(), 2, Match(1, 0, false));
    // The key must match the line's wording and its percentage exactly.
    const BudgetLine f = LinesOf({few})["every level won 40% or more"];
    const BudgetLine m = LinesOf({many})["every level won 40% or more"];
    EXPECT_TRUE(f.missed);
    EXPECT_FALSE(f.clear) << "1 win in 4 may be a 40 % level: " << f.figure;
    EXPECT_TRUE(m.missed);
    EXPECT_TRUE(m.clear) << "1 win in 32 is not: " << m.figure;
}

TEST(CareerBudget, FaultyBudgetsNameTheirField) {
    struct Case {
        const char* json;
        const char* field;
    };
    // The JSON itself parses in each case, so the fault has to be found by the budget's own
    // checks. The path must lead to the exact element, as in the second player when a name is
    // repeated, or to the maximum when it lies below the minimum.
    for (const Case& c : {
             Case{R"({"players": []})", "cohorts"},
             Case{R"({"cohorts": [""], "players": []})", "players"},
             Case{R"({"cohorts": [3], "players": [{"name": "a", "perfect": 1, "near": 0, "wild": 0}]})", "cohorts[0]"},
             Case{R"({"cohorts": [""], "players": [{"name": "a", "perfect": 1, "near": 0, "wild": 0, "cohorts": [""  , 2]}]})",
                  "players[0].cohorts[1]"},
             Case{R"({"cohorts": [""], "players": [{"name": "a", "perfect": 0, "near": 0, "wild": 0}]})", "players[0]"},
             Case{R"({"cohorts": [""], "players": [{"name": "a", "perfect": 1, "near": 0, "wild": 0, "levelWinMin": 140}]})",
                  "players[0].levelWinMin"},
             Case{R"({"cohorts": [""], "players": [{"name": "a", "perfect": 1, "near": 0, "wild": 0, "worldWin": {"min": 70, "max": 50}}]})",
                  "players[0].worldWin.max"},
             Case{R"({"cohorts": [""], "players": [{"name": "a", "perfect": 1, "near": 0, "wild": 0}, {"name": "a", "perfect": 1, "near": 0, "wild": 0}]})",
                  "players[1].name"},
             Case{R"({"cohorts": [""], "players": [{"name": "a", "perfect": 1, "near": 0, "wild": 0}], "release": {"min": 2, "max": 1}})",
                  "release.max"},
         }) {
        // A new reader per case, so errors don't pile up from one to the next.
        engine::DataReader reader("CareerBudget.json");
        CareerBudget::FromJson(nlohmann::json::parse(c.json), reader);
        // Stops before the list of errors is used, since front() on an empty vector is undefined.
        ASSERT_FALSE(reader.ok()) << c.json;
        const auto& errors = reader.errors();
        // One matching error is enough; the reader may report others beside it.
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                                [&](const std::string& e) { return e.find(c.field) != std::string::npos; }))
            << c.json << ": " << errors.front();
    }
}

TEST(CareerBudget, TheShippedBudgetLoads) {
    // The root is shared by the whole process and has to be set before the load.
    engine::Resources::SetRoot(zintaro::test::DataDir().string());
    const auto budget = engine::Resources::Load<CareerBudget>(CareerBudget::RESOURCE);
    ASSERT_TRUE(budget);
    // The long career test looks up these three names.
    EXPECT_TRUE(budget->Find("typical") && budget->Find("perfect") && budget->Find("weak"));
}
