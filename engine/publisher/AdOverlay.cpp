/*
 * Runs one advert at a time, with the stored _done callback doubling as the running flag. Start
 * fills the state and shows it, Update adds real time until none remains, and every end goes
 * through Finish. Refresh derives the remaining time and the close flags from _elapsed, so it
 * follows each change to that.
 */
#include "engine/publisher/AdOverlay.h"

#include <algorithm>
#include <cmath>

namespace engine::publisher {

int OverlayState::SecondsShown() const {
    // A small tolerance so that 4.99999 after float steps still reads 5.
    return remainingSeconds <= 0.0f ? 0 : static_cast<int>(std::ceil(remainingSeconds - 1e-4f));
}

bool AdOverlay::Start(OverlayKind kind, std::string placement, float durationSeconds, float closableAfterSeconds,
                      Done done) {
    if (running() || !done) return false;
    _state = OverlayState{};
    _state.kind = kind;
    _state.placement = std::move(placement);
    _state.durationSeconds = std::max(durationSeconds, 0.0f);
    // Capped at the duration, so a delay of 30 on a 15 second advert becomes 15.
    _closableAfter = std::clamp(closableAfterSeconds, 0.0f, _state.durationSeconds);
    _elapsed = 0.0f;
    _done = std::move(done);
    Refresh();
    if (_view) _view->ShowOverlay(_state);
    return true;
}

void AdOverlay::Refresh() {
    _state.remainingSeconds = std::max(0.0f, _state.durationSeconds - _elapsed);
    _state.closeEnabled = _elapsed >= _closableAfter;
    _state.closeForfeitsReward = _state.kind == OverlayKind::RewardedVideo && _state.remainingSeconds > 0.0f;
}

void AdOverlay::Update(float realDeltaSeconds) {
    if (!running()) return;
    if (std::isfinite(realDeltaSeconds) && realDeltaSeconds > 0.0f) _elapsed += realDeltaSeconds;
    Refresh();
    if (_state.remainingSeconds <= 0.0f) {
        Finish(true);
        return;
    }
    if (_view) _view->UpdateOverlay(_state);
}

bool AdOverlay::Close() {
    if (!running() || !_state.closeEnabled) return false;
    Finish(false);
    return true;
}

void AdOverlay::Abort() {
    if (running()) Finish(false);
}

void AdOverlay::SetView(PellmarkView* view) {
    if (view == _view) return;
    if (_view && running()) _view->HideOverlay();
    _view = view;
    if (_view && running()) _view->ShowOverlay(_state);
}

void AdOverlay::Finish(bool watchedToEnd) {
    // The callback leaves _done before anything else runs, so running() is already false when done
    // is called and a Start from inside it is accepted.
    Done done = std::move(_done);
    _done = nullptr;
    if (_view) _view->HideOverlay();
    done(watchedToEnd);
}

}  // namespace engine::publisher
