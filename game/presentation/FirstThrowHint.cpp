#include "game/presentation/FirstThrowHint.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiBuilder.h"
#include "game/levels/LevelManager.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerLauncher.h"
#include "game/presentation/CompetitorLabel.h"
#include "game/services/LocalizationController.h"

namespace Korvane::Zintaro {

using engine::Vector2;
using engine::Vector3;

namespace {
constexpr Vector2 NOTE_SIZE{860.0f, 140.0f};  // reference units
constexpr float NOTE_MARGIN = 40.0f;           // reference units from the window's edges and the hoop
constexpr float FADE_IN = 0.15f;               // shares of a stroke
constexpr float FADE_OUT = 0.2f;
constexpr float CORNER_SHARE = 0.3f;  // of the window's width, for a note in a top corner
constexpr float SIDE_SHARE = 0.22f;   // of the window's width, for a note at a side
constexpr float HOOP_WEIGHT = 10.0f;  // covering the hoop counts this much more than anything else
constexpr float BACKDROP_SHARE = 0.5f; // a screen's graphic this big is a backdrop, not something to keep clear
constexpr const char* SKIN_SLOT = "SkinSlot";
}  // namespace

bool FirstThrowHint::FirstLevelNotWonYet() {
    const LevelManager* levels = LevelManager::Instance();
    return levels && levels->CurrentGlobalLevelId <= 1;
}

std::string_view FirstThrowHint::TextKey() {
    const auto platform = engine::Application::platform;
    const bool phone = platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::IPhonePlayer;
    return phone ? TOUCH_TEXT : DESKTOP_TEXT;
}

void FirstThrowHint::Awake() {
    _subscribed = true;
    GameManager::onGameStarted.Subscribe(this, &FirstThrowHint::OnGameStarted);
    GameManager::onGameFinished.Subscribe(this, &FirstThrowHint::OnGameFinished);
    GameManager::onGameCanceled.Subscribe(this, &FirstThrowHint::OnGameCanceled);
}

// Built with the scene, hidden, when it may show: painting the hand's icon
// when the first ball waits would hold up that frame.
void FirstThrowHint::Start() {
    if (!FirstLevelNotWonYet()) return;
    Build();
    Hide();
}

void FirstThrowHint::OnDestroy() {
    if (!_subscribed) return;
    _subscribed = false;
    GameManager::onGameStarted.Unsubscribe(this, &FirstThrowHint::OnGameStarted);
    GameManager::onGameFinished.Unsubscribe(this, &FirstThrowHint::OnGameFinished);
    GameManager::onGameCanceled.Unsubscribe(this, &FirstThrowHint::OnGameCanceled);
    if (_canvas) engine::Destroy(_canvas.get());
}

void FirstThrowHint::OnGameStarted() {
    _matchUnderWay = true;
    _clock = 0.0f;
}

void FirstThrowHint::OnGameFinished(PlayerController*) { _matchUnderWay = false; }

void FirstThrowHint::OnGameCanceled() { _matchUnderWay = false; }

bool FirstThrowHint::Showing() const {
    // A stopped clock (the pause window, the app in the background) stops the
    // lesson too: the hint's canvas lies above the screens' windows.
    return _matchUnderWay && !engine::Application::gameClockStopped() && launcher && launcher->IsActive() &&
           !launcher->IsSwiping() && hoop && FirstLevelNotWonYet();
}

void FirstThrowHint::Build() {
    if (_canvas) return;
    engine::Canvas* canvas = engine::UiBuilder::MakeCanvas("FirstThrowHint", CANVAS_ORDER);
    _canvas.Reset(canvas->gameObject());
    engine::Image* note = engine::UiBuilder::Panel("Note", canvas->transform(), {0, 0}, NOTE_SIZE,
                                                   engine::Color(0.1f, 0.1f, 0.14f, 0.82f), 60.0f, {0.0f, 0.0f});
    note->raycastTarget = false;
    _note.Reset(note->rectTransform());
    engine::Text* text = engine::UiBuilder::Label("Text", note->transform(), {0, 0}, NOTE_SIZE - Vector2(60.0f, 20.0f),
                                                  "", 44.0f);
    text->bestFit = true;
    text->resizeTextMaxSize = 44.0f;
    text->resizeTextMinSize = 24.0f;
    _noteText.Reset(text);
    engine::Image* hand = engine::UiBuilder::Icon("hand", canvas->transform(), {0, 0}, HAND_SIZE, {0.0f, 0.0f});
    hand->raycastTarget = false;
    _hand.Reset(hand->rectTransform());
    _handGroup.Reset(hand->gameObject()->AddComponent<engine::CanvasGroup>());
    _handGroup->blocksRaycasts = false;
}

void FirstThrowHint::Hide() {
    if (_canvas && _canvas->activeSelf()) _canvas->SetActive(false);
}

void FirstThrowHint::Update() {
    const engine::Camera* camera = engine::Camera::main();
    if (!Showing() || !camera) {
        Hide();
        return;
    }
    const engine::Transform* ballPoint = launcher->spawnPoint ? launcher->spawnPoint.get() : launcher->transform();
    const Vector3 from = camera->WorldToScreenPoint(ballPoint->position());
    const Vector3 to = camera->WorldToScreenPoint(hoop->position());
    if (from.z <= camera->nearClipPlane || to.z <= camera->nearClipPlane) {
        Hide();
        return;
    }
    Build();
    _canvas->SetActive(true);
    auto* canvas = _canvas->GetComponent<engine::Canvas>();
    canvas->Refresh();
    const float scale = canvas->scaleFactor();

    // One stroke: the hand fades in on the ball, glides towards the hoop and fades out; then a rest.
    _clock += engine::Time::deltaTime;
    const float t = std::fmod(_clock, STROKE_SECONDS + REST_SECONDS);
    const float k = std::clamp(t / STROKE_SECONDS, 0.0f, 1.0f);
    const float eased = k * k * (3.0f - 2.0f * k);
    const Vector2 a(from.x, from.y), b(to.x, to.y);
    _fingertip = a + (b - a) * (REACH * eased);
    _handGroup->alpha = t > STROKE_SECONDS ? 0.0f : std::min({1.0f, k / FADE_IN, (1.0f - k) / FADE_OUT});
    // The icon's fingertip is near its top edge.
    _hand->anchoredPosition = _fingertip / scale - Vector2(0.0f, HAND_SIZE * 0.45f);

    const std::string line = LocalizationController::Translate(TextKey());
    if (_noteText->text != line) _noteText->text = line;

    PlaceNote(*camera, scale);
}

void FirstThrowHint::PlaceNote(const engine::Camera& camera, float scale) {
    // The note goes where it covers none of the hoop, the competitors, their
    // names and what the screens show: along the top of the window if it can,
    // else low over the ground, beside the hoop, in a top corner or at a side.
    const Vector2 view(static_cast<float>(engine::Screen::width) / scale, static_cast<float>(engine::Screen::height) / scale);
    std::vector<engine::PixelRect> keepClear;  // reference units
    const auto toReference = [scale](const engine::PixelRect& r) {
        return engine::PixelRect{r.x / scale, r.y / scale, r.width / scale, r.height / scale};
    };
    const engine::Transform* board = hoop->parent() ? hoop->parent() : hoop.get();
    std::optional<engine::PixelRect> hoopRect;
    if (const auto box = CompetitorLabel::WorldBounds(*board))
        if (const auto rect = CompetitorLabel::ScreenRectOf(camera, *box)) hoopRect = toReference(*rect);
    if (hoopRect) keepClear.push_back(*hoopRect);
    const auto keepBodyClear = [&](const engine::Transform* body) {
        if (!body) return;
        if (const auto box = CompetitorLabel::WorldBounds(*body))
            if (const auto rect = CompetitorLabel::ScreenRectOf(camera, *box)) keepClear.push_back(toReference(*rect));
    };
    keepBodyClear(launcher->transform()->Find(SKIN_SLOT));
    for (const CompetitorLabel* label : engine::World::Current().FindObjectsOfType<CompetitorLabel>()) {
        keepBodyClear(label->body.get());
        if (label->Shown())
            if (const auto rect = label->ScreenRect(camera)) keepClear.push_back(toReference(*rect));
    }
    // What the screens show (bars, buttons, the banner), leaving out whole-window backdrops.
    const float windowArea = static_cast<float>(engine::Screen::width) * static_cast<float>(engine::Screen::height);
    for (const engine::Graphic* g : engine::World::Current().FindObjectsOfType<engine::Graphic>()) {
        if (!g->isActiveAndEnabled() || g->color.a <= 0.05f || !g->rectTransform()) continue;
        if (g->transform()->IsChildOf(_canvas->transform())) continue;
        if (engine::GroupState::For(g->gameObject()).alpha <= 0.05f) continue;
        engine::Vector2 corners[4];
        g->rectTransform()->GetScreenCorners(corners);
        const engine::PixelRect rect{corners[0].x, corners[0].y, corners[2].x - corners[0].x, corners[2].y - corners[0].y};
        if (rect.width * rect.height > windowArea * BACKDROP_SHARE) continue;
        keepClear.push_back(toReference(rect));
    }

    const float wide = std::min(NOTE_SIZE.x, view.x - 2.0f * NOTE_MARGIN);
    const float twoLines = NOTE_SIZE.y * 1.5f;
    const float topY = view.y - NOTE_MARGIN;
    std::vector<engine::PixelRect> candidates{{NOTE_MARGIN + (view.x - 2.0f * NOTE_MARGIN - wide) * 0.5f,
                                               topY - NOTE_SIZE.y, wide, NOTE_SIZE.y}};
    if (hoopRect) {
        const float midY = std::min(hoopRect->y + hoopRect->height * 0.5f + twoLines * 0.5f, topY);
        const float leftRoom = std::min(NOTE_SIZE.x, hoopRect->x - 2.0f * NOTE_MARGIN);
        const float rightEdge = hoopRect->x + hoopRect->width + NOTE_MARGIN;
        const float rightRoom = std::min(NOTE_SIZE.x, view.x - rightEdge - NOTE_MARGIN);
        candidates.push_back({hoopRect->x - NOTE_MARGIN - leftRoom, midY - twoLines, leftRoom, twoLines});
        candidates.push_back({rightEdge, midY - twoLines, rightRoom, twoLines});
    }
    for (float share : {0.14f, 0.2f, 0.26f})  // low in the window, over the ground before the competitors
        candidates.push_back({NOTE_MARGIN + (view.x - 2.0f * NOTE_MARGIN - wide) * 0.5f,
                              view.y * share - NOTE_SIZE.y * 0.5f, wide, NOTE_SIZE.y});
    const float corner = std::min(NOTE_SIZE.x, view.x * CORNER_SHARE);
    candidates.push_back({NOTE_MARGIN, topY - 2.0f * NOTE_SIZE.y, corner, 2.0f * NOTE_SIZE.y});
    candidates.push_back({view.x - NOTE_MARGIN - corner, topY - 2.0f * NOTE_SIZE.y, corner, 2.0f * NOTE_SIZE.y});
    const float side = std::min(NOTE_SIZE.x, view.x * SIDE_SHARE), middle = view.y * 0.5f - NOTE_SIZE.y;
    candidates.push_back({NOTE_MARGIN, middle, side, 2.0f * NOTE_SIZE.y});
    candidates.push_back({view.x - NOTE_MARGIN - side, middle, side, 2.0f * NOTE_SIZE.y});
    // The first candidate that covers nothing to keep clear; failing that, the one
    // covering least of it, the hoop counting most.
    const auto covered = [](const engine::PixelRect& a, const engine::PixelRect& b) {
        const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
        const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
        return w > 0.0f && h > 0.0f ? w * h : 0.0f;
    };
    engine::PixelRect chosen = candidates.front();
    float least = -1.0f;
    for (const engine::PixelRect& c : candidates) {
        if (c.width < NOTE_SIZE.y * 2.0f) continue;  // too narrow to read
        float cost = 0.0f;
        for (size_t i = 0; i < keepClear.size(); ++i) cost += covered(c, keepClear[i]) * (hoopRect && i == 0 ? HOOP_WEIGHT : 1.0f);
        if (least < 0.0f || cost < least) {
            least = cost;
            chosen = c;
        }
        if (cost == 0.0f) break;
    }
    const Vector2 size(chosen.width, chosen.height);
    const Vector2 centre(chosen.x + chosen.width * 0.5f, chosen.y + chosen.height * 0.5f);
    _note->sizeDelta = size;
    _note->anchoredPosition = centre;
    _noteText->rectTransform()->sizeDelta = size - Vector2(60.0f, 20.0f);
}

}  // namespace Korvane::Zintaro
