// The designer data of the screens: every layout file loads against its
// screen's code and every language, every text key of the game's data exists
// in every language, and the built screens fit their texts and the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <functional>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/DataReader.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/platform/Localization.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/publisher/HeadlessPellmarkView.h"
#include "engine/publisher/Pellmark.h"
#include "engine/publisher/PellmarkSettings.h"
#include "game/common/StoredKeys.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/UiSystem.h"
#include "game/shop/RewardPopups.h"
#include "game/ui/screens/PauseOverlay.h"
#include "game/ui/screens/QuitConfirmation.h"
#include "game/ui/screens/ScreenLayout.h"
#include "game/ui/screens/UiPanelInGame.h"
#include "game/ui/screens/UiPanelMenu.h"
#include "game/ui/screens/UiPanelSettings.h"
#include "game/ui/screens/UiPlanelShop.h"
#include "game/ui/screens/UiWorldBar.h"
#include "game/ui/screens/UiPanelGameOver.h"
#include "game/ui/screens/UiPanelLeaderBoard.h"
#include "game/ui/screens/UiPanelWin.h"
#include "game/ui/screens/UiPanelWinBonusLevel.h"
#include "support/TestSupport.h"

using namespace engine;
using namespace Korvane::Zintaro;
namespace fs = std::filesystem;

namespace {

class LayoutDataTest : public ::testing::Test {
protected:
    void SetUp() override { Resources::SetRoot(zintaro::test::DataDir().string()); }
};

TEST_F(LayoutDataTest, EveryLayoutFileLoadsAgainstItsScreenAndEveryLanguage) {
    std::set<std::string> claimed;
    for (const auto& contract : ScreenLayout::All()) claimed.insert(contract.resource);
    int layouts = 0;
    for (const auto& entry : fs::directory_iterator(zintaro::test::DataDir() / "ui")) {
        if (entry.path().extension() != ".json" || entry.path().stem() == "icons") continue;
        ++layouts;
        const std::string resource = "ui/" + entry.path().stem().string();
        EXPECT_TRUE(claimed.count(resource)) << entry.path() << " is built by no screen";
    }
    EXPECT_GE(layouts, 2);
    for (const auto& contract : ScreenLayout::All()) {
        std::vector<std::string> errors;
        EXPECT_NE(ScreenLayout::Load(contract, errors), nullptr) << contract.resource;
        for (const auto& e : errors) ADD_FAILURE() << e;
    }
}

TEST_F(LayoutDataTest, EveryTextKeyOfTheGamesDataExistsInEveryLanguage) {
    const Localization& texts = ScreenLayout::Texts();
    ASSERT_EQ(texts.Languages().size(), 8u);
    // A text key is a string value of capitals after an underscore ("_ACHIEVEMENT_UNLOCKED").
    const std::regex key("\"(_[A-Z][A-Z0-9_]*)\"");
    int keys = 0;
    for (const auto& entry : fs::recursive_directory_iterator(zintaro::test::DataDir())) {
        if (entry.path().extension() != ".json" || entry.path().parent_path().filename() == "localization") continue;
        std::ifstream in(entry.path());
        const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(body.begin(), body.end(), key), end; it != end; ++it) {
            const std::string k = (*it)[1];
            // A member name ("_KEY": ...) is not a text; only values are.
            const size_t after = static_cast<size_t>(it->position() + it->length());
            if (body.find_first_not_of(" \t\r\n", after) != std::string::npos &&
                body[body.find_first_not_of(" \t\r\n", after)] == ':')
                continue;
            ++keys;
            for (const auto& language : texts.Languages())
                EXPECT_TRUE(texts.HasText(language.code, k))
                    << entry.path().lexically_relative(zintaro::test::DataDir()).string() << ": " << k << " is missing in "
                    << language.code << ".json";
        }
    }
    EXPECT_GT(keys, 40);
}

