/*
 * Runs simulated adverts, analytics, consent, cohorts and the cross-promotion tile on one shared
 * state, timed by a clock of real seconds that Update moves on. Operations that need the state
 * fetch it through S(), which sets the library up on first use, while Initialize, Shutdown and
 * IsInitialized go through Raw() and so never trigger that set-up. An advert passes an
 * availability check, runs in the one AdOverlay, and on its end stamps the times that the next
 * checks read. Events go through Record, which appends the line if consent allows and then raises
 * it to listeners.
 */
#include "engine/publisher/Pellmark.h"

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Date.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/publisher/AdOverlay.h"
#include "engine/publisher/AnalyticsLog.h"
#include "engine/publisher/HeadlessPellmarkView.h"

namespace engine::publisher {

// Lives outside State, so Shutdown leaves it untouched and events recorded after a new Initialize
// are raised on the same object.
Event<const nlohmann::json&> Pellmark::onAnalyticsEvent;

namespace {

// Stands for "has not happened yet": now minus negative infinity is positive infinity, which is
// below no interval, so the pacing rules need no special case for the first advert.
constexpr double kLongAgo = -std::numeric_limits<double>::infinity();

// The library's state. It is reset in place, never destroyed, so a completion
// that calls Shutdown from inside the overlay's own end does not pull the
// object it runs in from under it.
struct State {
    bool initialized = false;
    PellmarkSettings settings;
    std::filesystem::path dataDir;
    PellmarkView* view = nullptr;
    // The overlay may hold a pointer to this member, so it has to keep its address; Shutdown
    // therefore assigns a fresh value into it.
    HeadlessPellmarkView headlessView;
    AdOverlay overlay;
    std::optional<AnalyticsLog> analytics;

    double now = 0.0;  // real seconds since Initialize, moved on by Update
    // Measured on the same clock as `now`; 0 means a video is ready from the start.
    double rewardedReadyAt = 0.0;
    double lastRewardedEnd = kLongAgo;
    double lastInterstitialEnd = kLongAgo;
    // Starts at 0 and not at the limit, so with minGamesBetween 2 the first interstitial also
    // waits for two finished games.
    int gamesSinceInterstitial = 0;
    int lossesInARow = 0;  // games finished without the level complete since the last one completed

    bool bannerShown = false;
    bool crossPromoShown = false;
    std::string crossPromoGame;  // id of the game on the tile
    bool consentOpen = false;
    std::function<void()> consentClosed;
    bool cohortMenuOpen = false;
    std::vector<std::function<void()>> posted;  // run by the next Update

    int64_t session = 0;
    long long sequence = 0;

    PellmarkView& View() { return view ? *view : headlessView; }
};

State& Raw() {
    static State state;
    return state;
}

// Initialize must reach the state through Raw(): a call to S() there, before `initialized` is set,
// would come back here and recurse without end.
State& S() {
    State& s = Raw();
    if (!s.initialized) {
        Log::Info("Pellmark: set up from the game's data on first use");
        Pellmark::Initialize(PellmarkSettings::LoadOrDefault(), Application::persistentDataPath, nullptr);
    }
    return s;
}

// Drops an empty callback here, so the loops that run the batch can call each entry without a
// check.
void Post(std::function<void()> callback) {
    if (callback) S().posted.push_back(std::move(callback));
}

// Starts from an object because a default json value is null; an empty map thus gives {} and not
// null.
nlohmann::json ToJson(const Pellmark::Properties& p) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [k, v] : p) out[k] = v;
    return out;
}

// Where consent rules apply, the player's choice (or the default) decides;
// where they don't, events are kept unless the player has refused them, a
// refusal made earlier is still honoured.
bool AnalyticsAllowed(State& s) {
    if (Pellmark::GetConsent(ConsentPurpose::Analytics)) return true;
    // Reached only when GetConsent says no. With a stored refusal the key exists and the event is
    // kept out; without a key the no came from defaultAnalytics, which counts only where the rules
    // apply.
    return !s.settings.consent.applies && !PlayerPrefs::HasKey(Pellmark::CONSENT_ANALYTICS_KEY);
}

