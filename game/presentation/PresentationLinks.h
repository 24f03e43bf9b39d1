#pragma once

namespace Korvane::Zintaro {

// Fills the match's outlets to the presentation (MatchLinks): the
// characters' animation states, the camera's target, final throw and shake,
// and the bots' flags. Called when the main scene is assembled.
class PresentationLinks {
public:
    static void Install();
};

}  // namespace Korvane::Zintaro