// A key given twice in one language file keeps only one of its texts, and
// which one is the reader's choice: every key is defined once.
TEST_F(LayoutDataTest, NoLanguageFileDefinesAKeyTwice) {
    int files = 0;
    for (const auto& entry : fs::directory_iterator(zintaro::test::DataDir() / "localization")) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        std::vector<std::set<std::string>> open;
        std::vector<std::string> twice;
        const nlohmann::json::parser_callback_t seen = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& value) {
            using E = nlohmann::json::parse_event_t;
            if (event == E::object_start) open.emplace_back();
            else if (event == E::object_end) open.pop_back();
            else if (event == E::key && !open.back().insert(value.get<std::string>()).second)
                twice.push_back(value.get<std::string>());
            return true;
        };
        std::ifstream in(entry.path());
        EXPECT_TRUE(nlohmann::json::parse(in, seen).is_object()) << entry.path();
        EXPECT_EQ(twice, std::vector<std::string>{}) << entry.path().filename().string();
    }
    EXPECT_EQ(files, 9);  // eight languages and their list
}

// A window's size and the player's interface scale (percent).
struct FitCase {
    int width, height, scale;
};

// The race rows tell the competitors apart by shape as well as colour: the
// game's rows do, and a layout where two rows (or two places of one row) draw
// different shapes than they should is reported.
TEST_F(LayoutDataTest, EachCompetitorsRaceRowHasAShapeOfItsOwn) {
    std::ifstream in(zintaro::test::DataDir() / "ui" / "InGame.json");
    const nlohmann::json game = nlohmann::json::parse(in);
    const auto faults = [](const nlohmann::json& j) {
        DataReader reader("data/ui/InGame.json");
        UiLayout layout = UiLayout::FromJson(j, reader);
        EXPECT_TRUE(reader.ok());
        return UiPanelInGame::RaceShapeFaults(layout);
    };
    EXPECT_EQ(faults(game), std::vector<std::string>{});

    // The rows by index under "Progress": User, BotA, BotB; a row's children: Shape, Name, Track.
    const auto row = [](nlohmann::json& j, int r) -> nlohmann::json& {
        for (auto& child : j["root"]["children"])
            if (child["name"] == "Progress") return child["children"][r];
        throw std::runtime_error("no Progress");
    };
    const auto track = [&](nlohmann::json& j, int r) -> nlohmann::json& {
        for (auto& child : row(j, r)["children"])
            if (child["name"] == "Track") return child;
        throw std::runtime_error("no Track");
    };
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> change;
        const char* expected;
    };
    const std::string botA = row(const_cast<nlohmann::json&>(game), 1)["children"][0]["image"]["icon"];
    const Case cases[] = {
        {"two rows share a shape",
         [&](nlohmann::json& j) {
             row(j, 2)["children"][0]["image"]["icon"] = botA;
             for (auto& place : track(j, 2)["children"]) {
                 place["image"]["icon"] = botA;
                 place["children"][0]["image"]["icon"] = botA;
             }
         },
         "Progress/BotA and Progress/BotB both draw"},
        {"a marker of another shape",
         [&](nlohmann::json& j) { track(j, 0)["children"][3]["children"][0]["image"]["icon"] = botA; },
         "InGame/Progress/User/Track/Slot3/Marker draws"},
        {"a place drawn as a plain colour",
         [&](nlohmann::json& j) { track(j, 1)["children"][0]["image"].erase("icon"); },
         "InGame/Progress/BotA/Track/Slot0 draws \"\""},
    };
    for (const Case& c : cases) {
        nlohmann::json j = game;
        c.change(j);
        const auto found = faults(j);
        ASSERT_FALSE(found.empty()) << c.what;
        EXPECT_NE(found[0].find(c.expected), std::string::npos) << c.what << ": " << found[0];
        EXPECT_EQ(found[0].rfind("data/ui/InGame.json: ", 0), 0u) << found[0];
    }
}

