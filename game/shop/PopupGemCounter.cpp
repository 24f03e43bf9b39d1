/*
 * Shows the gem balance and pays rewards into it while gems fly across the screen to the counter.
 * GemsRewarded stores the new balance first and then starts a particle burst aimed at a separate
 * collider object. Hits on that object come back through OnParticleCollision and raise the shown
 * number, while a graphic on the same canvas draws the particles. Update removes finished bursts
 * and, after the last one, sets the number to the stored balance. The list of live bursts is
 * shared by all these steps and decides whether outside balance changes may touch the label.
 */
#include "game/shop/PopupGemCounter.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/VectorArt.h"
#include "game/progression/DataProvider.h"
#include "game/services/CrossPlatformVibration.h"

namespace Korvane::Zintaro {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

void GemCounterCollider::OnParticleCollision(GameObject* system) {
    if (counter) counter->OnParticleCollision(system);
}

void GemFlightGraphic::Draw(engine::UiDrawList& list, float alpha) {
    if (!counter || !gem.texture) return;
    // The texture corners are listed in the same order as the quad corners below, so the icon is
    // neither turned nor mirrored.
    const Vector2 uvs[4] = {{gem.uvMin.x, gem.uvMin.y}, {gem.uvMax.x, gem.uvMin.y}, {gem.uvMax.x, gem.uvMax.y},
                            {gem.uvMin.x, gem.uvMax.y}};
    for (const auto& system : counter->gemAddingParticleSystems) {
        if (!system) continue;
        for (const engine::Particle& p : system->particles()) {
            // A particle's size is its full width: a size of 40 reaches 20 pixels from the centre
            // on each side.
            const float h = p.size * 0.5f;
            const Vector2 c(p.position.x, p.position.y);
            const Vector2 corners[4] = {c + Vector2(-h, -h), c + Vector2(h, -h), c + Vector2(h, h), c + Vector2(-h, h)};
            engine::Color colour = p.color;
            // The particle's own fade, the alpha passed in and this graphic's alpha are
            // multiplied, so any of them at zero hides the gem.
            colour.a *= alpha * color.a;
            list.AddQuad(gem.texture, corners, uvs, colour);
        }
    }
}

Vector3 PopupGemCounter::ScreenPointOf(const engine::Transform* uiElement) {
    const auto* rt = dynamic_cast<const engine::RectTransform*>(uiElement);
    // An element without a rectangle gives its plain position, and null gives the origin.
    if (!rt) return uiElement ? uiElement->position() : Vector3(0.0f);
    const Vector2 p = rt->LocalToScreen(rt->rect().center());
    return Vector3(p.x, p.y, 0.0f);
}

float PopupGemCounter::ScreenScale() const {
    const auto* rt = dynamic_cast<const engine::RectTransform*>(transform());
    const engine::Canvas* canvas = rt ? rt->canvas() : nullptr;
    // Without a canvas the scale is 1, so reference units count as pixels.
    return canvas ? canvas->scaleFactor() : 1.0f;
}

void PopupGemCounter::Awake() {
    animator.Reset(GetComponent<engine::Animator>());
    // The collider is a plain object of its own: particle hits are tested in
    // the space the bursts fly in (screen pixels), which an interface object's
    // own frame is not.
    GameObject* catcher = GameObject::Create(gameObject()->name() + "Collider");
    catcher->AddComponent<GemCounterCollider>()->counter.Reset(this);
    collider.Reset(catcher);
    // The gems are drawn above everything else on the counter's canvas.
    const auto* rt = dynamic_cast<const engine::RectTransform*>(transform());
    if (engine::Canvas* canvas = rt ? rt->canvas() : nullptr) {
        engine::RectTransform* node = engine::UiBuilder::Node(gameObject()->name() + "Flights", canvas->transform(), {0, 0}, {0, 0});
        node->Stretch();
        auto* flights = node->gameObject()->AddComponent<GemFlightGraphic>();
        // The graphic covers the whole canvas and would otherwise catch clicks meant for the
        // buttons beneath it.
        flights->raycastTarget = false;
        flights->counter.Reset(this);
        flights->gem = engine::VectorArt::Default().GetSprite("gem", 64);
        _flights.Reset(flights);
    }
    cachedGems = Data::DataProvider::GetPlayerGems();
    UpdateCounter(cachedGems);
}

void PopupGemCounter::OnEnable() {
    cachedGems = Data::DataProvider::GetPlayerGems();
    if (collider) collider->SetActive(true);
    // The flag keeps the handler from being subscribed twice, and OnDisable and OnDestroy from
    // removing it twice.
    if (!_subscribed) Data::DataProvider::onGemAmountChanged.Subscribe(this, &PopupGemCounter::OnGemAmountChanged);
    _subscribed = true;
}

void PopupGemCounter::OnDisable() {
    // The balance holds the rewards already; only the flight is lost.
    DestroyBursts();
    if (collider) collider->SetActive(false);
    if (_subscribed) Data::DataProvider::onGemAmountChanged.Unsubscribe(this, &PopupGemCounter::OnGemAmountChanged);
    _subscribed = false;
}

void PopupGemCounter::OnGemAmountChanged(int balance) {
    // While gems fly the count owns the number; it settles on the balance when they have landed.
    if (_crediting || !gemAddingParticleSystems.empty()) return;
    cachedGems = balance;
    UpdateCounter(cachedGems);
}

void PopupGemCounter::OnDestroy() {
    if (_subscribed) Data::DataProvider::onGemAmountChanged.Unsubscribe(this, &PopupGemCounter::OnGemAmountChanged);
    _subscribed = false;
    DestroyBursts();
    // The collider and the flight graphic are not children of the counter, so they do not go with
    // it and are destroyed here.
    if (collider) engine::Destroy(collider.get());
    if (_flights) engine::Destroy(_flights->gameObject());
}

void PopupGemCounter::DestroyBursts() {
    for (auto& system : gemAddingParticleSystems)
        if (system) engine::Destroy(system->gameObject());
    gemAddingParticleSystems.clear();
}

void PopupGemCounter::PlaceCollider() {
    if (collider) collider->transform()->SetPosition(ScreenPoint());
}

// With a balance of 120 and a reward of 25, the stored balance becomes 145 at once while the label
// stays at 120. The arriving gems then count it up to 145.
void PopupGemCounter::GemsRewarded(const Vector3& position, int amount) {
    // With no gems in the air the count starts from the balance before this
    // reward, whatever the counter last read (another counter may have paid since).
    if (gemAddingParticleSystems.empty()) cachedGems = Data::DataProvider::GetPlayerGems();
    // Makes OnGemAmountChanged ignore the change caused by this credit. For a first burst the list
    // is still empty, so the list alone would not hold the label back.
    _crediting = true;
    Data::DataProvider::AddPlayerGems(amount);
    _crediting = false;
    // A screen sharing the label may have written the new balance on it.
    UpdateCounter(cachedGems);
    if (!gemsAwardParticle) {
        // Without a burst the reward is simply shown.
        cachedGems = Data::DataProvider::GetPlayerGems();
        UpdateCounter(cachedGems);
        return;
    }
    // The burst aims at the collider from its first step, so the collider is moved to the
    // counter's present place beforehand.
    PlaceCollider();
    engine::ParticleSystem* system = engine::Instantiate(gemsAwardParticle, position, engine::Quaternion(1, 0, 0, 0));
    if (!system) return;
    const int gems = std::max(amount, 0);
    const float scale = ScreenScale();
    system->worldSpace = true;
    system->drawnInScene = false;
    system->looping = false;
    // The template is in reference units and the flight in pixels. At a scale of 2 the speeds,
    // sizes and pull double, and the hit radius of 70 becomes 140.
    system->startSpeed = {system->startSpeed.min * scale, system->startSpeed.max * scale};
    system->startSize = {system->startSize.min * scale, system->startSize.max * scale};
    system->shapeRadius *= scale;
    system->attractorStrength *= scale;
    system->attractor.Reset(collider ? collider->transform() : nullptr);
    // Emits slightly faster than one gem per gem paid: 25 gems over one second give a rate of 27.
    // The lower bound on the duration prevents a division by zero, and maxParticles limits how
    // many are in the air together.
    system->rateOverTime = static_cast<float>(gems + 2) / std::max(system->duration, 1e-3f);
    system->maxParticles = gems;
    system->sendCollisionMessages = true;
    // A gem disappears when it hits, so it is not counted again on the next step.
    system->killOnCollision = true;
    if (collider)
        system->SetCollisionTarget(0, engine::ParticleCollisionTarget::Sphere(collider.get(), COLLIDER_RADIUS * scale));
    system->Play();
    gemAddingParticleSystems.emplace_back(system);
}

void PopupGemCounter::UpdateCounter(int amount) {
    if (text) text->text = std::to_string(amount);
}

void PopupGemCounter::OnParticleCollision(GameObject* systemObject) {
    CrossPlatformVibration::SingleVibration(VibrationIntensity::Selection);
    auto* system = systemObject ? systemObject->GetComponent<engine::ParticleSystem>() : nullptr;
    const int n = system && collider ? system->GetCollisionEvents(collider.get()) : 0;
    // A burst may send a few more gems than it pays; the count never passes
    // the balance they are counted towards.
    cachedGems = std::min(cachedGems + n, std::max(cachedGems, Data::DataProvider::GetPlayerGems()));
    UpdateCounter(cachedGems);
    if (n > 0) onGemsCounted.Raise(n);
    // The trigger is set only if the controller knows it, so counters with another animator simply
    // do not pulse.
    if (animator && animator->controller() && animator->controller()->FindParameter(COUNT_TRIGGER) >= 0)
        animator->SetTrigger(COUNT_TRIGGER);
}

void PopupGemCounter::Update() {
    PlaceCollider();
    if (gemAddingParticleSystems.empty()) return;
    // Walks backwards so that erasing an entry does not shift those still to be visited.
    for (size_t i = gemAddingParticleSystems.size(); i-- > 0;) {
        auto& system = gemAddingParticleSystems[i];
        // A burst that has stopped emitting is kept while its last gems are still flying.
        if (system && (system->isPlaying() || system->particleCount() > 0)) continue;
        if (system) engine::Destroy(system->gameObject());
        gemAddingParticleSystems.erase(gemAddingParticleSystems.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Reached with an empty list only in the frame that removed the last burst, so the label
    // settles once.
    if (gemAddingParticleSystems.empty()) {
        cachedGems = Data::DataProvider::GetPlayerGems();
        UpdateCounter(cachedGems);
    }
}

}  // namespace Korvane::Zintaro
