#pragma once
#include <functional>
#include <string>

#include "engine/publisher/PellmarkView.h"

namespace engine::publisher {

// One full-screen advert: a countdown on real time, a close button, and one
// end. It ends when the countdown runs out (watched to the end) or when the
// close button is pressed while it takes presses (closed early); either way
// `done` runs exactly once, after the overlay has been hidden, so it may start
// the next advert.
class AdOverlay {
public:
    using Done = std::function<void(bool watchedToEnd)>;

    // False (and `done` is not kept) when an overlay is already running.
    // `closableAfterSeconds` 0 offers the close button from the start.
    bool Start(OverlayKind kind, std::string placement, float durationSeconds, float closableAfterSeconds, Done done);
    // Moves the countdown on by `realDeltaSeconds`.
    void Update(float realDeltaSeconds);
    // The close button. False when it takes no press now (nothing runs, or an
    // interstitial not yet closable).
    bool Close();
    // Ends a running overlay as closed early whatever the close button says
    // (the game is quitting).
    void Abort();

    bool running() const { return static_cast<bool>(_done); }
    const OverlayState& state() const { return _state; }
    // Shows a running overlay on the new view too; null draws nothing.
    void SetView(PellmarkView* view);

private:
    void Refresh();
    void Finish(bool watchedToEnd);

    PellmarkView* _view = nullptr;
    OverlayState _state;
    float _elapsed = 0.0f;
    float _closableAfter = 0.0f;
    Done _done;
};

}  // namespace engine::publisher