// Builds one event line. Optional parts that are absent are left out of the line, whereas an empty
// object given as properties is written as {}.
void Record(std::string_view name, std::optional<nlohmann::json> properties, std::optional<std::string> type,
            std::optional<std::vector<std::string>> providers = std::nullopt,
            std::optional<nlohmann::json> context = std::nullopt) {
    State& s = S();
    nlohmann::ordered_json line;
    line["ts"] = Clock::Current().UnixSeconds();
    line["session"] = s.session;
    // Counted before consent is checked, so an event kept out of the file still uses a number:
    // with events 1, 2 and 3 and the second refused, the file holds 1 and 3.
    line["seq"] = ++s.sequence;
    line["event"] = name;
    if (type) line["type"] = *type;
    if (properties) line["properties"] = *properties;
    if (providers) line["providers"] = *providers;
    if (context) line["context"] = *context;
    if (const std::string cohort = Pellmark::GetPlayerCohort(); !cohort.empty()) line["cohort"] = cohort;
    const bool allowed = AnalyticsAllowed(s);
    bool stored = false;
    if (allowed && s.analytics) stored = s.analytics->Append(line);
    // Listeners get a copy with "stored" added; the line in the file has no such member. Raising
    // comes last, so a listener that records another event finds this one already written and
    // numbered.
    nlohmann::json raised = line;
    raised["stored"] = stored;
    Pellmark::onAnalyticsEvent.Raise(raised);
}

void RecordSdk(std::string_view name, nlohmann::json properties = nlohmann::json::object()) {
    Record(name, std::move(properties), std::string("pellmark"));
}

// Why an interstitial is not shown now, or empty when it may be.
std::string InterstitialRefusal(State& s, bool ignoreConditions) {
    const auto& o = s.settings.interstitial;
    // The first rule that refuses gives the reason in the skipped event, so the order of the
    // checks decides what is reported. Being disabled or having an overlay up refuses even with
    // ignoreConditions.
    if (!o.enabled) return "disabled";
    if (s.overlay.running()) return "overlay_showing";
    if (ignoreConditions) return {};
    if (s.now < o.firstAfterSeconds) return "too_early";
    // Reaching the interval exactly is enough: with a minimum of 60 and the last end at 100, 150
    // is refused (50 < 60) and 160 passes.
    if (s.now - s.lastInterstitialEnd < o.minIntervalSeconds) return "interval";
    if (s.now - s.lastRewardedEnd < o.afterRewardedSeconds) return "after_rewarded";
    if (s.gamesSinceInterstitial < o.minGamesBetween) return "games";
    if (PlayerPrefs::GetInt(Pellmark::LEVELS_COMPLETED_KEY, 0) < o.minLevelsCompleted) return "levels";
    // A limit of 0 switches this rule off; without the first test, 0 losses would already count as
    // a streak and refuse each time.
    if (o.noneAfterLossesInARow > 0 && s.lossesInARow >= o.noneAfterLossesInARow) return "loss_streak";
    return {};
}

}  // namespace

void Pellmark::Initialize(PellmarkSettings settings, std::filesystem::path dataDir, PellmarkView* view) {
    State& s = Raw();
    // Setting up again first ends the old run, so its completions run against the old settings and
    // view.
    if (s.initialized) Shutdown();
    s.initialized = true;
    s.settings = std::move(settings);
    s.dataDir = std::move(dataDir);
    s.view = view;
    // Has to follow the assignment of `view`, because View() picks the headless view when that is
    // null.
    s.overlay.SetView(&s.View());
    // With no directory the log stays unset, and Record then raises events with "stored" false.
    if (!s.dataDir.empty()) s.analytics.emplace(s.dataDir / s.settings.analyticsFile);
    s.session = Clock::Current().UnixSeconds();
    s.rewardedReadyAt = 0.0;
}

