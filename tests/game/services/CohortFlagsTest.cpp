// The player's cohort travels from the store (where --cohort and the debug
// menu put it) through the publisher services to the experiment flags.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/publisher/Pellmark.h"
#include "game/match/AbTestController.h"
#include "game/match/MatchLinks.h"
#include "game/services/ServiceLinks.h"
#include "support/TestSupport.h"

using namespace engine;
using namespace Korvane::Zintaro;
using engine::publisher::Pellmark;

namespace {

// One row of the table: the cohort to store and the full set of answers expected for it.
struct CohortCase {
    const char* cohort;  // nullptr: none stored
    bool randomPosition, higherRhythm, newDifficulty, counterLeague;
};
// GoogleTest calls this to name a failing row. A null cohort needs its own text, since streaming a
// null char pointer is undefined.
void PrintTo(const CohortCase& c, std::ostream* os) { *os << (c.cohort ? c.cohort : "(none)"); }

class CohortFlagsTest : public ::testing::TestWithParam<CohortCase> {
protected:
    void SetUp() override {
        PlayerPrefs::Use(std::make_unique<MemoryStore>());
        // The resource root is shared by the whole process, so it is read before it is replaced;
        // TearDown puts it back for the tests that follow.
        previousRoot = Resources::Root();
        Resources::SetRoot(zintaro::test::DataDir().string());  // the shipped publisher settings
        ServiceLinks::Install();
    }
    void TearDown() override {
        world.Clear();
        Pellmark::Shutdown();
        Resources::SetRoot(previousRoot);
    }
    std::string previousRoot;
    World world;
};

// All four flags are compared for each row, so a cohort that also switched on a second flag would
// fail.
TEST_P(CohortFlagsTest, TheStoredCohortSetsAtMostOneFlag) {
    const auto& c = GetParam();
    // The null row skips the call, which keeps "nothing stored" apart from the row that stores an
    // empty cohort.
    if (c.cohort) Pellmark::SetPlayerCohort(c.cohort);
    AbTestController* ab = nullptr;
    {
        // As the main scene hands it over: the services' cohort, before the controller wakes.
        World::ConstructionScope scope(world);
        auto* services = GameObject::Create("Managers")->AddComponent<ServiceLinks>();
        ab = GameObject::Create("AbTestController")->AddComponent<AbTestController>();
        // The source has to be set while the scope is still open; handed over later, the
        // controller would already have woken without it.
        ab->cohortSource.Reset(services);
    }
    EXPECT_EQ(ab->IsPlayerRandomPosition(), c.randomPosition);
    EXPECT_EQ(ab->IsHigherRhythm(), c.higherRhythm);
    EXPECT_EQ(ab->IsNewDifficulty(), c.newDifficulty);
    EXPECT_EQ(ab->IsCounterLeague(), c.counterLeague);
}

// Difficulty1 and Difficulty2 lead to the same flag. The last row is HigherRhythm in lower case
// and sets none, so the match is case-sensitive.
INSTANTIATE_TEST_SUITE_P(Cohorts, CohortFlagsTest,
                         ::testing::Values(CohortCase{nullptr, false, false, false, false},
                                           CohortCase{"", false, false, false, false},
                                           CohortCase{"PlayerRandomPosition", true, false, false, false},
                                           CohortCase{"HigherRhythm", false, true, false, false},
                                           CohortCase{"Difficulty1", false, false, true, false},
                                           CohortCase{"Difficulty2", false, false, true, false},
                                           CohortCase{"IsCounterLeague", false, false, false, true},
                                           CohortCase{"higherrhythm", false, false, false, false}));

}  // namespace