// A competitor's race row has the colour its character wears in the default
// kit (the player's shirt, the bots' two jerseys), so rows and characters agree.
TEST_F(LayoutDataTest, TheRaceRowsHaveTheColoursOfTheDefaultKits) {
    std::ifstream game(zintaro::test::DataDir() / "ui" / "InGame.json");
    std::ifstream skins(zintaro::test::DataDir() / "skins" / "Skins.json");
    const nlohmann::json layout = nlohmann::json::parse(game), kits = nlohmann::json::parse(skins);
    const nlohmann::json* kit = nullptr;
    for (const auto& s : kits["skins"])
        if (s["id"] == "DefaultSkin") kit = &s;
    ASSERT_NE(kit, nullptr);
    const std::vector<std::string> worn = {(*kit)["colors"]["shirt"], (*kit)["enemyMaterials"][0],
                                           (*kit)["enemyMaterials"][1]};
    const nlohmann::json* progress = nullptr;
    for (const auto& child : layout["root"]["children"])
        if (child["name"] == "Progress") progress = &child;
    ASSERT_NE(progress, nullptr);
    const auto upper = [](std::string c) {
        for (char& ch : c) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        return c;
    };
    for (size_t row = 0; row < worn.size(); ++row) {
        const nlohmann::json& r = (*progress)["children"][row];
        const nlohmann::json& shape = r["children"][0];
        ASSERT_EQ(shape["name"], "Shape");
        EXPECT_EQ(upper(shape["image"]["color"]), upper(worn[row])) << r["name"];
    }
}

