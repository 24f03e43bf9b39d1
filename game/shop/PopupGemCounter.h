#pragma once
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace Korvane::Zintaro {

class PopupGemCounter;

// The volume the flying gems hit: a plain object kept over the counter's place
// on the screen, passing the hits on to its counter.
class GemCounterCollider : public engine::Behaviour {
public:
    engine::Ref<PopupGemCounter> counter;
    void OnParticleCollision(engine::GameObject* system) override;
};

// Draws the counter's flying gems over the interface, one gem icon a particle.
class GemFlightGraphic : public engine::Graphic {
public:
    engine::Ref<PopupGemCounter> counter;
    engine::Sprite gem;
    void Draw(engine::UiDrawList& list, float alpha) override;
};

// A gem display that pays every gem reward: the reward is credited to the
// stored balance at once, then a burst of gems flies from where it was won into
// the counter, which counts up by one for each gem that arrives and settles on
// the stored balance once every burst has ended.
//
// The count always runs from the number on the label towards the stored
// balance: between bursts the counter follows every change of the balance, and
// a reward starts counting from the balance it found, even when a screen that
// shares the label wrote the new balance on it first.
//
// The bursts fly in screen space: positions are screen pixels (origin
// bottom-left, z 0) and the template's speeds, sizes and pull are reference
// units of the counter's canvas, scaled to the screen when a burst is made.
class PopupGemCounter : public engine::Behaviour {
public:
    static constexpr const char* COUNT_TRIGGER = "Count";
    // The effect every gem counter flies its rewards with.
    static constexpr const char* BURST_EFFECT = "GemBurst";
    static constexpr float COLLIDER_RADIUS = 70.0f;  // reference units around the counter's centre
    // Raised as flying gems reach a counter, with how many arrived.
    static inline engine::Event<int> onGemsCounted;

    engine::Ref<engine::Text> text;
    engine::Prefab<engine::ParticleSystem> gemsAwardParticle;
    int cachedGems = 0;
    engine::Ref<engine::GameObject> collider;
    engine::Ref<engine::Animator> animator;
    std::vector<engine::Ref<engine::ParticleSystem>> gemAddingParticleSystems;

    // Credits `amount` gems and sends them flying from `position` (screen pixels).
    void GemsRewarded(const engine::Vector3& position, int amount);
    void UpdateCounter(int amount);
    // Called for the counter's collider: the gems of `system` that arrived this step.
    void OnParticleCollision(engine::GameObject* system) override;

    // The screen point of a UI element's centre, where its gems start.
    static engine::Vector3 ScreenPointOf(const engine::Transform* uiElement);
    // The counter's own centre on the screen.
    engine::Vector3 ScreenPoint() const { return ScreenPointOf(transform()); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnGemAmountChanged(int balance);
    void PlaceCollider();
    float ScreenScale() const;
    void DestroyBursts();
    engine::Ref<GemFlightGraphic> _flights;
    bool _subscribed = false;
    bool _crediting = false;
};

}  // namespace Korvane::Zintaro