void Pellmark::Shutdown() {
    State& s = Raw();
    if (!s.initialized) return;
    // The advert, consent screen and posted callbacks are finished while `initialized` is still
    // true. Their code calls S(), which would otherwise set the library up again in the middle of
    // the shutdown.
    s.overlay.Abort();
    if (s.consentOpen) CloseGdprSettings();
    if (s.cohortMenuOpen) CloseCohortDebugMenu();
    // Callbacks still waiting are delivered, so each one still runs once.
    while (!s.posted.empty()) {
        // Taken out of the state before running, since a callback may post another and growing the
        // vector would break the loop over it. The outer loop then picks up the new ones, as no
        // later Update will deliver them.
        auto batch = std::move(s.posted);
        s.posted.clear();
        for (auto& cb : batch) cb();
    }
    if (s.crossPromoShown) s.View().HideCrossPromo();
    // Detaches the overlay from the view before the view pointer is dropped and the headless view
    // is replaced.
    s.overlay.SetView(nullptr);
    s.initialized = false;
    // A named default (not `= {}`): g++ 12 misreads the temporary's strings as uninitialised.
    PellmarkSettings defaults;
    s.settings = std::move(defaults);
    s.dataDir.clear();
    s.view = nullptr;
    s.headlessView = {};
    s.overlay = AdOverlay{};
    s.analytics.reset();
    s.now = 0.0;
    s.rewardedReadyAt = 0.0;
    s.lastRewardedEnd = kLongAgo;
    s.lastInterstitialEnd = kLongAgo;
    s.gamesSinceInterstitial = 0;
    s.lossesInARow = 0;
    s.bannerShown = false;
    s.crossPromoShown = false;
    s.crossPromoGame.clear();
    s.consentOpen = false;
    s.consentClosed = nullptr;
    s.cohortMenuOpen = false;
    // Numbering restarts with the next session, whose first event is 1 again.
    s.sequence = 0;
}

bool Pellmark::IsInitialized() { return Raw().initialized; }

void Pellmark::SetView(PellmarkView* view) {
    State& s = S();
    s.view = view;
    s.overlay.SetView(&s.View());
}

void Pellmark::Update(float realDeltaSeconds) {
    State& s = S();
    // Zero, negative and non-finite steps leave the clock alone. One infinite step would make
    // `now` infinite for good, and one NaN would make its comparisons false.
    if (realDeltaSeconds > 0.0f && std::isfinite(realDeltaSeconds)) s.now += realDeltaSeconds;
    // Callbacks posted by these ones wait for the next Update.
    if (!s.posted.empty()) {
        auto batch = std::move(s.posted);
        s.posted.clear();
        for (auto& cb : batch) cb();
    }
    // Reads Raw() afresh because a callback above may have called Shutdown; S() here would set the
    // library up again at once.
    if (Raw().initialized) Raw().overlay.Update(realDeltaSeconds);
}

bool Pellmark::IsRewardedVideoAvailable() {
    State& s = S();
    return s.settings.rewardedVideo.available && !s.overlay.running() && s.now >= s.rewardedReadyAt;
}

