#pragma once
// Stand-ins for the subsystems the match reaches through its links, recording
// what the match asks of them, and the scene component that hands them over.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/match/MatchLinks.h"
#include "support/Recorder.h"

namespace zintaro::test {

class FakeMatchLinks : public Korvane::Zintaro::HapticFeedback,
                       public Korvane::Zintaro::AchievementReporter,
                       public Korvane::Zintaro::PlayerCohortSource {
public:
    int hapticsInitialized = 0;
    std::vector<Korvane::Zintaro::VibrationIntensity> pulses;
    Recorder reports;                   // "<achievement type> <amount>"
    std::optional<std::string> cohort;  // what the player's cohort reads as

    void Initialize() override { ++hapticsInitialized; }
    void Vibrate(Korvane::Zintaro::VibrationIntensity intensity) override { pulses.push_back(intensity); }
    void ReportAchievementProgress(Korvane::Zintaro::AchievementType type, int value) override {
        reports.Add(std::string(Korvane::Zintaro::ToString(type)) + " " + std::to_string(value));
    }
    std::optional<std::string> PlayerCohort() const override { return cohort; }

    // Adds the match links to `host`, handed these stand-ins. The links are
    // registered when woken: at once outside a construction scope, else when
    // the scope ends. The stand-ins must outlive the links.
    Korvane::Zintaro::MatchLinks* AddTo(engine::GameObject& host) {
        auto* links = host.AddComponent<Korvane::Zintaro::MatchLinks>();
        links->haptics.Reset(this);
        links->achievements.Reset(this);
        links->cohort.Reset(this);
        return links;
    }
};

}  // namespace zintaro::test
