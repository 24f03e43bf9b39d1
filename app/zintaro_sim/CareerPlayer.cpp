/*
 * Plays one career in a headless game by reacting to the game's events, and turns the resulting
 * log to JSON and back. Each turn of the main loop tries one queued press, lets the thrower act,
 * runs a frame and advances the play clock. The event handler runs on the game's events; it fills
 * the log and queues the presses that the loop makes later. Both sides share the clock, the
 * current match and the press queue through captured locals, so the handler has to be removed
 * before those go away. The loop ends when the goal is reached, the game quits or nothing has
 * happened for too long.
 */
#include "app/zintaro_sim/CareerPlayer.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "app/host/HeadlessGame.h"
#include "engine/core/Random.h"
#include "engine/publisher/Pellmark.h"
#include "engine/ui/UiSystem.h"
#include "game/levels/LevelManager.h"
#include "game/match/DifficultyManager.h"
#include "game/progression/DataProvider.h"
#include "game/shop/ShopManager.h"

namespace zintaro::sim {

using namespace Korvane::Zintaro;

namespace {

// A press waits this long for its button to be offered before it is given up.
constexpr double PRESS_PATIENCE_SECONDS = 15.0;
// With nothing started, won or pressed for this long the career is stuck.
constexpr double STUCK_SECONDS = 600.0;
// The chest's index is appended to this, so the first one ends in Chest0.
constexpr const char* CHEST_PATH = "PopupCanvas/PopupContainer/ChestRoom/Panel/Chests/Chest";

// Each video offer's handler and the one that declines it instead.
const std::map<std::string, std::string>& VideoOffers() {
    // The declining handlers are not keys of this map themselves, so a decline that expires is not
    // replaced by another press.
    static const std::map<std::string, std::string> offers{
        {"OnButtonClaimMultiplayedReward", "OnButtonNoThanks"},
        {"OnMultiplyPressed", "OnNoThanksPressed"},
        {"OnButtonWatchAdToSkipLevel", "OnButtonCancelGame"},
        {"OnMoreKeysPressed", "ClosePopup"},
        {"OnOpenPressed", "ClosePopup"}};
    return offers;
}

// The presses the player means to make, tried in order: the first one whose
// button is on offer is pressed, one a reaction time.
class PressQueue {
public:
    // The time of the push starts both the reaction delay and the patience limit.
    void Push(const std::string& target, double now) { pending_.push_back({target, now}); }
    // Presses one; returns what was pressed, or "".
    std::string Step(double now, float reaction) {
        // Spaces out successive presses. With a reaction of 0.8 s, a target pushed at 10.0 can be
        // pressed from 10.8, and the next one from 11.6 at the earliest, however long that one has
        // waited.
        if (now < readyAt_) return {};
        for (size_t i = 0; i < pending_.size(); ++i) {
            if (now < pending_[i].since + reaction) continue;
            // An empty result means the press went through. Otherwise the entry stays queued and
            // the next one gets its chance, so a button that isn't there yet doesn't block those
            // behind it.
            if (!engine::UiSystem::ScriptedPress(pending_[i].target).empty()) continue;
            // Copied before the erase, which destroys the entry.
            const std::string pressed = pending_[i].target;
            pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
            readyAt_ = now + reaction;
            return pressed;
        }
        return {};
    }
    // The presses whose button never came; their targets.
    std::vector<std::string> Expire(double now) {
        std::vector<std::string> gone;
        // Runs from the back so that an erase doesn't shift entries still to be looked at; the
        // targets therefore come out newest first.
        for (size_t i = pending_.size(); i-- > 0;)
            if (now - pending_[i].since > PRESS_PATIENCE_SECONDS) {
                gone.push_back(pending_[i].target);
                pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
            }
        return gone;
    }
    std::string Waiting() const { return pending_.empty() ? std::string() : pending_.front().target; }

private:
    struct Press {
        std::string target;
        double since = 0.0;
    };
    std::vector<Press> pending_;
    double readyAt_ = 0.0;
};

}  // namespace

CareerLog PlayCareer(const std::string& assets, const CareerSettings& settings) {
    CareerLog log;
    HeadlessGame::Options options;
    options.assetsDir = assets;
    options.seed = settings.seed;
    options.cohort = settings.cohort;
    options.keepEvents = false;
    // Read before the options are moved into the game.
    const float frame = options.frameSeconds;
    HeadlessGame game(std::move(options));
    // The thrower and the video choices get seeds of their own, derived from the career's seed:
    // seed 1 gives 38 for the throws and 980 for the choices. The same settings therefore start
    // each generator from the same seed.
    ScriptedPlayer thrower(settings.accuracy, settings.seed * 31 + 7, settings.release);
    engine::RandomGenerator choice(settings.seed * 977 + 3);
    PressQueue presses;

    double now = 0.0;  // play time in seconds: every frame counts, adverts too
    double lastProgress = 0.0;
    bool watch = false;  // the current screen's video offer is taken
    int lossesInARow = 0, lastWorld = -1, worldVisit = -1;
    bool endlessBefore = false;
    CareerMatch current;
    bool inMatch = false;
    auto minute = [&] { return now / 60.0; };
    // With a rate of 0 no random number is drawn and each offer is declined.
    auto decide = [&] { return settings.videoRate > 0.0 && choice.Value() < settings.videoRate; };
    // Logs the offer whether or not it is taken, then decides; call it once per offer, or the
    // offer count and the random sequence both change.
    auto offer = [&] {
        log.videoOffers.push_back(minute());
        watch = decide();
        return watch;
    };

    // The handler only queues presses and leaves pressing to the main loop, so the reaction delay
    // applies to whatever the events ask for.
    game.OnEvent([&](const nlohmann::json& e) {
        const std::string event = e.value("event", "");
        if (event == "onGameStarted") {
            const LevelManager* levels = LevelManager::Instance();
            current = {};
            if (levels) {
                current.level = levels->CurrentGlobalLevelId;
                current.bonus = levels->IsInBonusLevel();
                current.endless = levels->IsInEndlessMode();
                current.stage = levels->CurrentLocalLevelIndex();
                const int world = levels->CurrentWorldIndex();
                if (levels->ValidatedWorlds && world >= 0 &&
                    world < static_cast<int>(levels->ValidatedWorlds->availableWorldPrefabs.size()))
                    current.worldName = levels->ValidatedWorlds->availableWorldPrefabs[static_cast<size_t>(world)].info.name;
                // A visit is a change of world or of endless mode, not a world's index. Worlds 0,
                // 0, 1, 0 give visits 0, 0, 1, 2, and entering endless mode in the same world also
                // starts a new visit.
                if (world != lastWorld || current.endless != endlessBefore) ++worldVisit;
                current.worldVisit = worldVisit;
                lastWorld = world;
                endlessBefore = current.endless;
            }
            if (const DifficultyManager* d = DifficultyManager::Instance()) current.difficulty = d->CurrentDifficulty();
            current.startMinute = minute();
            inMatch = true;
            lastProgress = now;
        } else if (event == "onGameFinished" && inMatch) {
            inMatch = false;
            current.won = e.value("winner", "") == "User";
            current.seconds = now - current.startMinute * 60.0;
            // Bonus matches neither extend nor reset the losing streak. The count is updated at
            // the finish, so an interstitial shown afterwards is logged with the match just lost
            // included.
            if (!current.bonus) lossesInARow = current.won ? 0 : lossesInARow + 1;
            log.matches.push_back(current);
            lastProgress = now;
        } else if (event == "panel") {
            const std::string name = e.value("name", "");
            // The menu is where balances are sampled, so changes between two menu visits show up
            // only at the second.
            if (name == "Menu") {
                CareerLog::Sample s;
                s.minute = minute();
                s.gems = Data::DataProvider::GetPlayerGems();
                s.trophies = Data::DataProvider::GetPlayerTrophies();
                if (const ShopManager* shop = ShopManager::Instance()) {
                    s.skins = shop->GetNumberOfUnlockedItemsByType(ShopItemType::Skin);
                    s.balls = shop->GetNumberOfUnlockedItemsByType(ShopItemType::Ball);
                }
                log.samples.push_back(s);
            }
        } else if (event == "buttonShown") {
            const std::string handler = e.value("handler", "");
            const auto video = VideoOffers().find(handler);
            if (video != VideoOffers().end()) {
                if (offer()) presses.Push(handler, now);
                else if (handler == "OnButtonWatchAdToSkipLevel") presses.Push(video->second, now);
            } else if (handler != "OnButtonCancelGame") {
                // The declines of the win screens, and the ways on from every result screen.
                presses.Push(handler, now);
            }
        } else if (event == "popup" && e.value("action", "") == "open") {
            const std::string type = e.value("type", "");
            if (type != "ChestRoom" && type != "MysteryBox" && type != "DailyDiscount") return;
            log.rewardPopups.push_back(minute());
            const bool take = offer();
            if (type == "ChestRoom") {
                // At least one chest is tried even with no keys. With 3 keys the queue gets Chest0
                // to Chest2 and, if the video is taken, the request for more keys and then Chest3
                // to Chest5.
                const int keys = std::max(1, Data::DataProvider::GetPlayerChestKeys());
                for (int i = 0; i < keys; ++i) presses.Push(CHEST_PATH + std::to_string(i), now);
                if (take) {
                    presses.Push("OnMoreKeysPressed", now);
                    for (int i = keys; i < 2 * keys; ++i) presses.Push(CHEST_PATH + std::to_string(i), now);
                }
            } else if (take) {
                presses.Push("OnOpenPressed", now);
            }
            // Queued last, so that the chest and video presses before it are tried first whenever
            // several buttons are on offer.
            presses.Push("ClosePopup", now);
        } else if (event == "analytics") {
            // The contains check is needed because indexing a const JSON object with a missing key
            // is undefined.
            const std::string name = e.contains("line") ? e["line"].value("event", "") : "";
            if (name == "pellmark:interstitial:shown") log.interstitials.push_back({minute(), lossesInARow});
            else if (name == "pellmark:rewarded:shown") log.videosWatched.push_back(minute());
        } else if (event == "sessionResult") {
            if (e.value("leagueCompleted", false)) log.promotions.push_back(minute());
        }
    });

    auto done = [&] {
        // The time limit can end a career in mid-match, and that match is not logged. The level
        // limit waits for the match to end: with toLevel 50 it takes a current level of 51 or
        // more.
        if (settings.minutes > 0.0 && minute() >= settings.minutes) return true;
        const LevelManager* levels = LevelManager::Instance();
        return levels && !inMatch && levels->CurrentGlobalLevelId > settings.toLevel;
    };
    while (!game.quit()) {
        if (done()) {
            log.finished = true;
            break;
        }
        // No press is made or given up while an advert covers the screen, though frames and the
        // clock go on.
        if (!engine::publisher::Pellmark::IsShowingOverlay()) {
            // Step comes before Expire, so a press that is ready gets one more try before it can
            // be given up.
            if (!presses.Step(now, settings.reactionSeconds).empty()) lastProgress = now;
            for (const std::string& gone : presses.Expire(now)) {
                // A video that could not be started is declined instead.
                const auto video = VideoOffers().find(gone);
                // The decline is pushed with the current time and so gets a full wait of its own.
                if (video != VideoOffers().end()) presses.Push(video->second, now);
            }
        }
        thrower.BeforeFrame(frame);
        game.Frame();
        now += frame;
        // Starts, finishes and successful presses reset this timer; a match running longer than
        // the limit without any of them also counts as stuck.
        if (now - lastProgress > STUCK_SECONDS) {
            log.stuck = fmt::format("nothing happened for {:.0f} s at minute {:.1f}{}", STUCK_SECONDS, minute(),
                                    presses.Waiting().empty() ? "" : " waiting to press " + presses.Waiting());
            break;
        }
    }
    // The handler holds references to locals that are destroyed before the game, since they were
    // declared after it.
    game.OnEvent(nullptr);
    log.minutes = minute();
    return log;
}

// ------------------------------------------------------------------ the log as text

nlohmann::json CareerLog::ToJson() const {
    // Matches, adverts and samples are stored as arrays without field names, so FromJson has to
    // read the positions in this order. Adding or moving a field means changing both, and older
    // saved logs would then be misread or rejected.
    nlohmann::json j;
    // Set even when there are no matches, because FromJson looks the key up with at, which throws
    // if it is missing.
    j["matches"] = nlohmann::json::array();
    for (const CareerMatch& m : matches)
        j["matches"].push_back({m.level, m.worldVisit, m.worldName, m.bonus, m.endless, m.stage, m.difficulty, m.won,
                                m.startMinute, m.seconds});
    j["interstitials"] = nlohmann::json::array();
    for (const Advert& a : interstitials) j["interstitials"].push_back({a.minute, a.lossesInARow});
    j["videoOffers"] = videoOffers;
    j["videosWatched"] = videosWatched;
    j["rewardPopups"] = rewardPopups;
    j["promotions"] = promotions;
    j["samples"] = nlohmann::json::array();
    for (const Sample& s : samples) j["samples"].push_back({s.minute, s.gems, s.trophies, s.skins, s.balls});
    j["minutes"] = minutes;
    j["finished"] = finished;
    j["stuck"] = stuck;
    return j;
}

// A missing key, a short array or a value of the wrong type throws; nothing is filled in with
// defaults.
CareerLog CareerLog::FromJson(const nlohmann::json& j) {
    CareerLog log;
    for (const auto& m : j.at("matches"))
        log.matches.push_back({m.at(0).get<int>(), m.at(1).get<int>(), m.at(2).get<std::string>(), m.at(3).get<bool>(),
                               m.at(4).get<bool>(), m.at(5).get<int>(), m.at(6).get<int>(), m.at(7).get<bool>(),
                               m.at(8).get<double>(), m.at(9).get<double>()});
    for (const auto& a : j.at("interstitials")) log.interstitials.push_back({a.at(0).get<double>(), a.at(1).get<int>()});
    log.videoOffers = j.at("videoOffers").get<std::vector<double>>();
    log.videosWatched = j.at("videosWatched").get<std::vector<double>>();
    log.rewardPopups = j.at("rewardPopups").get<std::vector<double>>();
    log.promotions = j.at("promotions").get<std::vector<double>>();
    for (const auto& s : j.at("samples"))
        log.samples.push_back({s.at(0).get<double>(), s.at(1).get<int>(), s.at(2).get<int>(), s.at(3).get<int>(),
                               s.at(4).get<int>()});
    log.minutes = j.at("minutes");
    log.finished = j.at("finished");
    log.stuck = j.at("stuck");
    return log;
}

}  // namespace zintaro::sim
