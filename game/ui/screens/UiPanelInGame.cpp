/*
 * Shows the running match: a row of progress markers for each competitor, the stage message, the
 * praise text at the board, and the ball and gem counters of a bonus level. OnLayoutBuilt checks
 * the layout, finds the fields and subscribes to the match events, which from then on drive the
 * panel even while it is hidden. Setting up a match resets the counters, Show fits the rows to the
 * length of the world's path, and each scored throw lights a marker or pays gems. Rows, markers
 * and shapes are all indexed by PlayerType, so the order of ROW_PATHS must match that enum.
 */
#include "game/ui/screens/UiPanelInGame.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/DataReader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/platform/Localization.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture.h"
#include "game/levels/LevelManager.h"
#include "game/levels/World.h"
#include "game/common/GameConfig.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerLauncher.h"
#include "game/presentation/CompetitorLabel.h"
#include "game/ui/screens/ScreenLayout.h"
#include "game/ui/screens/TextKeyList.h"

namespace Korvane::Zintaro {

namespace {

// The rows by PlayerType. Every child of a row's track is a marker's place
// holding its "Marker" image, in order; the layout decides how many there are.
constexpr const char* ROW_PATHS[3] = {"Progress/User", "Progress/BotA", "Progress/BotB"};

std::string TrackPath(int row) { return std::string(ROW_PATHS[row]) + "/Track"; }
std::string BallPath(int i) { return "BonusBalls/Ball" + std::to_string(i); }

// The number of slots a competitor has to clear in the current world, 0 when there is no world.
// ShowRows and the stage message both count with it.
int PathLength() {
    const LevelManager* levels = LevelManager::Instance();
    const World* world = levels ? levels->CurrentWorld() : nullptr;
    return world ? static_cast<int>(world->playerSlotPath.size()) : 0;
}

bool InBonusLevel() {
    const LevelManager* levels = LevelManager::Instance();
    return levels && levels->IsInBonusLevel();
}

// Takes the first entry of the match's players without looking at its type, so the human has to be
// listed first.
PlayerController* HumanCompetitor() {
    GameManager* game = GameManager::Instance();
    return game && !game->players.empty() ? game->players[0].get() : nullptr;
}

}  // namespace

engine::UiLayoutContract UiPanelInGame::Contract() {
    using engine::UiFieldKind;
    engine::UiLayoutContract c;
    c.resource = "ui/InGame";
    c.handlers = Handlers().names();
    // The empty path stands for the panel's root. PraiseHolder/Praise is listed twice because the
    // same node must carry both an animator and a text.
    c.fields = {{"", UiFieldKind::CanvasGroup},
                {"Progress", UiFieldKind::Object},
                {"Levels/CurrentLevel/Label", UiFieldKind::Text},
                {"Levels/NextLevel/Label", UiFieldKind::Text},
                {"Stage", UiFieldKind::Animator},
                {"Stage/Label", UiFieldKind::Text},
                {"PraiseHolder", UiFieldKind::Object},
                {"PraiseHolder/Praise", UiFieldKind::Animator},
                {"PraiseHolder/Praise", UiFieldKind::Text},
                {"BonusGems/Amount", UiFieldKind::Text},
                {"Cancel", UiFieldKind::Button}};
    for (int row = 0; row < 3; ++row) {
        // Row 0 is the user's and has no name label, so FindFields and ShowRows leave its entry in
        // rowNames unset.
        if (row != 0) c.fields.push_back({std::string(ROW_PATHS[row]) + "/Name", UiFieldKind::Text});
        c.fields.push_back({std::string(ROW_PATHS[row]) + "/Shape", UiFieldKind::Image});
        // Only the first place is demanded, since the layout is free in how many it has. Its
        // marker matters most: ShowRows takes the row's colour from it.
        c.fields.push_back({TrackPath(row) + "/Slot0/Marker", UiFieldKind::Image});
    }
    for (int i = 0; i < PlayerController::BONUS_BALLS; ++i) c.fields.push_back({BallPath(i), UiFieldKind::Image});
    return c;
}

bool UiPanelInGame::LoadPraiseTexts(const engine::Localization* texts, std::vector<std::string>& keys,
                                    std::vector<std::string>& errors) {
    return TextKeyList::Load(PRAISE_TEXTS, "labelTexts", texts, keys, errors);
}

const engine::UiHandlerTable<UiPanelInGame>& UiPanelInGame::Handlers() {
    static const auto table = engine::UiHandlerTable<UiPanelInGame>().On("OnButtonCancel", &UiPanelInGame::OnButtonCancel);
    return table;
}

// Checks that the rows can be told apart without colour: within a row the head, the places and the
// markers must all draw one icon, and no two rows may draw the same one. Returns one message for
// each fault, and an empty list when the layout keeps both rules.
std::vector<std::string> UiPanelInGame::RaceShapeFaults(const engine::UiLayout& layout) {
    std::vector<std::string> faults;
    const std::string file = "data/" + Contract().resource + ".json";
    std::string shapes[3];
    for (int row = 0; row < 3; ++row) {
        std::vector<const engine::UiLayoutNode*> drawn;
        if (const auto* head = layout.root().Find(std::string(ROW_PATHS[row]) + "/Shape")) drawn.push_back(head);
        if (const auto* track = layout.root().Find(TrackPath(row)))
            for (const auto& place : track->children) {
                drawn.push_back(&place);
                if (const auto* marker = place.Find("Marker")) drawn.push_back(marker);
            }
        for (const auto* node : drawn) {
            const std::string icon = node->image ? node->image->icon : std::string();
            // The first icon found sets the row's shape and the rest are measured against it. With
            // icons "a", "a", "b" the third node is the fault; a node without an icon is a fault
            // wherever it stands.
            if (shapes[row].empty()) shapes[row] = icon;
            if (icon.empty() || icon != shapes[row])
                faults.push_back(fmt::format("{}: {} draws \"{}\", expected the row's one shape \"{}\"", file,
                                             node->path, icon, shapes[row]));
        }
        // Comparing only with earlier rows reports each pair once: row 1 against 0, then row 2
        // against 0 and 1. A row that drew nothing has no shape to compare.
        for (int other = 0; other < row; ++other)
            if (!shapes[row].empty() && shapes[row] == shapes[other])
                faults.push_back(fmt::format("{}: {} and {} both draw \"{}\": the rows must differ by shape", file,
                                             ROW_PATHS[other], ROW_PATHS[row], shapes[row]));
    }
    return faults;
}

void UiPanelInGame::OnLayoutBuilt(const engine::UiLayout& layout) {
    for (const auto& fault : RaceShapeFaults(layout)) engine::DataReader::ReportFault(fault);
    // The fields come before the subscriptions, so no event can reach the panel while its markers
    // and labels are still unset.
    FindFields(gameObject());
    // Now rather than when woken: the panel controller hides the panel before it
    // wakes, and the first match is set up and started before it is first shown.
    Subscribe();
    std::vector<std::string> errors;
    // Load appends to the list, so without the clear a second build would hold every key twice and
    // carry on with old ones.
    labelTexts.clear();
    LoadPraiseTexts(&ScreenLayout::Texts(), labelTexts, errors);
    for (const auto& e : errors) engine::DataReader::ReportFault(e);
}

void UiPanelInGame::FindFields(engine::GameObject* root) {
    using engine::UiLayout;
    progressContainer = UiLayout::FindObject(root, "Progress");
    // The bots' names stay below the race rows, in landscape too where the rows lie over the court.
    if (progressContainer)
        CompetitorLabel::KeepClearOf(dynamic_cast<engine::RectTransform*>(progressContainer->transform()));
    for (int row = 0; row < 3; ++row) {
        // The lists are emptied first so that building the layout again does not append a second
        // set of markers behind the old one.
        auto& markers = Row(static_cast<PlayerType>(row));
        markers.clear();
        progressSlots[static_cast<size_t>(row)].clear();
        if (engine::GameObject* track = UiLayout::FindObject(root, TrackPath(row))) {
            for (engine::Transform* place : track->transform()->children()) {
                progressSlots[static_cast<size_t>(row)].emplace_back(place->gameObject());
                // Added even when the place has no marker image, so that entry i of the markers
                // still belongs to place i; the users of the list test each entry for null.
                markers.emplace_back(UiLayout::Get<engine::Image>(place->gameObject(), "Marker"));
            }
        }
        if (row != 0) rowNames[static_cast<size_t>(row)] = UiLayout::Get<engine::Text>(root, std::string(ROW_PATHS[row]) + "/Name");
        rowShapes[static_cast<size_t>(row)] = UiLayout::Get<engine::Image>(root, std::string(ROW_PATHS[row]) + "/Shape");
        // Drops the copy made from the previous shape image; LabelShape makes a new one when it is
        // next asked.
        labelShapes[static_cast<size_t>(row)] = nullptr;
    }
    // Has to follow the loop, as it only reaches markers already in the lists.
    OnGameCanceled();  // every marker starts off
    currentLevelLabel = UiLayout::Get<engine::Text>(root, "Levels/CurrentLevel/Label");
    nextLevelLabel = UiLayout::Get<engine::Text>(root, "Levels/NextLevel/Label");
    inGameNotiffication = UiLayout::Get<engine::Animator>(root, "Stage");
    inGameNotifficationLabel = UiLayout::Get<engine::Text>(root, "Stage/Label");
    engine::GameObject* holder = UiLayout::FindObject(root, "PraiseHolder");
    uiLabelContainer = holder ? dynamic_cast<engine::RectTransform*>(holder->transform()) : nullptr;
    uiLabelAnimator = UiLayout::Get<engine::Animator>(root, "PraiseHolder/Praise");
    uiFeeddbackLabel = UiLayout::Get<engine::Text>(root, "PraiseHolder/Praise");
    canvasRect = dynamic_cast<engine::RectTransform*>(root->transform());

    engine::GameObject* ballsGo = UiLayout::FindObject(root, "BonusBalls");
    engine::GameObject* gemsGo = UiLayout::FindObject(root, "BonusGems");
    UiBonusBallsContainer* balls = ballsGo ? ballsGo->AddComponent<UiBonusBallsContainer>() : nullptr;
    UiBonusGemsContainer* gems = gemsGo ? gemsGo->AddComponent<UiBonusGemsContainer>() : nullptr;
    if (balls) {
        std::vector<engine::Image*> images;
        // The images are passed in layout order, Ball0 first. The container uses them up from the
        // end, so this order decides which ball goes first.
        for (int i = 0; i < PlayerController::BONUS_BALLS; ++i) images.push_back(UiLayout::Get<engine::Image>(root, BallPath(i)));
        balls->SetBalls(images);
    }
    if (gems) gems->SetText(UiLayout::Get<engine::Text>(root, "BonusGems/Amount"));
    SetBonusContainers(balls, gems);
}

void UiPanelInGame::Subscribe() {
    GameManager::onGameInitialized.Subscribe(this, &UiPanelInGame::OnGameInitialized);
    GameManager::onGameCanceled.Subscribe(this, &UiPanelInGame::OnGameCanceled);
    GameManager::onPlayerFinishedHisTurn.Subscribe(this, &UiPanelInGame::GameManagerOnPlayerFinishedHisTurn);
    PlayerLauncher::onPlayerLaunchedBall.Subscribe(this, &UiPanelInGame::PlayerLauncherOnPlayerLaunchedBall);
}

// Takes back what FindFields and Subscribe registered. Each handler added to Subscribe needs its
// counterpart here, or the event would keep a subscriber that no longer exists.
void UiPanelInGame::OnDestroy() {
    if (progressContainer)
        CompetitorLabel::StopKeepingClearOf(dynamic_cast<engine::RectTransform*>(progressContainer->transform()));
    GameManager::onGameInitialized.Unsubscribe(this, &UiPanelInGame::OnGameInitialized);
    GameManager::onGameCanceled.Unsubscribe(this, &UiPanelInGame::OnGameCanceled);
    GameManager::onPlayerFinishedHisTurn.Unsubscribe(this, &UiPanelInGame::GameManagerOnPlayerFinishedHisTurn);
    PlayerLauncher::onPlayerLaunchedBall.Unsubscribe(this, &UiPanelInGame::PlayerLauncherOnPlayerLaunchedBall);
}

void UiPanelInGame::SetBonusContainers(UiBonusBallsContainer* balls, UiBonusGemsContainer* gems) {
    bonusBallContainer.Reset(balls);
    bonusGemsContainer.Reset(gems);
}

// The one place that maps a competitor to its marker list. The result is a reference into the
// panel, so changes to it change the row itself.
std::vector<engine::Ref<engine::Image>>& UiPanelInGame::Row(PlayerType type) {
    switch (type) {
        case PlayerType::BotA: return BootAProgress;
        case PlayerType::BotB: return BootBProgress;
        default: return userProgress;
    }
}

// Chooses between the two layouts of the screen: race rows in a normal level, ball and gem
// counters in a bonus level. The level labels are written in both, counting from 1 when there is
// no level manager.
void UiPanelInGame::Show() {
    MView::Show();
    const bool bonus = InBonusLevel();
    if (progressContainer) progressContainer->SetActive(!bonus);
    // The counters were reset when the match was set up: the first ball leaves
    // the hand before this panel is shown, and stays used.
    if (bonusBallContainer) bonusBallContainer->gameObject()->SetActive(bonus);
    if (bonusGemsContainer) bonusGemsContainer->gameObject()->SetActive(bonus);
    // Runs on each show because the path length, the names and the colours belong to the current
    // match.
    if (!bonus) ShowRows(PathLength());

    const LevelManager* levels = LevelManager::Instance();
    const int level = levels ? levels->CurrentGlobalLevelId : 1;
    if (currentLevelLabel) currentLevelLabel->text = std::to_string(level);
    if (nextLevelLabel) nextLevelLabel->text = std::to_string(level + 1);
}

// Fits the rows to a path of `slots` places, then gives each competitor's shirt, name and label
// shape the colour of its row. The first marker of a row is the source of that colour, so changing
// it in the layout changes all of them.
void UiPanelInGame::ShowRows(int slots) {
    for (size_t row = 0; row < progressSlots.size(); ++row) {
        const auto type = static_cast<PlayerType>(row);
        auto& markers = Row(type);
        // The layout sets the upper limit on path length: a longer path is logged, and the slots
        // beyond the last marker have nothing to light.
        if (slots > static_cast<int>(markers.size()))
            engine::Log::Error("UiPanelInGame: a path of {} slots but only {} progress markers in the {} row", slots,
                               markers.size(), PlayerTypeName(type));
        // The places shown spread evenly over the row, so every race fills its row.
        for (size_t i = 0; i < progressSlots[row].size(); ++i) {
            engine::GameObject* place = progressSlots[row][i].get();
            if (!place) continue;
            const bool shown = static_cast<int>(i) < slots;
            place->SetActive(shown);
            auto* rect = dynamic_cast<engine::RectTransform*>(place->transform());
            if (shown && rect) {
                // Both anchors get the middle of the place's equal share of the track. With 4
                // slots the places stand at 0.125, 0.375, 0.625 and 0.875 of its width. A path of
                // 0 slots shows no place, so the division is never reached with 0.
                rect->anchorMin.x = rect->anchorMax.x = (static_cast<float>(i) + 0.5f) / static_cast<float>(slots);
                // An offset left over from the layout would shift the place away from the anchor
                // just set.
                rect->anchoredPosition.x = 0.0f;
            }
        }
    }

    // Each row is headed by its competitor's name; a bot's name over its head
    // takes the colour of its row, so the rows read as the characters on the path.
    GameManager* game = GameManager::Instance();
    for (size_t row = 0; row < rowNames.size(); ++row) {
        const auto type = static_cast<PlayerType>(row);
        PlayerController* competitor = nullptr;
        if (game)
            for (const auto& p : game->players)
                if (p && p->Type == type) competitor = p.get();
        engine::TextMesh* overHead = competitor ? competitor->playeName.get() : nullptr;
        // Every competitor's shirt carries its row's colour, the player's too.
        if (competitor && !Row(type).empty() && Row(type)[0])
            CompetitorLabel::PaintBand(*competitor->transform(), Row(type)[0]->color);
        if (type == PlayerType::User) continue;
        // The row copies the name from the label over the bot's head, so the two read the same; it
        // is blanked when there is no such label, rather than keeping the last match's name.
        if (rowNames[row]) rowNames[row]->text = overHead ? overHead->text : std::string();
        const auto& markers = Row(type);
        if (!overHead || markers.empty() || !markers[0]) continue;
        overHead->color = markers[0]->color;
        // A dark rim keeps the colour readable over sky, sand and grass alike.
        overHead->outlineColor = LABEL_OUTLINE_COLOR;
        // The rim grows with the font size but is at least 2 wide, so that small text keeps one as
        // well.
        overHead->outlineWidth = std::max(2, overHead->fontSize / LABEL_OUTLINE_PER_FONT_PIXELS);
        // And the row's shape beside its flag.
        const auto* label = overHead->gameObject()->GetComponent<CompetitorLabel>();
        if (label && label->shape) {
            label->shape->sprite = LabelShape(row);
            label->shape->color = markers[0]->color;
        }
    }
}

// Gives the row's shape as a scene texture for the label over a bot's head. It is made once for
// each row and kept in labelShapes; a null result is not kept, so a picture that has no size yet
// is tried again on the next call.
std::shared_ptr<engine::Texture> UiPanelInGame::LabelShape(size_t row) {
    if (row >= rowShapes.size() || !rowShapes[row]) return nullptr;
    if (labelShapes[row]) return labelShapes[row];
    const std::shared_ptr<engine::UiTexture> drawn = rowShapes[row]->sprite.texture;
    if (!drawn || drawn->width <= 0 || drawn->height <= 0) return nullptr;
    // Painted when first drawn, like the interface's picture it copies.
    labelShapes[row] = engine::Texture::Deferred(drawn->width, drawn->height, [drawn] {
        // The interface's pictures run bottom-up, the scene's top-down.
        const std::vector<uint8_t>& up = drawn->rgba();
        // Four bytes a pixel, red, green, blue and alpha. Whole rows are copied, row y to height -
        // 1 - y: in a picture 3 high, row 0 goes to 2, row 1 stays and row 2 goes to 0.
        const size_t rowBytes = static_cast<size_t>(drawn->width) * 4;
        std::vector<uint8_t> rgba(up.size());
        for (int y = 0; y < drawn->height; ++y)
            std::copy_n(up.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * rowBytes), rowBytes,
                        rgba.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(drawn->height - 1 - y) * rowBytes));
        return rgba;
    });
    return labelShapes[row];
}

