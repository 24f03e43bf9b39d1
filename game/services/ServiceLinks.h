#pragma once

namespace Korvane::Zintaro {

// Fills the match's outlets to the device and publisher services (MatchLinks):
// haptics initialisation, haptic ticks and the player's cohort; and records
// what the services do in the event log: "haptic" {ms, amplitude} for every
// pulse, "analytics" {line} for every analytics event, "notification"
// {title, text} for every reminder shown and "language" {code} for every
// change of language. Called when the main scene is assembled; calling it
// again changes nothing.
class ServiceLinks {
public:
    static void Install();
};

}  // namespace Korvane::Zintaro
