#pragma once
#include <array>
#include <optional>
#include <string_view>

namespace Korvane::Zintaro {

// The moments of the game that the sound design binds a sound to. Those of a
// ball and a competitor carry whose they are (the human's or a bot's) and a
// magnitude: a launch or an impact speed in units per second.
enum class SoundMoment {
    Throw,            // a ball launched; magnitude: its speed
    Swish,            // a score that touched neither rim nor obstacle
    RimHit,           // magnitude: impact speed
    BoardHit,         // the board or any other fixed part of the scene; magnitude: impact speed
    Bounce,           // a ball on the ground; magnitude: impact speed
    Score,            // a throw's result is a score
    Miss,             // a throw's result is a miss
    Fever,            // a competitor's scoring run reaches fever
    SlotReached,      // a competitor's walk ends on its next slot
    MatchWon,         // the human won the match
    MatchLost,        // a bot won the match
    GemCounted,       // flying gems reached a gem counter
    ChestOpened,      // a chest of the chest room opens
    BoxOpened,        // the mystery box opens
    ItemUnlocked,     // an item entered the inventory
    LeagueCompleted,  // the win screen celebrates a completed league
    WorldCompleted,   // the world bar ends on a completed world
};

inline constexpr std::array<std::pair<std::string_view, SoundMoment>, 17> SOUND_MOMENTS{{
    {"throw", SoundMoment::Throw},
    {"swish", SoundMoment::Swish},
    {"rimHit", SoundMoment::RimHit},
    {"boardHit", SoundMoment::BoardHit},
    {"bounce", SoundMoment::Bounce},
    {"score", SoundMoment::Score},
    {"miss", SoundMoment::Miss},
    {"fever", SoundMoment::Fever},
    {"slotReached", SoundMoment::SlotReached},
    {"matchWon", SoundMoment::MatchWon},
    {"matchLost", SoundMoment::MatchLost},
    {"gemCounted", SoundMoment::GemCounted},
    {"chestOpened", SoundMoment::ChestOpened},
    {"boxOpened", SoundMoment::BoxOpened},
    {"itemUnlocked", SoundMoment::ItemUnlocked},
    {"leagueCompleted", SoundMoment::LeagueCompleted},
    {"worldCompleted", SoundMoment::WorldCompleted},
}};

constexpr std::string_view SoundMomentName(SoundMoment moment) {
    for (const auto& [name, m] : SOUND_MOMENTS)
        if (m == moment) return name;
    return "?";
}

// The moments that belong to one competitor (a binding may pick the human's or the bots').
constexpr bool IsCompetitorMoment(SoundMoment moment) {
    return moment <= SoundMoment::SlotReached;
}

// Whose moment a binding answers to.
enum class SoundOwner { Anyone, User, Bot };

}  // namespace Korvane::Zintaro