// The message after the user's score, where k is the number of slots cleared and n the length of
// the path. With n = 5, k = 1 gives the numbers 2 and 5, k = 3 gives 4 and 5, and k = 4 gives the
// final stage text. Any larger k gives the final text too, as does an n of 0.
std::string UiPanelInGame::StageText(int k, int n) {
    if (k < n - 1)
        return engine::Localization::Format(engine::LocalizedText::Translate(STAGE_X_OF_Y_TEXT),
                                            {std::to_string(k + 1), std::to_string(n)});
    return engine::LocalizedText::Translate(FINAL_STAGE_TEXT);
}

// The praise text leans by a random angle whose range depends on where the board stands: one
// direction for each side, either direction near the centre. A board exactly at BOARD_SIDE_X still
// counts as central.
int UiPanelInGame::DrawTilt(float boardX) {
    // Whole degrees, the upper bound excluded: 0 to -44 on the left, 0 to 44 on the right.
    if (boardX < -BOARD_SIDE_X) return -engine::Random::Range(0, SIDE_TILT_MAX);
    if (boardX > BOARD_SIDE_X) return engine::Random::Range(0, SIDE_TILT_MAX);
    return engine::Random::Range(-CENTRE_TILT_MAX, CENTRE_TILT_MAX);
}

// Turns a world position into the local frame of parentCanvas as seen by the main camera. When it
// returns false, for want of a canvas or a camera or because the conversion failed, the caller
// must not use `local`.
bool UiPanelInGame::worldToUISpace(const engine::RectTransform* parentCanvas, const engine::Vector3& worldPos,
                                   engine::Vector2& local) {
    const engine::Camera* camera = engine::Camera::main();
    if (!parentCanvas || !camera) return false;
    return parentCanvas->WorldToLocal(camera->projection(), worldPos, local);
}

