/*
 * Drives tweens by handing each running one its next position through Goto. Killing only sets a
 * flag, and entries leave the list in the sweep that ends Update, so indices hold while callbacks
 * run. Managers stack through previous_, and the newest is current.
 */
#include "engine/animation/TweenManager.h"

#include <algorithm>

#include "engine/animation/TweenCore.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
TweenManager* g_current = nullptr;
}

TweenManager::TweenManager() : previous_(g_current) { g_current = this; }

TweenManager::~TweenManager() {
    // A completed tween keeps that state and is not marked killed; handles that outlive the
    // manager then read as inactive.
    for (auto& t : tweens_) t->killed = t->killed || t->active();
    if (g_current == this) g_current = previous_;
}

TweenManager* TweenManager::Current() { return g_current; }

float TweenManager::CurrentDurationScale() { return g_current ? g_current->durationScale : 1.0f; }

void TweenManager::Add(std::shared_ptr<detail::TweenCore> tween) {
    if (tween) tweens_.push_back(std::move(tween));
}

void TweenManager::Animate(float deltaTime) { Update(deltaTime, Time::unscaledDeltaTime); }

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    // By index over the tweens there at the start: callbacks may make new
    // tweens (they start with the next step) or kill any tween (it is skipped).
    const size_t count = tweens_.size();
    // The inverse, because the scale is a share of time: 0.5 gives speed 2, so 0.3 seconds pass in
    // 0.15. Zero or less means normal speed.
    const float speed = durationScale > 0.0f ? 1.0f / durationScale : 1.0f;
    for (size_t i = 0; i < count; ++i) {
        // A copy, not a reference: a callback that adds a tween can reallocate the vector.
        std::shared_ptr<detail::TweenCore> t = tweens_[i];
        if (!t->active() || t->nested || t->paused) continue;
        // Checked before Goto, so the setter doesn't run on a destroyed object.
        if (!t->linkAlive()) {
            t->killed = true;
            continue;
        }
        t->Goto(t->position + (t->realtime ? unscaledDeltaTime : deltaTime) * speed);
    }
    std::erase_if(tweens_, [](const auto& t) { return !t->active() || t->nested; });
}

int TweenManager::KillTweensOf(const Object* target, bool complete) {
    if (!target) return 0;
    int killed = 0;
    // By index: completing one may make others.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        std::shared_ptr<detail::TweenCore> t = tweens_[i];
        if (!t->active() || t->nested || !t->linked || t->link.get() != target) continue;
        if (complete) t->Finish();
        t->killed = t->killed || t->active();
        ++killed;
    }
    return killed;
}

void TweenManager::KillAll(bool complete) {
    // The size is read anew each round, so tweens made by completion callbacks are killed too.
    for (size_t i = 0; i < tweens_.size(); ++i) {
        std::shared_ptr<detail::TweenCore> t = tweens_[i];
        if (!t->active() || t->nested) continue;
        if (complete) t->Finish();
        t->killed = t->killed || t->active();
    }
}

size_t TweenManager::activeCount() const {
    return static_cast<size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->active() && !t->nested; }));
}

}  // namespace engine