// An empty callback is replaced by one that does nothing, so both the refused path and the
// completion can call it unchecked.
void Pellmark::ShowRewardedVideo(std::function<void(bool)> onComplete, std::string_view placement) {
    State& s = S();
    if (!onComplete) onComplete = [](bool) {};
    // Copied because the completion runs after this call has returned, when the text behind the
    // string_view may be gone.
    const std::string where(placement);
    if (!IsRewardedVideoAvailable()) {
        RecordSdk("pellmark:rewarded:unavailable", {{"placement", where}});
        onComplete(false);
        return;
    }
    RecordSdk("pellmark:rewarded:shown", {{"placement", where}});
    s.overlay.Start(OverlayKind::RewardedVideo, where, s.settings.rewardedVideo.durationSeconds, 0.0f,
                    [where, done = std::move(onComplete)](bool watched) {
                        // The end time and reload are stamped before the caller's callback, so it
                        // sees the new state if it asks for another video. Ending at 40 with a
                        // reload of 5 makes the next one ready at 45. An advert closed early also
                        // starts the reload.
                        State& st = S();
                        st.lastRewardedEnd = st.now;
                        st.rewardedReadyAt = st.now + st.settings.rewardedVideo.reloadSeconds;
                        RecordSdk("pellmark:rewarded:completed", {{"placement", where}, {"rewarded", watched}});
                        done(watched);
                    });
}

void Pellmark::ShowInterstitial(std::function<void()> onComplete, bool ignoreConditions,
                                std::optional<std::string> interstitialType) {
    State& s = S();
    if (!onComplete) onComplete = [] {};
    const std::string type = interstitialType.value_or("");
    // Refusal still completes the caller inside this call, after recording the reason, so game
    // flow waiting on onComplete goes on without an advert.
    if (const std::string refusal = InterstitialRefusal(s, ignoreConditions); !refusal.empty()) {
        RecordSdk("pellmark:interstitial:skipped", {{"reason", refusal}});
        onComplete();
        return;
    }
    RecordSdk("pellmark:interstitial:shown", {{"interstitial_type", type}});
    const auto& o = s.settings.interstitial;
    s.overlay.Start(OverlayKind::Interstitial, type, o.durationSeconds, o.closableAfterSeconds,
                    [done = std::move(onComplete)](bool watched) {
                        State& st = S();
                        // Shows forced with ignoreConditions end here too, so they restart the
                        // interval and the count of games for the paced ones.
                        st.lastInterstitialEnd = st.now;
                        st.gamesSinceInterstitial = 0;
                        RecordSdk("pellmark:interstitial:closed", {{"watched", watched}});
                        done();
                    });
}

void Pellmark::ShowBanner(std::function<void()> onBannerDisplayed) {
    State& s = S();
    if (!s.settings.banner.enabled) return;
    // Later calls draw and record nothing, yet each one's callback is still posted below.
    if (!s.bannerShown) {
        s.bannerShown = true;
        s.View().ShowBanner({s.settings.banner.heightPixels, s.settings.banner.text});
        RecordSdk("pellmark:banner:shown");
    }
    Post(std::move(onBannerDisplayed));
}

bool Pellmark::IsBannerShown() { return S().bannerShown; }
bool Pellmark::IsShowingOverlay() { return S().overlay.running(); }

std::optional<OverlayState> Pellmark::CurrentOverlay() {
    State& s = S();
    if (!s.overlay.running()) return std::nullopt;
    return s.overlay.state();
}

void Pellmark::ShowCrossPromo(std::function<void()> onSuccess, std::function<void()> onFailure) {
    State& s = S();
    const auto& games = s.settings.crossPromo.games;
    if (!s.settings.crossPromo.enabled || games.empty()) {
        Post(std::move(onFailure));
        return;
    }
    // While a tile is up, another call keeps the same game and records nothing, but still posts
    // onSuccess.
    if (!s.crossPromoShown) {
        // A different game each time the tile comes up, remembered across runs.
        const int next = PlayerPrefs::GetInt(CROSS_PROMO_NEXT_KEY, 0);
        // A negative stored value counts as 0, and the remainder keeps the index in range if the
        // list has become shorter. With 3 games, a stored 2 shows the last one and stores 0; a
        // stored 5 also gives index 2.
        const size_t index = static_cast<size_t>(next < 0 ? 0 : next) % games.size();
        PlayerPrefs::SetInt(CROSS_PROMO_NEXT_KEY, static_cast<int>((index + 1) % games.size()));
        s.crossPromoShown = true;
        s.crossPromoGame = games[index].id;
        s.View().ShowCrossPromo(games[index]);
        RecordSdk("pellmark:crosspromo:shown", {{"game", games[index].id}});
    }
    Post(std::move(onSuccess));
}