// Lights one marker and leaves the others as they are, so a row fills up score by score. An index
// outside the row is logged and ignored.
void UiPanelInGame::LightMarker(PlayerType type, int index) {
    auto& markers = Row(type);
    if (index < 0 || index >= static_cast<int>(markers.size())) {
        engine::Log::Error("UiPanelInGame: no progress marker {} in the {} row", index, PlayerTypeName(type));
        return;
    }
    if (markers[static_cast<size_t>(index)]) markers[static_cast<size_t>(index)]->SetEnabled(true);
}

// Handles the end of a turn; only a score changes anything here. A bot's score lights its marker
// and nothing more, while the user's also brings the stage message, the praise and, in a bonus
// level, gems.
void UiPanelInGame::GameManagerOnPlayerFinishedHisTurn(PlayerController* player, ThrowResult sessionResult) {
    if (sessionResult != ThrowResult::Scored || !player) return;
    switch (player->Type) {
        // The slot index has already moved on to the next slot, so the one just cleared is one
        // lower: after the first score it is 1 and marker 0 is lit.
        case PlayerType::BotB: LightMarker(PlayerType::BotB, player->CurrentSlotIndex() - 1); return;
        case PlayerType::BotA: LightMarker(PlayerType::BotA, player->CurrentSlotIndex() - 1); return;
        case PlayerType::User: break;
        default: return;
    }

    const int n = PathLength();
    const int k = player->CurrentSlotIndex();
    if (inGameNotifficationLabel) inGameNotifficationLabel->text = StageText(k, n);
    if (inGameNotiffication) inGameNotiffication->Play(SHOW_STATE, 0, 0.0f);
    ShowPraise();

    if (InBonusLevel()) {
        const PlayerController* human = HumanCompetitor();
        const int slot = human ? human->CurrentSlotIndex() : k;
        const auto& rewards = GameConfig::BONUS_GAME_REWARD_PER_SLOT;
        // Rewards are listed from the first slot cleared: slot 1 pays rewards[0]. The range test
        // keeps slot 0, and any slot beyond the table, from reading outside it.
        if (slot >= 1 && slot <= static_cast<int>(rewards.size()) && bonusGemsContainer)
            bonusGemsContainer->RewardGems(rewards[static_cast<size_t>(slot - 1)]);
    } else {
        // Only outside bonus levels, where Show has hidden the rows.
        LightMarker(PlayerType::User, k - 1);
    }
}

