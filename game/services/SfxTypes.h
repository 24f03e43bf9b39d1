#pragma once

namespace Korvane::Zintaro {

// The keys of the sound manager's registries. A player answers to the value of
// its type field; the sound designer data names them by these names.
enum class SfxSingleType {
    RimHit = 0,
    Swish = 1,
    ButtonClick = 2,
    GemTick = 3,
    Whoosh = 4,
    WinJingle = 5,
    BoardHit = 6,
    WhooshHard = 7,
    Score = 8,
    Miss = 9,
    Fever = 10,
    SlotStep = 11,
    LoseJingle = 12,
    ChestOpen = 13,
    BoxOpen = 14,
    ItemUnlock = 15,
    LeagueDone = 16,
    WorldDone = 17,
    ButtonBack = 18,
};

enum class SfxSequenceType {
    Bounce = 0,
};

enum class SfxAmbientType {
    Crowd = 0,
};

enum class SfxRandomType {
    Cheer = 0,
};

enum class SfxMusicType {
    MainTheme = 0,
};

}  // namespace Korvane::Zintaro