void Pellmark::HideCrossPromo() {
    State& s = S();
    if (!s.crossPromoShown) return;
    s.crossPromoShown = false;
    s.View().HideCrossPromo();
}

void Pellmark::ClickCrossPromo() {
    State& s = S();
    if (!s.crossPromoShown) return;
    // The click is only recorded; the tile stays up.
    RecordSdk("pellmark:crosspromo:click", {{"game", s.crossPromoGame}});
}

void Pellmark::TrackCustomEvent(std::string_view eventName, std::optional<Properties> properties,
                                std::optional<std::string> type, std::optional<std::vector<std::string>> providers,
                                std::optional<Properties> contextProperties) {
    if (eventName.empty()) {
        Log::Warning("Pellmark: an analytics event without a name was dropped");
        return;
    }
    std::optional<nlohmann::json> props;
    if (properties) props = ToJson(*properties);
    std::optional<nlohmann::json> context;
    if (contextProperties) context = ToJson(*contextProperties);
    Record(eventName, std::move(props), std::move(type), std::move(providers), std::move(context));
}

void Pellmark::OnGameStarted() { RecordSdk("pellmark:game_started"); }

void Pellmark::OnGameFinished(bool levelComplete, float score, std::optional<Properties> properties,
                              std::optional<Properties> contextProperties) {
    State& s = S();
    // The counters move before the event is recorded, so a listener that asks for an interstitial
    // is judged with this game included.
    ++s.gamesSinceInterstitial;
    s.lossesInARow = levelComplete ? 0 : s.lossesInARow + 1;
    if (levelComplete) {
        const int completed = PlayerPrefs::GetInt(LEVELS_COMPLETED_KEY, 0);
        // Stops at INT_MAX, because adding 1 to it would overflow a signed int, which is
        // undefined.
        if (completed < INT_MAX) PlayerPrefs::SetInt(LEVELS_COMPLETED_KEY, completed + 1);
    }
    nlohmann::json p{{"level_complete", levelComplete}, {"score", score}};
    // The caller's properties go in last, so one named "score" or "level_complete" replaces the
    // built-in value.
    if (properties)
        for (const auto& [k, v] : *properties) p[k] = v;
    std::optional<nlohmann::json> context;
    if (contextProperties) context = ToJson(*contextProperties);
    Record("pellmark:game_finished", std::move(p), std::string("pellmark"), std::nullopt, std::move(context));
}

void Pellmark::RequestGdprApplicability(std::function<void(bool)> callback) {
    if (!callback) return;
    // Reads the setting when the callback is delivered, not when it was requested.
    Post([cb = std::move(callback)] { cb(S().settings.consent.applies); });
}

// The default from the settings counts only while the key is absent; once stored, 1 means granted
// and any other number means refused.
bool Pellmark::GetConsent(ConsentPurpose purpose) {
    State& s = S();
    if (purpose == ConsentPurpose::Analytics)
        return PlayerPrefs::GetInt(CONSENT_ANALYTICS_KEY, s.settings.consent.defaultAnalytics ? 1 : 0) == 1;
    return PlayerPrefs::GetInt(CONSENT_ADS_KEY, s.settings.consent.defaultPersonalisedAds ? 1 : 0) == 1;
}