// Puts the praise text at the board, tilts it, picks a text and plays the animation. The position
// is set on the container and the animation runs on its child, so the two do not overwrite each
// other. Without a board or a camera the container stays where it was, but the text is still drawn
// and played.
void UiPanelInGame::ShowPraise() {
    const engine::Vector3 board = boardPosition ? boardPosition->position() : engine::Vector3(0.0f);
    if (uiLabelContainer) {
        engine::Vector2 local;
        const auto* parent = uiLabelContainer->parentRect();
        if (boardPosition && parent && worldToUISpace(canvasRect ? canvasRect.get() : parent, board, local)) {
            // From the canvas's frame to the container's parent's, then from the parent's pivot to the anchor.
            if (canvasRect && parent != canvasRect.get())
                local = parent->ScreenToLocal(canvasRect->LocalToScreen(local));
            const engine::UiRect r = parent->rect();
            // anchoredPosition counts from the anchor, while `local` counts from the parent's
            // pivot. For a parent reaching from x = 0 to 800 with its anchor at 0.5, the anchor
            // lies at 400, so a board at 300 gives -100.
            const engine::Vector2 anchor = r.min() + uiLabelContainer->anchorMin * r.size();
            uiLabelContainer->anchoredPosition = local - anchor;
        }
        uiLabelContainer->SetLocalEulerAngles(engine::Vector3(0.0f, 0.0f, static_cast<float>(DrawTilt(board.x))));
    }
    if (uiFeeddbackLabel && !labelTexts.empty()) {
        // The upper bound is excluded, so the pick is a valid index; the test for an empty list
        // above keeps the range from being empty.
        const int pick = engine::Random::Range(0, static_cast<int>(labelTexts.size()));
        uiFeeddbackLabel->text = engine::LocalizedText::Translate(labelTexts[static_cast<size_t>(pick)]);
    }
    if (uiLabelAnimator) uiLabelAnimator->Play(SHOW_STATE, 0, 0.0f);
}

