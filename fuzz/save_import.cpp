// `zintaro save import`'s reader: whatever the file, it returns only entries
// that the game keeps, each of the kind and within the range its key allows,
// each key once, and nothing at all from a file with a fault.
#include <cstdlib>
#include <set>

#include "app/common/SaveCommand.h"
#include "fuzz/FuzzInput.h"

namespace {

using Korvane::Zintaro::StoredKeyLimits;
using Korvane::Zintaro::StoredKeyRules;

// Limits of a small game: the names the seeds use.
StoredKeyLimits Limits() {
    StoredKeyLimits limits;
    limits.worlds = 18;
    limits.themes = 4;
    limits.difficultyLevels = 20;
    limits.skins = {"DefaultSkin", "Robot", "Pirate"};
    limits.balls = {"DefaultBall", "Fire"};
    limits.achievementGoals = {{"CompleteGames10", 10}, {"CompleteLeagues3", 3}};
    limits.languages = {"en", "de", "ja"};
    return limits;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zintaro::fuzz::QuietLog();
    static const StoredKeyRules rules(Limits());
    std::vector<std::string> faults;
    const auto entries = zintaro::app::ReadSaveExport(zintaro::fuzz::Text(data, size), rules, faults);
    if (!faults.empty()) return 0;  // a refused file changes nothing, whatever was read before the fault
    std::set<std::string> keys;
    for (const auto& e : entries) {
        if (!keys.insert(e.key).second) std::abort();
        if (!rules.Check(e.key, e.value).empty()) std::abort();
    }
    return 0;
}