void Pellmark::ShowGDPRSettings(std::function<void()> onSettingsClosed) {
    State& s = S();
    if (s.consentOpen) {
        // Already open: this request closes with it, and so does the earlier one.
        auto earlier = std::move(s.consentClosed);
        // Wraps the earlier callback in the new one, so three requests close in the order they
        // were made.
        s.consentClosed = [earlier = std::move(earlier), later = std::move(onSettingsClosed)] {
            if (earlier) earlier();
            if (later) later();
        };
        return;
    }
    s.consentOpen = true;
    s.consentClosed = std::move(onSettingsClosed);
    s.View().ShowConsent({GetConsent(ConsentPurpose::Analytics), GetConsent(ConsentPurpose::PersonalisedAds)});
}

// Stores the choice at once, without waiting for the screen to close, and redraws the screen if it
// is open.
void Pellmark::SetConsent(ConsentPurpose purpose, bool granted) {
    State& s = S();
    PlayerPrefs::SetInt(purpose == ConsentPurpose::Analytics ? CONSENT_ANALYTICS_KEY : CONSENT_ADS_KEY, granted ? 1 : 0);
    if (s.consentOpen)
        s.View().UpdateConsent({GetConsent(ConsentPurpose::Analytics), GetConsent(ConsentPurpose::PersonalisedAds)});
}

bool Pellmark::IsShowingGdprSettings() { return S().consentOpen; }

void Pellmark::CloseGdprSettings() {
    State& s = S();
    if (!s.consentOpen) return;
    // The flag and callback are cleared before anything else runs, so the callback may open the
    // screen again, and a second close from inside it does nothing.
    s.consentOpen = false;
    auto closed = std::move(s.consentClosed);
    s.consentClosed = nullptr;
    s.View().HideConsent();
    // Goes through the consent check itself: if the player has just refused analytics, this event
    // is raised to listeners but not written.
    RecordSdk("pellmark:consent", {{"analytics", GetConsent(ConsentPurpose::Analytics)},
                                   {"personalised_ads", GetConsent(ConsentPurpose::PersonalisedAds)}});
    if (closed) closed();
}

std::string Pellmark::GetPlayerCohort() { return PlayerPrefs::GetString(COHORT_KEY, ""); }

void Pellmark::SetPlayerCohort(std::string_view cohort) {
    State& s = S();
    if (cohort.empty()) {
        // Having no cohort is stored as a missing key, which GetPlayerCohort reads back as an
        // empty string.
        PlayerPrefs::DeleteKey(COHORT_KEY);
        return;
    }
    bool known = false;
    for (const auto& c : s.settings.cohorts) known = known || c == cohort;
    if (!known) Log::Warning("Pellmark: \"{}\" is not one of the cohorts in the settings; kept as given", cohort);
    PlayerPrefs::SetString(COHORT_KEY, cohort);
}

void Pellmark::ShowCohortDebugMenu() {
    State& s = S();
    CohortMenuState menu;
    // The empty entry at the top lets the tester choose no cohort.
    menu.cohorts.push_back("");
    for (const auto& c : s.settings.cohorts) menu.cohorts.push_back(c);
    menu.current = GetPlayerCohort();
    s.cohortMenuOpen = true;
    s.View().ShowCohortMenu(menu);
}

void Pellmark::SelectCohort(std::string_view cohort) {
    State& s = S();
    if (!s.cohortMenuOpen) return;
    // Stored before the event is recorded, so the line's own "cohort" member already carries the
    // new choice.
    SetPlayerCohort(cohort);
    RecordSdk("pellmark:cohort", {{"cohort", std::string(cohort)}});
    ShowCohortDebugMenu();  // redrawn with the new choice marked
}

bool Pellmark::IsShowingCohortDebugMenu() { return S().cohortMenuOpen; }

void Pellmark::CloseCohortDebugMenu() {
    State& s = S();
    if (!s.cohortMenuOpen) return;
    s.cohortMenuOpen = false;
    s.View().HideCohortMenu();
}

// A press the overlay does not take, such as on an interstitial not yet closable, changes nothing,
// and the result is not passed on.
void Pellmark::CloseOverlay() { S().overlay.Close(); }

}  // namespace engine::publisher