// The launcher's event names no player, so the count is taken from the human competitor. Normal
// levels are left out because they show no balls.
void UiPanelInGame::PlayerLauncherOnPlayerLaunchedBall() {
    if (!InBonusLevel()) return;
    const PlayerController* human = HumanCompetitor();
    if (human && bonusBallContainer) bonusBallContainer->OnBallUsed(human->BonusLevelBalls());
}

// Belongs to the set-up of the match and not to Show, which can come after the first throw and
// would then bring a used ball back.
void UiPanelInGame::OnGameInitialized() {
    if (bonusBallContainer) bonusBallContainer->Reset();
    if (bonusGemsContainer) {
        bonusGemsContainer->Reset();
        bonusGemsContainer->UpdateText(0);  // 0 from the first ball on, not the last bonus level's total
    }
}

// LightMarker only switches markers on, so this is what empties the rows between matches.
// FindFields calls it directly for the same state at the start.
void UiPanelInGame::OnGameCanceled() {
    for (auto* row : {&userProgress, &BootAProgress, &BootBProgress})
        for (const auto& marker : *row)
            if (marker) marker->SetEnabled(false);
}

// Only asks the game to cancel; the markers are cleared in OnGameCanceled, so a cancel from
// elsewhere has the same effect on this panel.
void UiPanelInGame::OnButtonCancel() {
    if (GameManager* game = GameManager::Instance()) game->CancelGame();
}

}  // namespace Korvane::Zintaro
