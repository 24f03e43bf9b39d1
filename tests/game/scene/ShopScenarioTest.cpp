// The shop screen in the real game, played headless through the automation driver.
#include <gtest/gtest.h>

#include <cmath>

#include "app/host/HeadlessGame.h"
#include "engine/automation/AutomationDriver.h"
#include "engine/automation/AutomationScript.h"
#include "engine/core/GameObject.h"
#include "engine/publisher/Pellmark.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"
#include "engine/ui/PageScroller.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/match/PlayerLauncher.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/RandomUnlockAnimation.h"
#include "game/presentation/Skin.h"
#include "game/progression/AchievementManager.h"
#include "game/progression/DataProvider.h"
#include "game/shop/CustomizationManager.h"
#include "game/shop/ShopManager.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/screens/ShopCategories.h"
#include "game/ui/screens/UiManager.h"
#include "game/ui/screens/UiPlanelShop.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;
using Data::DataProvider;
using engine::GameObject;
using engine::UiLayout;

namespace {

// Script steps shared by the tests. OPEN_SHOP presses the menu's shop button shortly after the
// first panel event, and SHOP_SHOWN holds back the steps after it until the shop is up.
constexpr const char* OPEN_SHOP = R"({"until": "panel", "wait": 0.3, "press": "Canvas/Menu/BottomBar/ButtonShop"})";
constexpr const char* SHOP_SHOWN = R"({"until": "panel", "with": {"name": "Shop"}})";
// Ends in a slash so that an item's id can be appended to give the path of its button.
constexpr const char* SKIN_PAGE0 = "Canvas/Shop/Panel/Skins/Viewport/Pages/Page0/";

// The real game with a script; `gems` and `owned` are stored before the first frame's menu.
class ShopScenario : public ::testing::Test {
protected:
    // Returns as soon as the shop's panel event is logged, so steps after SHOP_SHOWN that begin
    // with a wait are still to come, and a test can change state before they run. A failed ASSERT
    // in here leaves only Start, not the test.
    void Start(const std::vector<std::string>& lines, int gems = 0, std::vector<std::string> owned = {}) {
        std::string script;
        for (const auto& l : lines) script += l + "\n";
        // A long wait as the last step keeps the script from running out while the test makes its
        // checks.
        script += R"({"wait": 60})";
        HeadlessGame::Options o;
        o.assetsDir = zintaro::test::DataDir();
        o.seed = 7;
        std::vector<std::string> errors;
        auto parsed = engine::AutomationScript::Parse(script, errors);
        // Stops on a malformed step and shows the first parser message, before the empty result
        // would be read.
        ASSERT_TRUE(parsed) << (errors.empty() ? "" : errors.front());
        o.script = *parsed;
        game = std::make_unique<HeadlessGame>(std::move(o));
        // One frame runs first, then the gems and items are stored, in time for the shop, which
        // opens only after the script's wait and press.
        game->Frame();
        DataProvider::SetPlayerGems(gems);
        for (const auto& id : owned) DataProvider::AddPlayerInventoryItem(id);
        ASSERT_TRUE(game->RunUntil([&] { return game->Count("panel", "name", "Shop") == 1; }, 10.0));
        // The manager hands out panels by type, so the cast brings back the shop's own interface;
        // a null means that another class is registered for that type.
        shop = dynamic_cast<UiPlanelShop*>(UiManager::Instance()->GetPanel(UiPanelType::Shop));
        ASSERT_NE(shop, nullptr);
    }
    // Call it while the skin tab is open, since the object is looked up by path and used at once.
    SkinShopCategory* Skins() const { return GameObject::Find("Canvas/Shop/Panel/Skins")->GetComponent<SkinShopCategory>(); }
    // False both for a hidden object and for a path that finds nothing, so a mistyped path also
    // reads as not shown.
    bool Shown(const std::string& path) const {
        GameObject* go = GameObject::Find(path);
        return go && go->activeInHierarchy();
    }
    // The skin on the worn model itself, not the stored selection, so the two can be compared. It
    // is empty when there is no model or the model has no Skin.
    std::string WornSkin() const {
        auto* c = CustomizationManager::Instance();
        GameObject* worn = c->currentSkins.empty() ? nullptr : c->currentSkins[0].get();
        Skin* skin = worn ? worn->GetComponent<Skin>() : nullptr;
        return skin ? skin->skinID : "";
    }
    // Counts logged analytics lines by event name; lines without one count as empty.
    int Analytics(const std::string& name) const {
        int n = 0;
        for (const auto& e : game->events())
            if (e["event"] == "analytics" && e["line"].value("event", "") == name) ++n;
        return n;
    }
    // Held by pointer so that a test can drop the game and call Start again.
    std::unique_ptr<HeadlessGame> game;
    // Belongs to the running game, so it is valid only as long as that game lives; Start sets it
    // anew.
    UiPlanelShop* shop = nullptr;
};

// Looks at the state of a freshly opened shop, then at the turning preview, and last at the swipe
// that the script made over the screen meanwhile.
TEST_F(ShopScenario, OpensOnTheSkinTabFirstPageThroughTheShopCameraWithTheLauncherOff) {
    Start({OPEN_SHOP, SHOP_SHOWN, R"({"wait": 0.3, "swipe": {"from": [270, 120], "to": [270, 700], "seconds": 0.15}})"});
    // Stays below the 0.3 seconds before the scripted swipe, so the first checks see the shop
    // untouched.
    game->RunFor(0.2);
    SkinShopCategory* skins = Skins();
    ASSERT_EQ(shop->CurrentTab(), skins);
    EXPECT_EQ(skins->pager()->currentPage(), 0);
    EXPECT_EQ(skins->_shopUiPanelIndicator->LitPanel(), 0);
    // The first page has nothing before it, so only the next arrow is there.
    EXPECT_FALSE(Shown("Canvas/Shop/Panel/Skins/ArrowPrevious"));
    EXPECT_TRUE(Shown("Canvas/Shop/Panel/Skins/ArrowNext"));
    EXPECT_FALSE(Shown("Canvas/Shop/Panel/Balls"));
    EXPECT_TRUE(Shown("Canvas/Shop/Panel/FreeGems"));
    EXPECT_FALSE(Shown("Canvas/Shop/Panel/Skins/Keys"));
    auto* camera = CameraController::Instance();
    // Exactly one of the two cameras may draw: the shop's is on while the game's is off.
    EXPECT_TRUE(camera->shopCamera->enabled());
    EXPECT_FALSE(camera->gameCamera->enabled());
    auto* customization = CustomizationManager::Instance();
    ASSERT_NE(customization->CurrentSkinPreview(), nullptr);
    ASSERT_NE(customization->CurrentBallPreview(), nullptr);

    // The preview turns about its own up axis, 30 degrees a second.
    const engine::Vector3 before = shop->previewContainer->forward();
    const engine::Vector3 up = shop->previewContainer->up();
    game->RunFor(1.0);
    const engine::Vector3 after = shop->previewContainer->forward();
    // The angle between the two directions: a turn of 30 degrees gives a dot product of about
    // 0.866, and acos brings it back to 30. The clamp is needed because rounding can push the
    // product just past 1, where acos gives no number. The sign of the turn is lost, so only the
    // speed is tested.
    const float degrees = std::acos(std::clamp(glm::dot(before, after), -1.0f, 1.0f)) * 180.0f / 3.14159265f;
    EXPECT_NEAR(degrees, UiPlanelShop::TURN_SPEED, 1.5f);
    // A dot product of 1 means that the up axis still points the same way; a tilted axis would
    // lower it.
    EXPECT_NEAR(glm::dot(up, shop->previewContainer->up()), 1.0f, 1e-4f) << "the axis stays put";

    game->RunFor(1.0);
    // By now 2.2 seconds have passed since the shop opened, well past the swipe, which was over
    // after about 0.45.
    EXPECT_EQ(game->Count("ballLaunched"), 0) << "the swipe over the shop threw nothing";
    EXPECT_EQ(game->Count("onGameStarted"), 0);
}

// Follows one purchase from the press to the next match. The pick is random, so the test reads
// which skin was chosen and never names one.
TEST_F(ShopScenario, ACommonSkinUnlockPaysAfterTheRevealSelectsTheSkinAndIsWornInTheNextMatch) {
    // The three seconds before the close must outlast the reveal, since the checks after it look
    // at the shop while it is still open. The 400 gems are exactly one unlock, leaving 0.
    Start({OPEN_SHOP, SHOP_SHOWN, R"({"wait": 0.3, "press": "OnButtonUnlockCommonSkin"})",
           R"({"wait": 3, "press": "OnButtonClose"})",
           R"({"until": "panel", "with": {"name": "Menu"}, "wait": 0.5, "throw": "perfect"})"},
          400);
    RandomUnlockAnimation* reveal = Skins()->randomUnlockAnimation.get();
    ASSERT_TRUE(game->RunUntil([&] { return reveal->Running(); }, 5.0));
    // Taken on the first frame in which the reveal is seen running, as the start for measuring its
    // length.
    const double revealStart = game->time();
    EXPECT_EQ(DataProvider::GetPlayerGems(), 400) << "nothing is taken while the reveal runs";
    EXPECT_FALSE(Shown("Canvas/Shop/Panel/Skins/UnlockCommon"));
    // Waits for a change of the balance and not for a value, so a wrong price shows up in the next
    // check instead of as a timeout.
    ASSERT_TRUE(game->RunUntil([&] { return DataProvider::GetPlayerGems() != 400; }, 5.0));
    EXPECT_EQ(DataProvider::GetPlayerGems(), 0);
    // Without highlighted objects the expected length would shrink to the final wait, and the
    // measurement would prove little.
    ASSERT_FALSE(reveal->highlightObjects.empty());
    // One step for each highlighted object plus the closing wait; the payment must fall within
    // 0.05 seconds of that.
    const double revealLength =
        static_cast<double>(reveal->highlightObjects.size()) * RandomUnlockAnimation::STEP + RandomUnlockAnimation::FINAL_WAIT;
    EXPECT_NEAR(game->time() - revealStart, revealLength, 0.05) << "the gems go when the reveal ends";

    const std::string skin = CustomizationManager::Instance()->GetCurrentSelectedSkinID();
    // Looks the skin up among the manually unlocked items; finding none would mean that the
    // selection did not come from this unlock.
    const BaseShopItem* item = ShopManager::Instance()->GetManuallyUnlockedItem(skin);
    ASSERT_NE(item, nullptr) << skin;
    EXPECT_EQ(item->Tag, ItemTag::Common);
    EXPECT_EQ(item->ItemType, ShopItemType::Skin);
    EXPECT_TRUE(DataProvider::GetPlayerHasInventoryItem(skin));
    // A short run lets the tooltip and the buttons catch up with the purchase.
    game->RunFor(0.1);
    EXPECT_EQ(game->Count("tooltip", "text", "Item unlocked!"), 1);
    EXPECT_TRUE(Shown("Canvas/Shop/Panel/Skins/UnlockCommon")) << "common skins remain";
    EXPECT_FALSE(GameObject::Find("Canvas/Shop/Panel/Skins/UnlockCommon")->GetComponent<engine::Button>()->interactable)
        << "no gems left for another";

    // Back on the menu, the next match is played in the new skin.
    ASSERT_TRUE(game->RunUntil([&] { return game->Count("onGameStarted") == 1; }, 10.0));
    EXPECT_EQ(WornSkin(), skin);
}

// With 399 gems, one short of the price of 400, the button stays visible but disabled, and nothing
// about gems or selection may change.
TEST_F(ShopScenario, TooFewGemsShowTheUnlockButtonThatCannotBePressed) {
    Start({OPEN_SHOP, SHOP_SHOWN, R"({"wait": 0.3, "press": "Canvas/Shop/Panel/Skins/UnlockCommon"})"}, 399);
    // Long enough for the script's wait and press to have been tried.
    game->RunFor(2.0);
    auto* button = GameObject::Find("Canvas/Shop/Panel/Skins/UnlockCommon")->GetComponent<engine::Button>();
    EXPECT_TRUE(button->gameObject()->activeInHierarchy());
    EXPECT_FALSE(button->interactable);
    EXPECT_TRUE(game->driver()->failed()) << "a scripted press of a button that cannot be pressed fails the run";
    EXPECT_EQ(DataProvider::GetPlayerGems(), 399);
    EXPECT_FALSE(Skins()->randomUnlockAnimation->Running());
    EXPECT_EQ(CustomizationManager::Instance()->GetCurrentSelectedSkinID(), CustomizationManager::DEFAULT_SKIN);
}

// Three presses, one event: DefaultSkin is already worn, SkinSporty is a change, and the second
// SkinSporty is none. The skin is stored as owned so that pressing it selects it and does not try
// to win it.
TEST_F(ShopScenario, OnlyAChangedSelectionSendsTheSelectEvent) {
    Start({OPEN_SHOP, SHOP_SHOWN, std::string(R"({"wait": 0.3, "press": ")") + SKIN_PAGE0 + R"(DefaultSkin"})",
           std::string(R"({"wait": 0.3, "press": ")") + SKIN_PAGE0 + R"(SkinSporty"})",
           std::string(R"({"wait": 0.3, "press": ")") + SKIN_PAGE0 + R"(SkinSporty"})"},
          0, {"SkinSporty"});
    // The three steps need 0.9 seconds, so they are done by then.
    game->RunFor(1.5);
    EXPECT_EQ(CustomizationManager::Instance()->GetCurrentSelectedSkinID(), "SkinSporty");
    EXPECT_EQ(Analytics("shop:select:skin"), 1) << "two presses of the selected item sent nothing";
    // The preview has to follow the selection, not just the stored id.
    EXPECT_EQ(CustomizationManager::Instance()->CurrentSkinPreview()->GetComponent<Skin>()->skinID, "SkinSporty");
}

// Selects one skin and one ball on their own tabs and leaves. Afterwards the selection must have
// reached the player's model and the launcher, while the previews and the shop camera are gone.
TEST_F(ShopScenario, ClosingReturnsToTheMenuWearingTheStoredSelection) {
    Start({OPEN_SHOP, SHOP_SHOWN, std::string(R"({"wait": 0.3, "press": ")") + SKIN_PAGE0 + R"(SkinBeach"})",
           R"({"wait": 0.3, "press": "OnButtonBalls"})",
           R"({"wait": 0.3, "press": "Canvas/Shop/Panel/Balls/Viewport/Pages/Page0/BallTennis"})",
           R"({"wait": 0.3, "press": "OnButtonClose"})"},
          0, {"SkinBeach", "BallTennis"});
    // The second Menu event is the return from the shop; the first was the start of the game.
    ASSERT_TRUE(game->RunUntil([&] { return game->Count("panel", "name", "Menu") == 2; }, 10.0));
    auto* customization = CustomizationManager::Instance();
    EXPECT_EQ(WornSkin(), "SkinBeach");
    EXPECT_EQ(customization->GetCurrentSelectedBallID(), "BallTennis");
    // The ball to be thrown comes from the launcher's prefab, so the stored id alone would not
    // prove that the next throw uses it.
    EXPECT_EQ(GameManager::Instance()->HumanPlayer()->Launcher()->ballPrefab.info.ballSkinID, "BallTennis");
    EXPECT_EQ(customization->CurrentSkinPreview(), nullptr);
    EXPECT_EQ(customization->CurrentBallPreview(), nullptr);
    EXPECT_TRUE(CameraController::Instance()->gameCamera->enabled());
    EXPECT_FALSE(CameraController::Instance()->shopCamera->enabled());
    // The launcher is off while the shop is open; if it stayed off, the menu could not start a
    // match.
    EXPECT_TRUE(GameManager::Instance()->HumanPlayer()->Launcher()->enabled());
}

}  // namespace

namespace {

// The first half watches a video to its end, and the second asks again while none is loaded.
TEST_F(ShopScenario, FreeGemsByVideoFlyIntoTheCounterAndASecondTapWithNoVideoSaysTryAgainLater) {
    Start({OPEN_SHOP, SHOP_SHOWN, R"({"wait": 0.3, "press": "OnButtonGetFreeGems"})"}, 150);
    // Waits for the overlay to appear and then to go. Waiting only for its absence would succeed
    // at once, before the video had begun.
    ASSERT_TRUE(game->RunUntil([] { return engine::publisher::Pellmark::IsShowingOverlay(); }, 5.0));
    ASSERT_TRUE(game->RunUntil([] { return !engine::publisher::Pellmark::IsShowingOverlay(); }, 30.0));
    game->RunFor(0.2);
    // 150 gems plus a reward of 100.
    EXPECT_EQ(DataProvider::GetPlayerGems(), 250);
    int shown = 0;
    // Counts the shown events for this placement alone: the comparison adds 1 when the placement
    // matches and 0 otherwise, so videos from other places are left out.
    for (const auto& e : game->events())
        if (e["event"] == "analytics" && e["line"].value("event", "") == "pellmark:rewarded:shown")
            shown += e["line"]["properties"].value("placement", "") == UiPlanelShop::FREE_GEMS_PLACEMENT;
    EXPECT_EQ(shown, 1);
    auto* unlock = GameObject::Find("Canvas/Shop/Panel/Skins/UnlockCommon")->GetComponent<engine::Button>();
    EXPECT_FALSE(unlock->interactable) << "250 gems are not enough for a skin";

    // A precondition for what follows: with a video ready, the next call would play it instead of
    // showing the tooltip.
    ASSERT_FALSE(engine::publisher::Pellmark::IsRewardedVideoAvailable()) << "the next video is still loading";
    // Called directly, as the scripted press has already been used for the first video.
    shop->OnButtonGetFreeGems();
    game->RunFor(0.1);
    EXPECT_EQ(game->Count("tooltip", "text", "No video right now. Try again later!"), 1);
    EXPECT_EQ(DataProvider::GetPlayerGems(), 250);
}

TEST_F(ShopScenario, TheThirdPageShowsOneKeyPictureAKeyHeldAndNoUnlockOrFreeGems) {
    // Each pass plays a new game, with no keys and then with two, so pictures that are always lit
    // or never lit would both be noticed.
    for (int keys : {0, 2}) {
        // Two presses lead from page 0 over page 1 to page 2.
        Start({OPEN_SHOP, SHOP_SHOWN, R"({"wait": 0.3, "press": "OnButtonNextPanel"})",
               R"({"wait": 0.3, "press": "OnButtonNextPanel"})"});
        DataProvider::SetPlayerChestKeys(keys);
        // Covers the two scripted steps of 0.3 seconds each, so the third page is open.
        game->RunFor(1.0);
        SkinShopCategory* skins = Skins();
        ASSERT_EQ(skins->_currentPanel, 2) << keys;
        EXPECT_TRUE(Shown("Canvas/Shop/Panel/Skins/Keys"));
        EXPECT_FALSE(Shown("Canvas/Shop/Panel/Skins/UnlockCommon"));
        EXPECT_FALSE(Shown("Canvas/Shop/Panel/Skins/UnlockUnique"));
        EXPECT_FALSE(Shown("Canvas/Shop/Panel/FreeGems"));
        EXPECT_TRUE(Shown("Canvas/Shop/Panel/Skins/ArrowPrevious"));
        EXPECT_EQ(skins->_shopUiPanelIndicator->LitPanel(), 2);
        // The keys were set after the page was shown: show it again.
        skins->OnButtonPreviousPanel();
        // Going one page back and forward again makes the page read the key count anew.
        skins->OnButtonNextPanel();
        game->RunFor(0.1);
        // Picture k is lit when k is below the number of keys: with 2 keys pictures 0 and 1 are
        // lit and 2 is not; with 0 none is.
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(Shown("Canvas/Shop/Panel/Skins/Keys/Key" + std::to_string(k) + "/Icon"), k < keys)
                << keys << " keys, picture " << k;
        // Start builds the new game before its assignment would release the old one, so the old
        // game is dropped here to keep two from being alive at the same time.
        game.reset();
    }
}

// One case for each kind of state: worn, owned but not worn, locked behind gems, and locked behind
// videos. The picture's alpha and whether the button can be pressed must fit the kind.
TEST_F(ShopScenario, ItemPicturesShowLockedUnlockedAndSelectedItemsAsTheirKindWants) {
    Start({OPEN_SHOP, SHOP_SHOWN}, 0, {"SkinSporty"});
    // One of the three videos is reported by hand, which is where the "1 / 3" below comes from.
    AchievementManager::Instance()->GetAchievement("WatchAdsAngel")->ReportProgress(1);
    // The shop was already open when the progress changed, so its content is built again to show
    // it.
    Skins()->RefreshContent();
    game->RunFor(0.2);
    struct Case {
        const char* button;
        float alpha;
        bool interactable;
        const char* progress;  // none: no progress shown
    };
    const std::string pages = "Canvas/Shop/Panel/Skins/Viewport/Pages/";
    // SkinSporty is owned but not selected, so it is dimmed yet can be pressed. SkinReferee is
    // bought through the unlock button, so its own button is dead. SkinAngel is locked too, but a
    // press on it plays a video, so it stays active.
    for (const Case& c : {Case{"Page0/DefaultSkin", 1.0f, true, nullptr}, Case{"Page0/SkinSporty", 0.55f, true, nullptr},
                          Case{"Page0/SkinReferee", 0.2f, false, nullptr},
                          Case{"Page3/SkinAngel", 0.3f, true, "1 / 3"}}) {
        GameObject* b = GameObject::Find(pages + c.button);
        ASSERT_NE(b, nullptr) << c.button;
        EXPECT_NEAR(b->transform()->Find("Picture")->gameObject()->GetComponent<engine::Image>()->color.a, c.alpha, 1e-4f)
            << c.button;
        EXPECT_EQ(b->GetComponent<engine::Button>()->interactable, c.interactable) << c.button;
        GameObject* progress = UiLayout::FindObject(b, "Progress");
        // Cases without a progress text skip the checks below; for them the progress object is not
        // examined.
        if (!c.progress) continue;
        ASSERT_TRUE(progress && progress->activeSelf()) << c.button;
        EXPECT_EQ(UiLayout::Get<engine::Text>(b, "Progress/Label")->text, c.progress) << c.button;
    }
    // An achievement ball: the unknown picture at 0.5 and the progress in whole percent.
    shop->SwitchTab(ShopItemType::Ball);
    game->RunFor(0.1);
    GameObject* legend = GameObject::Find("Canvas/Shop/Panel/Balls/Viewport/Pages/Page3/BallVeteran");
    ASSERT_NE(legend, nullptr);
    EXPECT_NEAR(UiLayout::Get<engine::Image>(legend, "Picture")->color.a, 0.5f, 1e-4f);
    EXPECT_EQ(UiLayout::Get<engine::Text>(legend, "Progress/Label")->text, "0%");
}

// Stored ownership and a selected ball give both tabs a mix of worn, owned and locked items. Each
// locked item must name its way to be won with an icon, some with a label beside it.
TEST_F(ShopScenario, TheWornItemIsMarkedAndEachLockedItemTellsHowItIsWon) {
    Start({OPEN_SHOP, SHOP_SHOWN}, 0, {"SkinSporty", "BallStriped"});
    // Selects the ball before the ball tab is opened, so the mark must sit on BallStriped and not
    // on the default ball.
    CustomizationManager::Instance()->SelectNewBall("BallStriped");
    game->RunFor(0.2);
    struct Case {
        const char* button;
        bool worn;
        const char* icon;   // of the way to win it; none: no way shown
        const char* label;  // none: no label
    };
    const std::string skins = "Canvas/Shop/Panel/Skins/Viewport/Pages/";
    const std::string balls = "Canvas/Shop/Panel/Balls/Viewport/Pages/";
    // Runs the same checks over a list of buttons on one tab, with each button named in the
    // failure messages. That tab has to be open, since the buttons are found by path.
    const auto check = [&](const std::string& pages, std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.button);
            GameObject* b = GameObject::Find(pages + c.button);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(UiLayout::FindObject(b, "Worn")->activeSelf(), c.worn);
            GameObject* how = UiLayout::FindObject(b, "HowTo");
            ASSERT_NE(how, nullptr);
            EXPECT_EQ(how->activeSelf(), c.icon != nullptr);
            // Owned items have no way to show, so their icon and label are not looked at.
            if (!c.icon) continue;
            EXPECT_EQ(UiLayout::Get<engine::Image>(how, "Icon")->sprite.name, c.icon);
            GameObject* label = UiLayout::FindObject(how, "Label");
            // A label that is missing and one that is switched off both count as no label.
            EXPECT_EQ(label && label->activeSelf(), c.label != nullptr);
            if (c.label) {
                EXPECT_EQ(label->GetComponent<engine::Text>()->text, c.label);
            }
        }
    };
    // The gem label gives the price, which differs between the pages: 400 on the first skin page
    // and 800 on the second. Chest items carry a word, and the video item has its icon alone.
    check(skins, {{"Page0/DefaultSkin", true, nullptr, nullptr},
                  {"Page0/SkinSporty", false, nullptr, nullptr},
                  {"Page0/SkinReferee", false, "gem", "400"},
                  {"Page1/SkinAstronaut", false, "gem", "800"},
                  {"Page2/SkinKing", false, "chest", "CHESTS"},
                  {"Page3/SkinAngel", false, "video", nullptr}});
    shop->SwitchTab(ShopItemType::Ball);
    game->RunFor(0.1);
    // Prices of balls differ from those of skins: 200 on the first page and 400 on the second. The
    // default ball is owned but no longer worn, so it has neither a mark nor a way to be won.
    check(balls, {{"Page0/DefaultBall", false, nullptr, nullptr},
                  {"Page0/BallStriped", true, nullptr, nullptr},
                  {"Page0/BallBlue", false, "gem", "200"},
                  {"Page1/BallFire", false, "gem", "400"},
                  {"Page3/BallVeteran", false, "trophy", nullptr}});
}

// Starts one gem short of the price, checks the faded look, then adds the missing gem and expects
// the full look back.
TEST_F(ShopScenario, TheOpenTabAndAnUnlockShortOfGemsLookTheirState) {
    Start({OPEN_SHOP, SHOP_SHOWN}, 399);
    game->RunFor(0.2);
    const auto tint = [](const char* path) {
        return GameObject::Find(path)->GetComponent<engine::Image>()->tint;
    };
    const engine::Color open = tint("Canvas/Shop/Panel/Tabs/ButtonSkins");
    const engine::Color other = tint("Canvas/Shop/Panel/Tabs/ButtonBalls");
    // Compares the sums of the color channels with a margin of 0.3, so the test asks for a visible
    // difference in brightness and not for exact colors.
    EXPECT_GT(open.r + open.g + open.b, other.r + other.g + other.b + 0.3f) << "the open tab is the bright one";
    EXPECT_FLOAT_EQ(open.a, 1.0f);
    // Short of gems the whole unlock button fades, its price too; with the gems it is whole again.
    auto* unlock = GameObject::Find("Canvas/Shop/Panel/Skins/UnlockCommon");
    // The alpha of a CanvasGroup applies to its children as well, which is how the price label
    // fades along with the button.
    auto* group = unlock->GetComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(unlock->GetComponent<engine::Button>()->interactable);
    EXPECT_LT(group->alpha, 0.8f);
    DataProvider::SetPlayerGems(400);
    // The buttons are told to look at the balance again, as the gems were set directly and not
    // through the shop.
    Skins()->UpdateUnlockButtons();
    EXPECT_TRUE(unlock->GetComponent<engine::Button>()->interactable);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
}

// One unlock raises two tooltips together, so it is the case in which they could cover each other
// or the item's name.
TEST_F(ShopScenario, TheShopsTooltipsRiseClearOfTheItemNameAndOfEachOther) {
    Start({OPEN_SHOP, SHOP_SHOWN, R"({"wait": 0.3, "press": "OnButtonUnlockCommonSkin"})"}, 400);
    ASSERT_TRUE(game->RunUntil([&] { return game->Count("tooltip", "text", "Item unlocked!") == 1; }, 10.0));
    // The selection's tooltip and the unlock's come together.
    EXPECT_EQ(game->Count("tooltip", "text", "Selected!"), 1);
    // Lets the tooltips rise from where they start before their places are measured.
    game->RunFor(0.5);
    const auto* name = dynamic_cast<engine::RectTransform*>(GameObject::Find("Canvas/Shop/Panel/ItemInfo/Label")->transform());
    std::vector<engine::UiRect> tips;
    // Measures the tooltips in screen coordinates, the same as the name label, so that their
    // rectangles can be compared.
    for (Tooltip* t : GameObject::FindWithTag(PopupManager::TOOLTIP_CONTAINER_TAG)->GetComponentsInChildren<Tooltip>())
        tips.push_back(dynamic_cast<engine::RectTransform*>(t->transform())->ScreenRect());
    // Must be exactly two before the entries 0 and 1 are read below.
    ASSERT_EQ(tips.size(), 2u);
    // Two rectangles overlap only if they do so on both axes. The comparisons are strict, so
    // touching edges do not count: with x 0 and width 10 against x 10, 10 < 10 is false.
    const auto overlap = [](const engine::UiRect& a, const engine::UiRect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    for (const engine::UiRect& t : tips) EXPECT_FALSE(overlap(t, name->ScreenRect())) << "a tooltip covers the item's name";
    EXPECT_FALSE(overlap(tips[0], tips[1])) << "the two tooltips lie over each other";
}

// Keeps two things apart: whether the player has visited the shop since an item was won, which
// drives the menu's badge, and whether the item itself was used, which the visit leaves as it was.
TEST_F(ShopScenario, AVisitToTheShopPutsTheMenusNewBadgeAwayUntilTheNextNewItem) {
    Start({OPEN_SHOP, SHOP_SHOWN, R"({"wait": 0.3, "press": "OnButtonClose"})", R"({"until": "panel", "with": {"name": "Menu"}})"});
    // An item won while the shop is open is seen there.
    ShopManager::Instance()->AddItemToUnusedItems("SkinKing", ShopItemType::Skin);
    ASSERT_TRUE(game->RunUntil([&] { return game->Count("panel", "name", "Menu") == 2; }, 10.0));
    // Searched from the menu, because the badge is expected to be hidden.
    GameObject* badge = UiLayout::FindObject(GameObject::Find("Canvas/Menu"), "BottomBar/ButtonShop/Badge");
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->activeSelf()) << "the shop was seen with the item in it";
    EXPECT_FALSE(ShopManager::Instance()->WasItemUsed(ShopManager::Instance()->GetManuallyUnlockedItem("SkinKing")))
        << "the item itself stays new in the shop";
    // This one is added after the return to the menu, so the earlier visit does not cover it.
    ShopManager::Instance()->AddItemToUnusedItems("SkinAlien", ShopItemType::Skin);
    EXPECT_TRUE(ShopManager::Instance()->HasUnseenItems()) << "a newer item calls again";
}

// The button cannot be pressed with 100 gems, so the handler is called directly to test its own
// check of the balance.
TEST_F(ShopScenario, AnUnlockPressedWithoutTheGemsSaysNotEnoughGemsAndTakesNothing) {
    Start({OPEN_SHOP, SHOP_SHOWN}, 100);
    Skins()->OnButtonUnlockCommonSkin();
    // Long enough for a reveal or a payment to have shown up if the handler had gone on.
    game->RunFor(1.5);
    EXPECT_EQ(game->Count("tooltip", "text", "Not enough gems!"), 1);
    EXPECT_FALSE(Skins()->randomUnlockAnimation->Running());
    EXPECT_EQ(DataProvider::GetPlayerGems(), 100);
    EXPECT_EQ(CustomizationManager::Instance()->GetCurrentSelectedSkinID(), CustomizationManager::DEFAULT_SKIN);
}

}  // namespace

namespace {

// Three presses lead to page 3, where pressing the locked skin plays a video instead of selecting
// it.
TEST_F(ShopScenario, ALockedVideoItemPlaysAVideoThatCountsTowardsItsAchievement) {
    Start({OPEN_SHOP, SHOP_SHOWN, R"({"wait": 0.3, "press": "OnButtonNextPanel"})", R"({"wait": 0.3, "press": "OnButtonNextPanel"})",
           R"({"wait": 0.3, "press": "OnButtonNextPanel"})",
           R"({"wait": 0.5, "press": "Canvas/Shop/Panel/Skins/Viewport/Pages/Page3/SkinAngel"})"});
    // The overlay must first appear and then close before the progress can be read.
    ASSERT_TRUE(game->RunUntil([] { return engine::publisher::Pellmark::IsShowingOverlay(); }, 10.0));
    ASSERT_TRUE(game->RunUntil([] { return !engine::publisher::Pellmark::IsShowingOverlay(); }, 30.0));
    game->RunFor(0.2);
    EXPECT_EQ(AchievementManager::Instance()->GetAchievement("WatchAdsAngel")->currentProgress, 1);
    GameObject* angel = GameObject::Find("Canvas/Shop/Panel/Skins/Viewport/Pages/Page3/SkinAngel");
    // The label has to follow the new progress without the test asking for a refresh.
    EXPECT_EQ(UiLayout::Get<engine::Text>(angel, "Progress/Label")->text, "1 / 3");
    // The placement is built from "shop:" and the id of the achievement, so the count covers
    // videos played for this item and leaves out those for free gems.
    int shown = 0;
    for (const auto& e : game->events())
        if (e["event"] == "analytics" && e["line"].value("event", "") == "pellmark:rewarded:shown")
            shown += e["line"]["properties"].value("placement", "") == "shop:WatchAdsAngel";
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(DataProvider::GetPlayerHasInventoryItem("SkinAngel")) << "two more videos to go";
}

}  // namespace

namespace {

// The drag runs 300 units to the left in 0.3 seconds, which must count as turning one page and not
// as a throw or a press on an item.
TEST_F(ShopScenario, ADragAcrossThePagesSnapsToTheNextPage) {
    Start({OPEN_SHOP, SHOP_SHOWN, R"({"wait": 0.3, "swipe": {"from": [450, 330], "to": [150, 330], "seconds": 0.3}})"});
    SkinShopCategory* skins = Skins();
    ASSERT_TRUE(game->RunUntil([&] { return skins->_currentPanel == 1; }, 5.0));
    // The current page changes while the pager may still be moving, so it gets half a second to
    // come to rest.
    game->RunFor(0.5);
    EXPECT_FALSE(skins->pager()->gliding());
    // The offset of a page is its index times the page width, so page 1 lies exactly one width
    // along.
    EXPECT_NEAR(skins->pager()->offset(), skins->pager()->pageWidth, 0.5f) << "glided onto the page";
    EXPECT_EQ(skins->_shopUiPanelIndicator->LitPanel(), 1);
    EXPECT_TRUE(Shown("Canvas/Shop/Panel/Skins/ArrowPrevious"));
    // The arrows and unlock buttons must follow a drag just as they follow the arrow buttons: page
    // 1 offers the unique unlock in place of the common one.
    EXPECT_TRUE(Shown("Canvas/Shop/Panel/Skins/UnlockUnique"));
    EXPECT_FALSE(Shown("Canvas/Shop/Panel/Skins/UnlockCommon"));
    EXPECT_EQ(game->Count("ballLaunched"), 0);
}

}  // namespace
