/*
 * Gives the match its haptics and player cohort by forwarding to static services, and copies what
 * those services report into the event log. Initialize loads the stored vibration and comfort
 * settings; ticks asked for before that are dropped. Install hooks free functions to the service
 * events, so the logging does not depend on an instance of the class.
 */
#include "game/services/ServiceLinks.h"

#include "engine/automation/EventLog.h"
#include "engine/platform/Localization.h"
#include "engine/platform/Notifications.h"
#include "engine/platform/Vibrator.h"
#include "engine/publisher/Pellmark.h"
#include "game/services/ComfortSettings.h"
#include "game/services/CrossPlatformVibration.h"

namespace Korvane::Zintaro {

namespace {

void RecordPulse(int ms, int amplitude) { engine::EventLog::Record("haptic", {{"ms", ms}, {"amplitude", amplitude}}); }

// The event log keeps what the game reported, not the wall-clock stamps of the
// analytics file, so that a scripted run logs the same events every time.
void RecordAnalytics(const nlohmann::json& line) {
    // The stamps are erased from a copy, which leaves the event's own line intact for other
    // listeners.
    nlohmann::json fields = line;
    // Erasing by key throws on JSON that is not an object, hence the test; a key that is absent is
    // simply skipped.
    if (fields.is_object())
        for (const char* stamp : {"ts", "session", "seq"}) fields.erase(stamp);
    engine::EventLog::Record("analytics", {{"line", fields}});
}

void RecordNotification(const engine::ScheduledNotification& n) {
    engine::EventLog::Record("notification", {{"title", n.title}, {"text", n.text}});
}

void RecordLanguage(const std::string& code) { engine::EventLog::Record("language", {{"code", code}}); }

template <class E, class F>
void SubscribeOnce(E& event, F* handler) {
    // Removing the handler first keeps it subscribed once however often Install runs; otherwise a
    // second call would log each event twice.
    event.Unsubscribe(handler);
    event.Subscribe(handler);
}

}  // namespace

void ServiceLinks::Initialize() {
    CrossPlatformVibration::Initialize();
    ComfortSettings::Initialize();
}

void ServiceLinks::Vibrate(VibrationIntensity intensity) { CrossPlatformVibration::SingleVibration(intensity); }

std::optional<std::string> ServiceLinks::PlayerCohort() const { return engine::publisher::Pellmark::GetPlayerCohort(); }

void ServiceLinks::Install() {
    SubscribeOnce(engine::Vibrator::onPulse, &RecordPulse);
    SubscribeOnce(engine::publisher::Pellmark::onAnalyticsEvent, &RecordAnalytics);
    SubscribeOnce(engine::Notifications::onShown, &RecordNotification);
    SubscribeOnce(engine::Localization::onLanguageChanged, &RecordLanguage);
}

}  // namespace Korvane::Zintaro