// The menu and the settings built as the game builds them, on a window of
// the given size under the given interface scale, with the longest values
// their code fills in.
class ScreenFitTest : public ::testing::TestWithParam<FitCase> {
protected:
    void SetUp() override {
        Resources::SetRoot(zintaro::test::DataDir().string());
        PlayerPrefs::Use(std::make_unique<MemoryStore>());
        publisher::Pellmark::SetView(&pellmark);
        Screen::width = GetParam().width;
        Screen::height = GetParam().height;
        Canvas::interfaceScale = static_cast<float>(GetParam().scale) / 100.0f;
        texts.Load(zintaro::test::DataDir() / "localization");
        LocalizedText::SetTranslator([this](std::string_view k) { return texts.GetText(k); });
        engine::World::ConstructionScope scope(world);
        canvas = UiBuilder::MakeCanvas("Canvas", 100);
        menu = ScreenLayout::Build<UiPanelMenu>(canvas->transform());
        settings = ScreenLayout::Build<UiPanelSettings>(canvas->transform());
        inGame = ScreenLayout::Build<UiPanelInGame>(canvas->transform());
        shop = ScreenLayout::Build<UiPlanelShop>(canvas->transform());
        if (menu && menu->worldBar) worldBar = UiWorldBar::Create(menu->worldBar->transform());
        results = {ScreenLayout::Build<UiPanelWin>(canvas->transform()),
                   ScreenLayout::Build<UiPanelWinBonusLevel>(canvas->transform()),
                   ScreenLayout::Build<UiPanelGameOver>(canvas->transform()),
                   ScreenLayout::Build<UiPanelLeaderBoard>(canvas->transform())};
        overlays = {ScreenLayout::BuildOverlay<PauseOverlay>(canvas->transform()),
                    ScreenLayout::BuildOverlay<QuitConfirmation>(canvas->transform())};
        for (const PopupPrefab& prefab : RewardPopups::Templates()) popups.push_back(prefab.build(canvas->transform()));
    }
    void TearDown() override {
        world.Clear();
        publisher::Pellmark::Shutdown();
        LocalizedText::SetTranslator(nullptr);
        Screen::width = 540;
        Screen::height = 960;
        Canvas::interfaceScale = 1.0f;
    }
    // Every object of a screen shown, the optional ones too (bonus label, badge,
    // consent button), but not the layout's templates and switch looks.
    static void ShowAll(GameObject* go) {
        const std::string& n = go->name();
        if (n == "LanguageTemplate" || n == "LookOn" || n == "LookOff") return;
        // The shop's reveal shows only during an unlock, and its unknown-item look is a template.
        if (n == "RandomUnlock" || n == "UnknownLook") return;
        go->SetActive(true);
        for (Transform* child : go->transform()->children()) ShowAll(child->gameObject());
    }
    // The texts the code fills on the result screens, at their longest: big
    // amounts, long names.
    static void FillWithLongestValues(GameObject* root) {
        for (Text* t : root->GetComponentsInChildren<Text>(true)) {
            if (t->GetComponent<LocalizedText>() || t->transform()->Path().find("/WorldBar/") != std::string::npos) continue;
            const std::string& n = t->gameObject()->name();
            if (n == "Amount" || n == "Trophies") t->text = "999999";
            else if (n == "Position") t->text = "9999";
            else if (n == "Name" || n == "LeagueName" || n == "Label" || n == "MainLabel") t->text = "WWWWWWWWWWWWWWW";
        }
    }
    // Each shown text at the size it was drawn at fits its rectangle, and each
    // graphic lies inside the window.
    void CheckFits(GameObject* root, const std::string& language) {
        for (Canvas* c : world.FindObjectsOfType<Canvas>()) c->Refresh();
        UiDrawList list;
        UiSystem::BuildDrawList(list);  // draws every text once, shrinking it to fit
        const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
        for (Graphic* g : root->GetComponentsInChildren<Graphic>()) {
            const std::string where = language + " " + g->transform()->Path();
            // The shop's touch blocker reaches past the window on purpose.
            if (g->transform()->Path().ends_with("/RandomUnlock/Block")) continue;
            const UiRect r = g->rectTransform()->ScreenRect();
            EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.width <= w + 1 && r.y + r.height <= h + 1)
                << where << " is cut by the window: " << r.x << "," << r.y << " " << r.width << "x" << r.height;
            // The publisher's banner strip covers the bottom of the window for the
            // whole run, at its own size whatever the interface scale.
            if (g->GetComponent<Selectable>()) {
                EXPECT_GE(r.y, static_cast<float>(bannerHeight) * canvas->scaleFactor() / Canvas::interfaceScale - 0.5f)
                    << where << " lies under the banner";
            }
            auto* t = dynamic_cast<Text*>(g);
            if (!t || t->text.empty()) continue;
            ASSERT_GT(t->appliedFontSize(), 0.0f) << where << " was not drawn";
            const float scale = canvas->scaleFactor();
            const UiRect box = t->rectTransform()->rect();
            const Vector2 size = UiTextEngine::Current().Measure(
                t->text, std::max(1, static_cast<int>(std::lround(t->appliedFontSize() * scale))),
                t->wrap ? box.width * scale : 0.0f);
            EXPECT_LE(size.x, box.width * scale + 0.5f) << where << " \"" << t->text << "\" is too wide";
            EXPECT_LE(size.y, box.height * scale + 0.5f) << where << " \"" << t->text << "\" is too tall";
        }
    }
    engine::World world;
    Localization texts;
    const int bannerHeight = publisher::PellmarkSettings::LoadOrDefault().banner.heightPixels;
    publisher::HeadlessPellmarkView pellmark;
    Canvas* canvas = nullptr;
    UiPanelMenu* menu = nullptr;
    UiPanelSettings* settings = nullptr;
    UiPanelInGame* inGame = nullptr;
    UiPlanelShop* shop = nullptr;
    UiWorldBar* worldBar = nullptr;
    // The screens after a match and the leaderboard.
    std::vector<MUI::MBaseView*> results;
    // The back key's windows, each over the screen it belongs to.
    std::vector<ModalOverlay*> overlays;
    // The reward popups: chest room, mystery box, daily discount.
    std::vector<BasePopup*> popups;
};

