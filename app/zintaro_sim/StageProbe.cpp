/*
 * Measures how a stage plays by running it in a headless game and counting what happens.
 * ListStages turns the world list into StageRef values in ladder order, and ProbeStage plays one
 * of them frame by frame: whole matches first, then perfect throws slot by slot. Event handlers
 * write into local variables and the measure, and the frame loops wait on them. The throws switch
 * the bots off, so the matches have to come first. StageMeasure keeps raw counts and works out its
 * rates when asked, so a measure read back from JSON gives the same figures.
 */
#include "app/zintaro_sim/StageProbe.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "game/levels/LevelBoard.h"
#include "game/levels/LevelManager.h"
#include "game/levels/ObstacleData.h"
#include "game/levels/World.h"
#include "game/levels/WorldList.h"
#include "game/match/Ball.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerLauncher.h"
#include "app/host/HeadlessGame.h"

namespace zintaro::sim {

using namespace Korvane::Zintaro;

std::string StageRef::Label() const {
    std::string label = fmt::format("{} {}{}", worldName, stage + 1, generated ? "*" : "");
    if (endless) label += " (endless)";
    if (!board.empty()) label = fmt::format("{} {} {}/{}", worldName, board, obstacle.empty() ? "-" : obstacle, obstacleAnimation);
    return label;
}

// The level number runs on from the ladder into endless mode and skips bonus worlds. With two
// normal worlds the ladder gives levels 1 to 3 and 4 to 8, so endless mode starts at 9. A world
// list that is missing or empty gives an empty result.
std::vector<StageRef> ListStages(int endlessLevels) {
    std::vector<StageRef> out;
    auto worlds = engine::Resources::Load<AbTestScriptable>("worlds/WorldList");
    if (!worlds || worlds->availableWorldPrefabs.empty()) return out;
    int level = 1;
    auto add = [&](size_t w, const WorldInfo& info, bool endless) {
        // The first world completed has 3 stages, every later one 5, a bonus world 1.
        const int stages = info.IsBonusWorld ? 1 : (!endless && w == 0 ? 3 : 5);
        for (int s = 0; s < stages; ++s) {
            StageRef r;
            r.world = static_cast<int>(w);
            r.stage = s;
            r.endless = endless;
            r.worldName = info.name;
            r.bonus = info.IsBonusWorld;
            r.generated = endless || s >= info.designedStages;
            r.level = info.IsBonusWorld ? 0 : level++;
            out.push_back(r);
        }
    };
    const auto& list = worlds->availableWorldPrefabs;
    for (size_t w = 0; w < list.size(); ++w) add(w, list[w].info, false);
    const int firstEndless = level;
    // Endless mode walks the worlds again; `add` counts the levels (bonus worlds give none), so
    // the walk stops after one pass that added nothing.
    for (size_t w = 0, sinceLevel = 0; !list.empty() && level - firstEndless < endlessLevels && sinceLevel <= list.size();
         w = (w + 1) % list.size()) {
        const int before = level;
        // Whole worlds are added, so the count can overshoot. Asking for 7 levels from 9 on adds
        // two worlds of 5, up to level 18, and the trim below drops 18, 17 and 16.
        add(w, list[w].info, true);
        sinceLevel = level == before ? sinceLevel + 1 : 0;
    }
    // The last world of endless mode may give more levels than asked for.
    while (!out.empty() && out.back().endless && out.back().level - firstEndless >= endlessLevels) out.pop_back();
    return out;
}

// ------------------------------------------------------------------ figures

StageMeasure::Quarter StageMeasure::Slot::PickQuarter(bool best) const {
    // Each start bin is joined with the next, and the last wraps round: start bin 7 has phase
    // 0.875 and covers bins 7 and 0. Neighbouring quarters overlap by one bin.
    Quarter pick;
    bool found = false;
    for (int b = 0; b < PHASE_BINS; ++b) {
        const auto next = static_cast<size_t>((b + 1) % PHASE_BINS);
        Quarter q{static_cast<double>(b) / PHASE_BINS, binThrows[static_cast<size_t>(b)] + binThrows[next],
                  binScored[static_cast<size_t>(b)] + binScored[next]};
        // An untried quarter has rate 0 and would otherwise be picked as the worst.
        if (q.throws == 0) continue;
        // The strict comparison keeps the earliest of equal quarters. The found flag is needed
        // because the default pick has rate 0, which no worst rate can undercut.
        if (!found || (best ? q.Rate() > pick.Rate() : q.Rate() < pick.Rate())) pick = q;
        found = true;
    }
    return pick;
}

StageMeasure::Slot& StageMeasure::Slot::operator+=(const Slot& other) {
    throws += other.throws;
    scored += other.scored;
    for (size_t b = 0; b < binThrows.size(); ++b) {
        binThrows[b] += other.binThrows[b];
        binScored[b] += other.binScored[b];
    }
    return *this;
}

int StageMeasure::Throws() const {
    int n = 0;
    for (const Slot& s : slots) n += s.throws;
    return n;
}

// Pools the counts before dividing, so a slot weighs by its throws: 40 of 40 and 0 of 10 give 0.8,
// not the 0.5 of averaged slot rates.
double StageMeasure::PerfectRate() const {
    int n = 0, k = 0;
    for (const Slot& s : slots) {
        n += s.throws;
        k += s.scored;
    }
    return n ? static_cast<double>(k) / n : 0.0;
}

// A slot with no counted throws has rate 0 and pulls the result to 0. An empty slot list also
// gives 0, not the starting 1.0, so an unmeasured stage does not look perfect.
double StageMeasure::LowestSlotRate() const {
    double lowest = 1.0;
    for (const Slot& s : slots) lowest = std::min(lowest, s.Rate());
    return slots.empty() ? 0.0 : lowest;
}

StageMeasure::Quarter StageMeasure::BestQuarter() const {
    Quarter lowest;
    for (size_t i = 0; i < slots.size(); ++i) {
        // The first slot is taken unconditionally, since a default Quarter has rate 0 and no real
        // rate is below it. The phase returned belongs to the slot that set the result.
        const Quarter q = slots[i].BestQuarter();
        if (i == 0 || q.Rate() < lowest.Rate()) lowest = q;
    }
    return lowest;
}

StageMeasure::Quarter StageMeasure::WorstQuarter() const {
    Quarter lowest;
    for (size_t i = 0; i < slots.size(); ++i) {
        const Quarter q = slots[i].WorstQuarter();
        if (i == 0 || q.Rate() < lowest.Rate()) lowest = q;
    }
    return lowest;
}

StageMeasure::Slot StageMeasure::AllSlots() const {
    Slot all;
    for (const Slot& s : slots) all += s;
    return all;
}

double StageMeasure::MatchPercentile(double p) const {
    if (matchSeconds.empty()) return 0.0;
    std::vector<double> sorted = matchSeconds;
    std::sort(sorted.begin(), sorted.end());
    // The nearest rank: the smallest value with at least p of the matches at or below it.
    const auto rank = static_cast<size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    // With 12 matches, p 0.5 gives rank 6 and p 0.9 gives ceil(10.8), rank 11. The clamp lifts the
    // rank 0 of p 0 to 1, and the subtraction makes it an index.
    return sorted[std::clamp<size_t>(rank, 1, sorted.size()) - 1];
}

// Stores counts and settings but no derived rate. The keys have to match those in FromJson, which
// reads with at() and throws on a missing one.
nlohmann::json StageMeasure::ToJson() const {
    nlohmann::json j;
    j["world"] = ref.world;
    j["stage"] = ref.stage;
    j["endless"] = ref.endless;
    j["level"] = ref.level;
    j["worldName"] = ref.worldName;
    j["bonus"] = ref.bonus;
    j["generated"] = ref.generated;
    // The trial has its own object because the top-level obstacle keys hold what the throws were
    // measured with, and the names would collide.
    j["trial"] = {{"board", ref.board}, {"obstacle", ref.obstacle}, {"obstacleAnimation", ref.obstacleAnimation}};
    j["boardAnimation"] = boardAnimation;
    j["obstacle"] = obstacle;
    j["obstacleAnimation"] = obstacleAnimation;
    j["cycleSeconds"] = cycleSeconds;
    j["boardCycle"] = boardCycle;
    j["slots"] = nlohmann::json::array();
    for (const Slot& s : slots)
        j["slots"].push_back({{"throws", s.throws}, {"scored", s.scored}, {"binThrows", s.binThrows}, {"binScored", s.binScored}});
    j["matches"] = matches;
    j["humanWins"] = humanWins;
    j["botThrows"] = botThrows;
    j["botScores"] = botScores;
    j["unfinished"] = unfinished;
    j["matchSeconds"] = matchSeconds;
    return j;
}

StageMeasure StageMeasure::FromJson(const nlohmann::json& j) {
    StageMeasure m;
    m.ref.world = j.at("world");
    m.ref.stage = j.at("stage");
    m.ref.endless = j.at("endless");
    m.ref.level = j.at("level");
    m.ref.worldName = j.at("worldName");
    m.ref.bonus = j.at("bonus");
    m.ref.generated = j.at("generated");
    m.ref.board = j.at("trial").at("board");
    m.ref.obstacle = j.at("trial").at("obstacle");
    m.ref.obstacleAnimation = j.at("trial").at("obstacleAnimation");
    m.boardAnimation = j.at("boardAnimation");
    m.obstacle = j.at("obstacle");
    m.obstacleAnimation = j.at("obstacleAnimation");
    m.cycleSeconds = j.at("cycleSeconds");
    m.boardCycle = j.at("boardCycle");
    for (const auto& s : j.at("slots")) {
        Slot slot;
        slot.throws = s.at("throws");
        slot.scored = s.at("scored");
        slot.binThrows = s.at("binThrows").get<std::array<int, PHASE_BINS>>();
        slot.binScored = s.at("binScored").get<std::array<int, PHASE_BINS>>();
        m.slots.push_back(slot);
    }
    m.matches = j.at("matches");
    m.humanWins = j.at("humanWins");
    m.botThrows = j.at("botThrows");
    m.botScores = j.at("botScores");
    m.unfinished = j.at("unfinished");
    m.matchSeconds = j.at("matchSeconds").get<std::vector<double>>();
    return m;
}

// ------------------------------------------------------------------ playing a stage

namespace {

constexpr double MATCH_TIMEOUT_SECONDS = 600.0;
constexpr double THROW_TIMEOUT_SECONDS = 10.0;

// A clip moves when some key differs from the first key of its track by more than rounding noise.
// A track with no keys skips the inner loop, so front() is not called on it.
bool ClipMoves(const engine::AnimationClip& clip) {
    for (const auto& track : clip.tracks()) {
        const auto& keys = track.curve.keys();
        for (const auto& key : keys)
            if (glm::length(key.value - keys.front().value) > 1e-5f) return true;
    }
    return false;
}

// The seconds of the cycle a player times a throw by: the obstacle's
// movement, else the turn of its spinning pieces; 0 when nothing of it moves.
double ObstacleCycle(const std::string& obstacle, const std::string& animation) {
    if (obstacle.empty()) return 0.0;
    auto data = engine::Resources::Load<ObstacleData>("obstacles/" + obstacle);
    if (!data) return 0.0;
    for (const auto& clip : data->animations)
        if (clip->name() == animation && ClipMoves(*clip)) return clip->length();
    // The largest absolute spin on any axis of any piece sets the cycle, whatever its direction. A
    // spin of -90 gives 360 / 90, a cycle of 4 seconds.
    float spin = 0.0f;
    for (const auto& piece : data->pieces)
        spin = std::max({spin, std::abs(piece.spin.x), std::abs(piece.spin.y), std::abs(piece.spin.z)});
    return spin > 0.0f ? 360.0 / spin : 0.0;
}

}  // namespace

StageMeasure ProbeStage(const std::string& assets, const StageRef& stage, const ProbeSettings& settings) {
    StageMeasure m;
    m.ref = stage;
    HeadlessGame::Options options;
    options.assetsDir = assets;
    options.seed = settings.seed;
    options.cohort = settings.cohort;
    options.keepEvents = false;
    const float frame = options.frameSeconds;
    HeadlessGame game(std::move(options));
    game.RunFor(0.1);  // the main scene is built and its first match set up
    LevelManager* levels = LevelManager::Instance();
    GameManager* matches = GameManager::Instance();
    if (!levels || !matches) return m;

    auto setUp = [&] {
        // Winning moves the stored progress on; every match plays this stage again.
        levels->NumberOfUnlockedWorlds = stage.endless ? levels->WorldCount() : stage.world;
        // The call gets the same two indices for an endless stage and for the first visit to that
        // world, so the unlocked count set above is what tells them apart.
        levels->PlayStage(stage.world, stage.stage);
        matches->CancelGame();  // as the result screen does
    };

    // Whole matches.
    ScriptedPlayer player(settings.accuracy, settings.seed * 31 + 7, settings.release);
    // True from the end of set-up to the first finish, so events raised during set-up or while the
    // result is shown change no total.
    bool counting = false;
    int finished = 0;
    game.OnEvent([&](const nlohmann::json& e) {
        const std::string event = e.value("event", "");
        if (event == "onGameFinished") {
            ++finished;
            if (counting) {
                ++m.matches;
                m.humanWins += e.value("winner", "") == "User";
            }
            counting = false;
        } else if (counting && event == "onPlayerFinishedHisTurn" && e.value("player", "") != "User") {
            ++m.botThrows;
            m.botScores += e.value("result", "") == "Scored";
        }
    });
    for (int played = 0; played < settings.matches && !game.quit(); ++played) {
        setUp();
        counting = true;
        // Read after setUp, so a finish event raised by the set-up does not end the loop below at
        // once.
        const int before = finished;
        const double start = game.time();
        while (finished == before && game.time() < start + MATCH_TIMEOUT_SECONDS && !game.quit()) {
            player.BeforeFrame(frame);
            game.Frame();
        }
        // A match cut off by the timeout enters the list too, at about 600 seconds, while matches
        // rises on a finish event. With 12 played and one cut off, the percentiles use 12 values
        // and the win rate divides by 11.
        m.matchSeconds.push_back(game.time() - start);
        if (finished == before) {
            ++m.unfinished;
            counting = false;
        }
        for (int i = 0; i < 30; ++i) {  // the result screen's half second; a swipe under way ends
            player.BeforeFrame(frame);
            game.Frame();
        }
    }
    // The handler refers to locals that are destroyed before game is, so it has to be gone before
    // the early return below.
    game.OnEvent(nullptr);

    // Perfect throws from every slot, the human alone.
    setUp();
    game.RunFor(0.5);
    std::shared_ptr<Level> level = levels->CurrentLevel;
    if (level && !stage.board.empty()) {
        // Copied before the trial changes it, so the level held by the manager keeps its values.
        // The matches above used the stage's own board; the trial applies to the throws.
        level = std::make_shared<Level>(*level);
        level->stageAnimation = stage.board;
        level->obstaclePrefab = stage.obstacle.empty() ? ObstaclePrefab{} : LoadObstaclePrefab(stage.obstacle);
        level->obstacleAnimation = stage.obstacleAnimation;
    }
    LevelBoard* board = levels->levelBoard.get();
    PlayerController* human = matches->HumanPlayer();
    auto* launcher = human ? dynamic_cast<PlayerLauncher*>(human->Launcher()) : nullptr;
    if (!level || !board || !launcher || !levels->CurrentWorld()) return m;
    board->InitializeLevel(level->obstacleAnimation, level->stageAnimation, level->obstaclePrefab);
    game.Frame();
    for (const auto& pc : matches->players) {
        if (!pc || pc.get() == human) continue;
        pc->Launcher()->Reset();
        pc->gameObject()->SetActive(false);
    }
    m.boardAnimation = level->stageAnimation;
    m.obstacle = level->obstaclePrefab ? level->obstaclePrefab.info.name : "";
    m.obstacleAnimation = m.obstacle.empty() ? "" : level->obstacleAnimation;
    const double boardLength = std::max(0.01f, board->mainAnimator->GetCurrentAnimatorStateInfo(0).length);
    m.cycleSeconds = ObstacleCycle(m.obstacle, m.obstacleAnimation);
    // A moving obstacle sets the timing. If it is missing or still, ObstacleCycle gives 0 and the
    // board's animation length is used, which is at least 0.01, so the divisions by cycleSeconds
    // below are defined.
    m.boardCycle = m.cycleSeconds <= 0.0;
    if (m.boardCycle) m.cycleSeconds = boardLength;

    ScriptedPlayer thrower(Accuracy{1.0, 0.0, 0.0}, settings.seed);
    double launchedAt = -1.0;
    game.OnEvent([&](const nlohmann::json& e) {
        if (e.value("event", "") == "ballLaunched" && e.value("player", "") == "User") launchedAt = e.value("t", 0.0);
    });
    engine::RandomGenerator pick(settings.seed * 131 + stage.stage);
    const int slotCount = static_cast<int>(levels->CurrentWorld()->playerSlotPath.size());
    const int n = std::max(1, settings.throwsPerSlot);
    for (int k = 0; k < slotCount; ++k) {
        StageMeasure::Slot slot;
        launcher->Reset();
        human->SetCurrentSlotIndex(k);
        human->MovePlayerToCurrentSlotSlot(true, nullptr);
        game.RunFor(1.0);  // the camera settles behind the new slot
        for (int i = 0; i < n; ++i) {
            // Splits the cycle into n equal parts and picks a random point in part i: with n 48
            // and i 12 the result lies between 0.25 and 0.271. This covers the cycle more evenly
            // than free random draws.
            const double spread = (i + pick.Range(0.0f, 0.999f)) / n;
            board->InitializeLevel(level->obstacleAnimation, level->stageAnimation, level->obstaclePrefab);
            // When throws are timed by the board, its start carries the even spread. Otherwise the
            // board starts at random and the spread becomes a wait: 0.25 of a 4-second obstacle
            // cycle waits 1 second.
            const float boardStart = m.boardCycle ? static_cast<float>(spread) : pick.Range(0.0f, 0.999f);
            board->mainAnimator->Play(level->stageAnimation, 0, boardStart);
            board->ghostAnimator->Play(level->stageAnimation, 0, boardStart);
            // Taken before the wait, so the elapsed time below covers the obstacle's motion since
            // its restart.
            const double start = game.time();
            if (!m.boardCycle) game.RunFor(spread * m.cycleSeconds);
            std::optional<ThrowResult> result;
            launchedAt = -1.0;
            launcher->ThrowBall([] {}, [&](ThrowResultData d) { result = d.result; });
            const double end = game.time() + THROW_TIMEOUT_SECONDS;
            while (!result && game.time() < end && !game.quit()) {
                thrower.BeforeFrame(frame);
                game.Frame();
            }
            if (Ball* ball = launcher->CurrentBall()) engine::Destroy(ball->gameObject());
            game.Frame();
            // A throw that timed out or reported no launch is dropped, not counted as a miss, so a
            // slot can end with fewer than n throws.
            if (!result || launchedAt < 0.0) continue;
            // The phase comes from the real launch, not the planned spread, because the player
            // takes time to release. On a 4-second obstacle cycle a launch after 5 seconds gives
            // phase 0.25 and bin 2. A 4-second board started at 0.9 and launched 0.8 seconds later
            // wraps to 0.1 and bin 0.
            const double elapsed = launchedAt - start;
            const double phase = m.boardCycle ? std::fmod(boardStart + elapsed / m.cycleSeconds, 1.0)
                                              : std::fmod(elapsed / m.cycleSeconds, 1.0);
            const auto bin = static_cast<size_t>(std::clamp(static_cast<int>(phase * StageMeasure::PHASE_BINS), 0,
                                                            StageMeasure::PHASE_BINS - 1));
            const bool scored = *result == ThrowResult::Scored;
            ++slot.throws;
            slot.scored += scored;
            ++slot.binThrows[bin];
            slot.binScored[bin] += scored;
        }
        // Pushed even if no throw counted, so the position in slots stays the slot index.
        m.slots.push_back(slot);
    }
    game.OnEvent(nullptr);
    return m;
}

}  // namespace zintaro::sim
