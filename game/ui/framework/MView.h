#pragma once
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/TweenManager.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

namespace MUI {

// An animated piece of a panel: plays "Show" or "Hide" on layer 0 and is in
// transition until the clip's end calls OnTransitionDone.
class MTransition : public engine::Behaviour {
public:
    bool isInTransition = false;

    void Awake() override;
    virtual void Show();
    virtual void Hide();
    void OnTransitionDone() { isInTransition = false; }

private:
    void Play(const char* state);
    engine::Animator* _animator = nullptr;
};

// A full screen of the interface.
class MBaseView : public engine::Behaviour {
public:
    bool isInTransition = false;
    virtual void Show() = 0;
    virtual void OnShowed() = 0;
    virtual void Hide() = 0;
    virtual void OnHided() = 0;
    virtual void HideImmediately() = 0;
};

// A panel of the panel set T. Shows by activating and fading in, then playing
// its transitions one after another; hides by playing them, then fading out.
// Fades run on real time, so they play while the game's clock is stopped.
template <class T>
class MView : public MBaseView {
public:
    float fadeinTime = 0.15f;
    float fadeOutTime = 0.05f;
    std::vector<MTransition*> additionalTransitions;

    virtual T Type() const = 0;

    void Awake() override { _canvasGroup = GetComponent<engine::CanvasGroup>(); }

    void Show() override {
        gameObject()->SetActive(true);
        isInTransition = true;
        StartCoroutine(ShowOverTime());
    }

    void OnShowed() override {}

    void Hide() override {
        isInTransition = true;
        StartCoroutine(HideOverTime());
    }

    void OnHided() override {
        gameObject()->SetActive(false);
        isInTransition = false;
    }

    void HideImmediately() override {
        if (!_canvasGroup) _canvasGroup = GetComponent<engine::CanvasGroup>();
        if (_canvasGroup) {
            _canvasGroup->alpha = 0.0f;
            _canvasGroup->interactable = false;
        }
        isInTransition = false;
        StopAllCoroutines();
        gameObject()->SetActive(false);
    }

    engine::CanvasGroup* canvasGroup() const { return _canvasGroup; }

protected:
    engine::Routine ShowOverTime() {
        co_await ShowAnimation();
        OnShowed();
        isInTransition = false;
    }

    engine::Routine ShowAnimation() {
        co_await Fade(1.0f, fadeinTime);
        if (_canvasGroup) _canvasGroup->interactable = true;
        for (MTransition* t : additionalTransitions) {
            if (!t) continue;
            engine::Ref<MTransition> ref(t);
            t->Show();
            while (ref && ref->isInTransition) co_await engine::NextFrame();
        }
    }

    engine::Routine HideOverTime() {
        co_await HideAnimation();
        OnHided();
    }

    engine::Routine HideAnimation() {
        if (_canvasGroup) _canvasGroup->interactable = false;
        for (MTransition* t : additionalTransitions) {
            if (!t) continue;
            engine::Ref<MTransition> ref(t);
            t->Hide();
            while (ref && ref->isInTransition) co_await engine::NextFrame();
        }
        co_await Fade(0.0f, fadeOutTime);
        if (_canvasGroup) _canvasGroup->interactable = false;
    }

private:
    // Moves the group's alpha from where it is to `target` over `seconds` of
    // real time, shortened as the tweens are.
    engine::Routine Fade(float target, float seconds) {
        seconds *= engine::TweenManager::CurrentDurationScale();
        const double startTime = engine::Time::realtimeSinceStartup();
        const float startAlpha = _canvasGroup ? _canvasGroup->alpha : 0.0f;
        while (engine::Time::realtimeSinceStartup() < startTime + seconds) {
            const float k = engine::Mathf::Clamp01(
                static_cast<float>((engine::Time::realtimeSinceStartup() - startTime) / seconds));
            if (_canvasGroup) _canvasGroup->alpha = startAlpha + (target - startAlpha) * k;
            co_await engine::NextFrame();
        }
        if (_canvasGroup) _canvasGroup->alpha = target;
    }

    engine::CanvasGroup* _canvasGroup = nullptr;
};

}  // namespace MUI