TEST_P(ScreenFitTest, EveryTextFitsAndEveryElementIsInsideTheWindowInEveryLanguage) {
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(inGame, nullptr);
    ASSERT_NE(worldBar, nullptr);
    ASSERT_NE(shop, nullptr);
    for (auto* screen : results) ASSERT_NE(screen, nullptr);
    for (auto* overlay : overlays) ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(popups.size(), 3u);
    for (auto* popup : popups) ASSERT_NE(popup, nullptr);
    for (const auto& language : texts.Languages()) {
        texts.SetCurrentLanguage(language.code);
        std::vector<MUI::MBaseView*> screens{menu, settings, inGame, shop};
        screens.insert(screens.end(), results.begin(), results.end());
        for (auto* screen : screens) {
            for (auto* other : screens) other->gameObject()->SetActive(other == screen);
            if (std::find(results.begin(), results.end(), screen) != results.end()) FillWithLongestValues(screen->gameObject());
            ShowAll(screen->gameObject());
            screen->gameObject()->GetComponent<CanvasGroup>()->alpha = 1.0f;  // as when shown
            menu->globalLevelIdLabel->text = "9999";
            menu->currentGemAmount->text = "9999999";
            if (GameObject* name = UiLayout::FindObject(menu->gameObject(), "TopBar/NameField/Text"))
                name->GetComponent<Text>()->text = "WWWWWWWWWWWWWWWW";  // the longest name the field takes
            worldBar->ProgressLabel()->text = "5/5";
            // The in-game display with its longest values: a bot's longest name, the
            // highest levels, the longest stage notice and praise of this language.
            inGame->rowNames[1]->text = "Flibbertigibbet";
            inGame->rowNames[2]->text = "SORRY NOT SORRY";
            inGame->currentLevelLabel->text = "9999";
            inGame->nextLevelLabel->text = "10000";
            const std::string stage = UiPanelInGame::StageText(7, 9), finalStage = UiPanelInGame::StageText(8, 9);
            inGame->inGameNotifficationLabel->text = stage.size() > finalStage.size() ? stage : finalStage;
            inGame->BonusGems()->UpdateText(9999);
            std::string praise;
            for (const auto& key : inGame->labelTexts)
                if (texts.GetText(key).size() > praise.size()) praise = texts.GetText(key);
            inGame->uiFeeddbackLabel->text = praise;
            for (const char* shown : {"Stage", "PraiseHolder/Praise"})  // as their "Show" clips show them
                UiLayout::Get<CanvasGroup>(inGame->gameObject(), shown)->alpha = 1.0f;
            shop->currentGemAmount->text = "9999999";
            for (const char* price : {"Panel/Skins/UnlockUnique/Price", "Panel/Balls/UnlockUnique/Price"})
                UiLayout::Get<Text>(shop->gameObject(), price)->text = "800";
            for (const char* page : {"Panel/Skins/Viewport/Pages/Page3/SkinDragon/Progress/Label",
                                     "Panel/Balls/Viewport/Pages/Page3/BallVeteran/Progress/Label"})
                UiLayout::Get<Text>(shop->gameObject(), page)->text = "200 / 200";
            CheckFits(screen->gameObject(), language.code);
        }
        for (auto* screen : screens) screen->gameObject()->SetActive(false);
        for (auto* overlay : overlays) {
            for (auto* other : overlays) other->gameObject()->SetActive(other == overlay);
            overlay->gameObject()->GetComponent<CanvasGroup>()->alpha = 1.0f;  // as when it has appeared
            CheckFits(overlay->gameObject(), language.code);
        }
        for (auto* overlay : overlays) overlay->gameObject()->SetActive(false);
        for (auto* popup : popups) {
            for (auto* other : popups) other->gameObject()->SetActive(other == popup);
            FillWithLongestValues(popup->gameObject());
            ShowAll(popup->gameObject());
            popup->gameObject()->GetComponent<CanvasGroup>()->alpha = 1.0f;  // as when it has appeared
            CheckFits(popup->gameObject(), language.code);
        }
        for (auto* popup : popups) popup->gameObject()->SetActive(false);
    }
}

