// The shop's layout against the item catalogue: every item has one button, on
// the tab of its type, and a layout naming an item the catalogue lacks fails to load.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/Resources.h"
#include "game/shop/ShopInventoryScriptable.h"
#include "game/ui/screens/UiPlanelShop.h"
#include "support/TestSupport.h"

using namespace Korvane::Zintaro;
namespace fs = std::filesystem;

namespace {

// A missing or malformed file makes parse throw, which fails the running test, so callers need no
// check of the result.
nlohmann::json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
}

// Every item button of a layout subtree: its handler and item.
void Buttons(const nlohmann::json& node, std::vector<std::pair<std::string, std::string>>& out) {
    // Buttons without an argument name no item and are skipped; a missing onClick is recorded as
    // an empty string.
    if (node.contains("button") && node["button"].contains("argument"))
        out.emplace_back(node["button"].value("onClick", ""), node["button"]["argument"].get<std::string>());
    // The walk goes on below a button too, so nested ones are found at any depth.
    if (node.contains("children"))
        for (const auto& c : node["children"]) Buttons(c, out);
}

// Looks at direct children only. The pointer leads into `node` itself, so edits through it change
// the tree; a node without children gives nullptr.
nlohmann::json* FindChild(nlohmann::json& node, const std::string& name) {
    for (auto& c : node["children"])
        if (c["name"] == name) return &c;
    return nullptr;
}

TEST(ShopLayout, EveryCatalogueItemHasOneButtonOnTheTabOfItsType) {
    const auto layout = ReadJson(zintaro::test::DataDir() / "ui" / "Shop.json");
    const auto catalogue = ReadJson(zintaro::test::DataDir() / "catalogue" / "items.json");
    // A copy, because FindChild needs a tree it may modify and `layout` is const.
    nlohmann::json root = layout["root"];
    nlohmann::json* panel = FindChild(root, "Panel");
    ASSERT_NE(panel, nullptr);
    std::map<std::string, std::string> tabOf;
    for (const char* tab : {"Skins", "Balls"}) {
        nlohmann::json* t = FindChild(*panel, tab);
        ASSERT_NE(t, nullptr) << tab;
        std::vector<std::pair<std::string, std::string>> buttons;
        Buttons(*t, buttons);
        // One map serves both tabs, so emplace refuses an id met before on either of them.
        for (const auto& [handler, id] : buttons) EXPECT_TRUE(tabOf.emplace(id, tab).second) << id << " twice";
    }
    for (const auto& item : catalogue["items"]) {
        const std::string id = item["id"];
        // Checked before tabOf[id] below, which would insert an empty entry for a missing id.
        ASSERT_TRUE(tabOf.count(id)) << id << " has no button";
        EXPECT_EQ(tabOf[id], item["type"] == "Skin" ? "Skins" : "Balls") << id;
    }
    // Each catalogue item was found above, so a larger map means a button for an id the catalogue
    // lacks.
    EXPECT_EQ(tabOf.size(), catalogue["items"].size());
}

class ShopLayoutLoad : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time in separate directories.
        dir = fs::temp_directory_path() / ("zintaro-shop-layout-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "ui");
        fs::create_directories(dir / "catalogue");
        // Shop.json is not copied here: Load() writes it from `layout` after the test has edited
        // it.
        fs::copy_file(zintaro::test::DataDir() / "catalogue" / "items.json", dir / "catalogue" / "items.json");
        fs::copy_file(zintaro::test::DataDir() / "ui" / "icons.json", dir / "ui" / "icons.json");
        layout = ReadJson(zintaro::test::DataDir() / "ui" / "Shop.json");
    }
    void TearDown() override {
        // The root outlives the fixture, so it goes back to the shared data before the directory
        // is deleted.
        engine::Resources::SetRoot(zintaro::test::DataDir().string());
        fs::remove_all(dir);
    }
    // The first item button of the skins' first page.
    nlohmann::json& FirstSkinButton() {
        // The result refers into `layout`, so a change made through it reaches the file Load()
        // writes.
        nlohmann::json* panel = FindChild(layout["root"], "Panel");
        nlohmann::json* page = FindChild(*FindChild(*FindChild(*FindChild(*panel, "Skins"), "Viewport"), "Pages"), "Page0");
        return (*page)["children"][0];
    }
    std::vector<std::string> Load() {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the layout is loaded.
        std::ofstream(dir / "ui" / "Shop.json") << layout.dump();
        engine::Resources::SetRoot(dir.string());
        std::vector<std::string> errors;
        loaded = engine::UiLayout::Load(UiPlanelShop::Contract(), nullptr, errors) != nullptr;
        return errors;
    }
    fs::path dir;
    nlohmann::json layout;
    bool loaded = false;
};

TEST_F(ShopLayoutLoad, TheGamesLayoutLoads) {
    const auto errors = Load();
    EXPECT_TRUE(loaded) << (errors.empty() ? "" : errors.front());
}

TEST_F(ShopLayoutLoad, AButtonNamingAMissingOrMisplacedItemFailsNamingTheFileAndObject) {
    struct Case {
        const char* handler;
        const char* item;
        const char* fault;
    };
    // The handler decides what an item is checked against: SkinSporty is unknown under the
    // achievement handler, but under the select handler it is known and already has its own
    // button.
    for (const Case& c : {Case{"OnButtonSelectItem", "SkinNobodyMade", "is no item of the catalogue"},
                          Case{"OnButtonSelectItem", "BallBlue", "is a Ball, on the Skin tab"},
                          Case{"OnButtonAchievementItem", "SkinSporty", "is no item of the catalogue"},
                          Case{"OnButtonSelectItem", "SkinSporty", "has a button already"}}) {
        // The fixture has already run SetUp once; running it again per case rereads the layout, so
        // one case's edit does not reach the next. The extra TearDown at the end is harmless, as
        // remove_all accepts a missing directory.
        SetUp();
        auto& button = FirstSkinButton();
        button["button"]["onClick"] = c.handler;
        button["button"]["argument"] = c.item;
        const auto errors = Load();
        EXPECT_FALSE(loaded) << c.item;
        ASSERT_FALSE(errors.empty()) << c.item;
        EXPECT_NE(errors.front().find("Shop.json"), std::string::npos) << errors.front();
        // The path stops at the page's slash, leaving the name of the button object open.
        EXPECT_NE(errors.front().find("Shop/Panel/Skins/Viewport/Pages/Page0/"), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find(": button.argument: \"" + std::string(c.item) + "\" " + c.fault), std::string::npos)
            << errors.front();
        TearDown();
    }
}

}  // namespace