// The blocks a result screen or a reward popup shows at once (the claim
// button and the close button take turns in one place; a completed league's
// banner replaces the title, the world bar and the keys) stand apart, in an
// upright window and in a wide one.
TEST_P(ScreenFitTest, TheBlocksOfAResultScreenShownTogetherDoNotOverlap) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> screens = {
        {"Win", {"Title", "WorldBar", "Keys", "Leaderboard", "Award", "ButtonClaim", "ButtonNoThanks", "TopBar/Gems"}},
        {"Win", {"LeagueComplete", "Leaderboard", "Award", "ButtonClose", "TopBar/Gems"}},
        {"WinBonusLevel", {"Title", "Reward", "ButtonMultiply", "ButtonNoThanks", "TopBar/Gems"}},
        {"WinBonusLevel", {"Title", "Reward", "ButtonContinue", "TopBar/Gems"}},
        {"GameOver", {"Title", "MainLabel", "Winner", "Buttons/ButtonSkip", "Buttons/ButtonTryAgain"}},
        {"Leaderboard", {"Title", "ButtonClose", "Header", "Board"}},
        {"ChestRoom", {"Panel/Title", "Panel/Header", "Panel/Subtitle", "Panel/Chests", "Panel/Keys", "Panel/MoreKeys",
                       "Panel/Continue", "Panel/Gems"}},
        {"MysteryBox", {"Panel/Header", "Panel/Box", "Panel/Open", "Panel/Continue", "Panel/Gems"}},
        {"DailyDiscount", {"Panel/Title", "Panel/Icon", "Panel/Free", "Panel/Open", "Panel/Continue"}},
    };
    std::vector<GameObject*> shown;
    for (auto* screen : results) {
        ASSERT_NE(screen, nullptr);
        shown.push_back(screen->gameObject());
    }
    for (auto* popup : popups) {
        ASSERT_NE(popup, nullptr);
        shown.push_back(popup->gameObject());
    }
    for (GameObject* go : shown) ShowAll(go);
    for (Canvas* c : world.FindObjectsOfType<Canvas>()) c->Refresh();
    for (const auto& [name, blocks] : screens) {
        auto it = std::find_if(shown.begin(), shown.end(), [&](GameObject* go) { return go->name() == name; });
        ASSERT_NE(it, shown.end()) << name;
        std::vector<UiRect> rects;
        for (const std::string& block : blocks) {
            GameObject* go = UiLayout::FindObject(*it, block);
            ASSERT_NE(go, nullptr) << name << "/" << block;
            rects.push_back(static_cast<RectTransform*>(go->transform())->ScreenRect());
        }
        for (size_t a = 0; a < rects.size(); ++a) {
            for (size_t b = a + 1; b < rects.size(); ++b) {
                const float w = std::min(rects[a].x + rects[a].width, rects[b].x + rects[b].width) - std::max(rects[a].x, rects[b].x);
                const float h = std::min(rects[a].y + rects[a].height, rects[b].y + rects[b].height) - std::max(rects[a].y, rects[b].y);
                EXPECT_FALSE(w > 1.0f && h > 1.0f) << name << ": " << blocks[a] << " overlaps " << blocks[b] << " by " << w << "x" << h;
            }
        }
    }
}

// In an upright window the characters stand in the lower half of the
// picture: at every interface size the menu's level and world bar stay in the
// top part, clear of their heads.
TEST_P(ScreenFitTest, TheMenusLevelAndWorldBarStayAboveTheCharactersHeads) {
    if (GetParam().width > GetParam().height) GTEST_SKIP() << "upright windows only";
    ASSERT_NE(menu, nullptr);
    ShowAll(menu->gameObject());
    for (Canvas* c : world.FindObjectsOfType<Canvas>()) c->Refresh();
    constexpr float HEADS = 0.55f;  // of the window's height from its bottom: the top of the characters' heads
    for (const char* block : {"LevelId", "WorldBar"}) {
        GameObject* go = UiLayout::FindObject(menu->gameObject(), block);
        ASSERT_NE(go, nullptr) << block;
        const UiRect r = static_cast<RectTransform*>(go->transform())->ScreenRect();
        EXPECT_GE(r.y, HEADS * static_cast<float>(Screen::height)) << block << " reaches down to " << r.y;
    }
}

// Every interface size the settings offer on a phone-shaped window upright
// and turned and a large one, and the ends of the range on a desktop window.
std::vector<FitCase> FitCases() {
    std::vector<FitCase> cases;
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}, std::pair{1080, 1920}})
        for (int scale = StoredKeys::INTERFACE_SCALE.min; scale <= StoredKeys::INTERFACE_SCALE.max;
             scale += StoredKeys::INTERFACE_SCALE_STEP)
            cases.push_back({w, h, scale});
    cases.push_back({1280, 1024, StoredKeys::INTERFACE_SCALE.min});
    cases.push_back({1280, 1024, StoredKeys::INTERFACE_SCALE.max});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Windows, ScreenFitTest, ::testing::ValuesIn(FitCases()),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    "_at" + std::to_string(info.param.scale);
                         });

}  // namespace
