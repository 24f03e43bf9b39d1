/*
 * Follows a layout from JSON to a working screen: it is parsed, checked against a contract of
 * handlers and fields, built into objects and bound to the methods of a screen. The sample kLayout
 * is the shared starting point, and cases edit a parsed copy of it by child index, so reordering
 * its children would redirect those edits. The fixture holds the world and the translations, and
 * routes the global translator to them while a test runs. Faults are gathered as strings, and a
 * contract check follows only a parse without faults.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/platform/Localization.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiLayout.h"

using namespace engine;

namespace {

// A small screen: a stretched root with a fading group, a titled shop button,
// an input field and a language button that passes its argument.
const char* kLayout = R"({
  "root": { "name": "Menu", "stretch": true, "canvasGroup": { "alpha": 0.5 },
    "animator": { "default": "Show", "clips": [
      { "name": "Show", "curves": [ { "path": "", "property": "alpha",
          "keys": [ { "time": 0, "value": 0 }, { "time": 0.5, "value": 1 } ] } ] },
      { "name": "Hide", "length": 0.2 } ] },
    "children": [
      { "name": "ButtonShop", "anchor": [1, 1], "pivot": [1, 1], "position": [-40, -40], "size": [200, 180],
        "image": { "color": "#336699", "radius": 30 }, "button": { "onClick": "OnButtonShop" },
        "children": [ { "name": "Label", "stretch": 10, "text": { "key": "_SHOP", "size": 60, "fit": "shrink" } },
                      { "name": "Icon", "size": [80, 80], "image": { "icon": "gem" } } ] },
      { "name": "German", "position": [0, -300], "size": [300, 120], "image": {},
        "button": { "onClick": "OnButtonChangeLanguage", "argument": "de" } },
      { "name": "Name", "size": [500, 120], "image": { "color": "#000000" },
        "inputField": { "text": "Text", "placeholder": "Hint", "characterLimit": 12 },
        "children": [ { "name": "Text", "stretch": true, "text": {} },
                      { "name": "Hint", "stretch": true, "active": false, "text": { "text": "...", "color": "#FFFFFF80" } } ] }
    ] } })";

// Records what the buttons call: one handler without an argument, one that receives the text given
// in the layout.
struct Screen {
    int shops = 0;
    std::string language;
    void OnButtonShop() { ++shops; }
    void OnButtonChangeLanguage(const std::string& lang) { language = lang; }
    // The table is made once, on the first call, and holds names with member functions but no
    // object. Its names go into the contract and Bind adds the object, so the check and the build
    // draw on the same list.
    static const UiHandlerTable<Screen>& Handlers() {
        static const auto table = UiHandlerTable<Screen>()
                                      .On("OnButtonShop", &Screen::OnButtonShop)
                                      .On("OnButtonChangeLanguage", &Screen::OnButtonChangeLanguage);
        return table;
    }
};

// Field paths start below the root, hence "ButtonShop" and not "Menu/ButtonShop". The contract is
// returned by value, so a test can alter its own copy.
UiLayoutContract Contract() {
    return {"ui/Test", Screen::Handlers().names(),
            {{"ButtonShop", UiFieldKind::Button}, {"ButtonShop/Label", UiFieldKind::Text}, {"Name", UiFieldKind::InputField}}};
}

class UiLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoot(ZINTARO_TEST_DATA_DIR);
        texts.AddLanguage({"en", "English", true}, {{"_SHOP", "Shop"}});
        texts.AddLanguage({"de", "Deutsch", true}, {{"_SHOP", "Laden"}});
        // English is chosen before anything is built, so captions start out as "Shop".
        texts.SetCurrentLanguage("en");
        LocalizedText::SetTranslator([this](std::string_view key) { return texts.GetText(key); });
    }
    // The translator captures the fixture's this pointer, so it has to go before the fixture does.
    void TearDown() override { LocalizedText::SetTranslator(nullptr); }

    // The faults of checking `json` against the contract, as the loader reports them.
    std::vector<std::string> Faults(const nlohmann::json& j, const UiLayoutContract& contract) {
        DataReader reader("data/ui/Test.json");
        UiLayout layout = UiLayout::FromJson(j, reader);
        // The contract is checked only after a parse without faults. A misspelt member is thus
        // reported by itself, not mixed with contract faults about the same layout.
        if (reader.ok()) layout.Check(contract, &texts, reader);
        return reader.errors();
    }
    World world;
    Localization texts;
};

TEST_F(UiLayoutTest, BuildsTheTreeWithItsRectanglesComponentsAndBoundHandlers) {
    DataReader reader("data/ui/Test.json");
    UiLayout layout = UiLayout::FromJson(nlohmann::json::parse(kLayout), reader);
    ASSERT_TRUE(reader.ok()) << reader.errors()[0];
    ASSERT_TRUE(layout.Check(Contract(), &texts, reader)) << reader.errors()[0];
    // Only texts with a key count; the literal "..." of Hint is not listed.
    EXPECT_EQ(layout.TextKeys(), std::vector<std::string>{"_SHOP"});

    Screen screen;
    // The handlers are bound to this local screen, which has to outlive the presses below.
    GameObject* root = layout.Build(nullptr, Screen::Handlers().Bind(&screen));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "Menu");
    auto* shop = UiLayout::Get<RectTransform>(root, "ButtonShop");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->anchorMin, Vector2(1, 1));
    EXPECT_EQ(shop->pivot, Vector2(1, 1));
    EXPECT_EQ(shop->anchoredPosition, Vector2(-40, -40));
    EXPECT_EQ(shop->sizeDelta, Vector2(200, 180));
    auto* label = UiLayout::Get<RectTransform>(root, "ButtonShop/Label");
    EXPECT_EQ(label->anchorMax, Vector2(1, 1));
    // Stretching by 10 takes 10 from each side, so the size is the parent's less 20 on both axes:
    // 180 x 160 within the 200 x 180 button.
    EXPECT_EQ(label->sizeDelta, Vector2(-20, -20));
    EXPECT_FLOAT_EQ(UiLayout::Get<Image>(root, "ButtonShop")->cornerRadius, 30.0f);
    EXPECT_TRUE(UiLayout::Get<Image>(root, "ButtonShop/Icon")->sprite.texture);
    // Show begins at alpha 0, so the 0.5 read here is still the canvas group's own value: the
    // animator has not been updated yet.
    EXPECT_FLOAT_EQ(root->GetComponent<CanvasGroup>()->alpha, 0.5f);

    // Localised texts show their translation and follow the language.
    Text* caption = UiLayout::Get<Text>(root, "ButtonShop/Label");
    EXPECT_EQ(caption->text, "Shop");
    // The fit "shrink" turns wrapping off and best fit on.
    EXPECT_FALSE(caption->wrap);
    EXPECT_TRUE(caption->bestFit);
    // The caption changes with the language at once, with no rebuild and no frame.
    texts.SetCurrentLanguage("de");
    EXPECT_EQ(caption->text, "Laden");

    UiLayout::Get<Button>(root, "ButtonShop")->Press();
    UiLayout::Get<Button>(root, "German")->Press();
    EXPECT_EQ(screen.shops, 1);
    EXPECT_EQ(screen.language, "de");
    EXPECT_EQ(UiLayout::Get<Button>(root, "German")->handlerName, "OnButtonChangeLanguage");
    EXPECT_EQ(UiLayout::Get<UiButtonBinding>(root, "German")->argument, "de");

    auto* field = UiLayout::Get<InputField>(root, "Name");
    ASSERT_NE(field, nullptr);
    // The layout gives these two as child names, and the build turns them into pointers to the
    // children's texts. Hint is inactive and is found all the same.
    EXPECT_EQ(field->textComponent, UiLayout::Get<Text>(root, "Name/Text"));
    EXPECT_EQ(field->placeholder, UiLayout::Get<Text>(root, "Name/Hint"));
    EXPECT_EQ(field->characterLimit, 12);

    auto* animator = root->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // Show takes alpha from 0 to 1 in 0.5 s, so 0.25 s is halfway, about 0.5.
    animator->Update(0.25f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Show");
    EXPECT_NEAR(root->GetComponent<CanvasGroup>()->alpha, 0.5f, 0.05f);
    animator->Play("Hide");
    // Play changes the state without a trigger, and 0.1 s is still inside Hide's 0.2 s.
    animator->Update(0.1f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Hide");
}

TEST_F(UiLayoutTest, TheFitAndMinimumSizeMembersReachTheBuiltRectangle) {
    struct Case {
        // Kept as JSON because the member takes several shapes: a boolean, a number, or an array
        // of two or four.
        nlohmann::json fit;
        bool on;
        Vector2 marginMin, marginMax;
    };
    // One number is the margin on all four sides. Two are x and y, used at both ends. Four run
    // left, bottom, right, top, so 1, 2, 3, 4 becomes a minimum of (1, 2) and a maximum of (3, 4).
    const Case cases[] = {{true, true, {0, 0}, {0, 0}},
                          {false, false, {0, 0}, {0, 0}},
                          {24, true, {24, 24}, {24, 24}},
                          {{10, 20}, true, {10, 20}, {10, 20}},
                          {{1, 2, 3, 4}, true, {1, 2}, {3, 4}}};
    for (const Case& c : cases) {
        // Each case parses the sample afresh, so no edit carries over. Child 1 is "German".
        nlohmann::json j = nlohmann::json::parse(kLayout);
        j["root"]["children"][1]["fitInParent"] = c.fit;
        // The braces make a JSON array of two numbers.
        j["root"]["children"][1]["minSize"] = {300, 0};
        DataReader reader("data/ui/Test.json");
        UiLayout layout = UiLayout::FromJson(j, reader);
        ASSERT_TRUE(reader.ok()) << c.fit.dump() << ": " << reader.errors()[0];
        Screen screen;
        GameObject* root = layout.Build(nullptr, Screen::Handlers().Bind(&screen));
        auto* rt = UiLayout::Get<RectTransform>(root, "German");
        EXPECT_EQ(rt->fitInParent, c.on) << c.fit.dump();
        EXPECT_EQ(rt->fitMarginMin, c.marginMin) << c.fit.dump();
        EXPECT_EQ(rt->fitMarginMax, c.marginMax) << c.fit.dump();
        EXPECT_EQ(rt->minSize, Vector2(300, 0));
    }
}

TEST_F(UiLayoutTest, FaultsNameTheFileAndTheObjectPath) {
    struct Case {
        const char* what;
        // Edits the parsed sample before it is read. The cases that are about the contract leave
        // it as it is.
        std::function<void(nlohmann::json&)> change;
        UiLayoutContract contract;
        const char* expected;  // a part of the one fault
    };
    UiLayoutContract noLanguageHandler = Contract();
    // OnButtonChangeLanguage is left out, so the button German names a handler that is not on
    // offer.
    noLanguageHandler.handlers = {"OnButtonShop"};
    UiLayoutContract wantsTitle = Contract();
    // Added after three fields that the sample satisfies, so the first fault is the one about
    // Title.
    wantsTitle.fields.push_back({"Title", UiFieldKind::Text});
    UiLayoutContract labelAsButton = Contract();
    // Label now stands in the contract twice. The demand for a text is still met and only the one
    // for a button fails.
    labelAsButton.fields.push_back({"ButtonShop/Label", UiFieldKind::Button});
    const std::vector<Case> cases = {
        {"unknown handler", [](nlohmann::json&) {}, noLanguageHandler,
         "data/ui/Test.json: Menu/German: the button's handler 'OnButtonChangeLanguage' is not one the screen offers"},
        {"missing field", [](nlohmann::json&) {}, wantsTitle,
         "data/ui/Test.json: Menu/Title: the screen expects this object"},
        {"field without its component", [](nlohmann::json&) {}, labelAsButton,
         "data/ui/Test.json: Menu/ButtonShop/Label: the screen expects a button component"},
        {"key missing in one language",
         [](nlohmann::json& j) { j["root"]["children"][0]["children"][0]["text"]["key"] = "_ONLY_IN_NONE"; }, Contract(),
         "Menu/ButtonShop/Label: the text key '_ONLY_IN_NONE' is missing in the language file en.json"},
        {"key without its prefix",
         [](nlohmann::json& j) { j["root"]["children"][0]["children"][0]["text"]["key"] = "SHOP"; }, Contract(),
         "(Menu/ButtonShop/Label).text.key: a text key begins with '_'"},
        {"unknown icon", [](nlohmann::json& j) { j["root"]["children"][0]["children"][1]["image"]["icon"] = "nope"; },
         Contract(), "(Menu/ButtonShop/Icon).image.icon: no icon named 'nope'"},
        {"misspelt member", [](nlohmann::json& j) { j["root"]["children"][1]["sise"] = {1, 2}; }, Contract(),
         "root.children[1] (Menu/German).sise: unknown member"},
        {"fit given as a word", [](nlohmann::json& j) { j["root"]["children"][1]["fitInParent"] = "yes"; }, Contract(),
         "(Menu/German).fitInParent: expected true, a margin, [x, y] or [left, bottom, right, top]"},
        {"input field without its text child",
         [](nlohmann::json& j) { j["root"]["children"][2]["inputField"]["text"] = "Missing"; }, Contract(),
         "Menu/Name: the input field's text child 'Missing' is missing"},
    };
    for (const Case& c : cases) {
        nlohmann::json j = nlohmann::json::parse(kLayout);
        c.change(j);
        const auto faults = Faults(j, c.contract);
        ASSERT_FALSE(faults.empty()) << c.what;
        // Only the first fault is compared. A key that neither language has is expected to name
        // en.json first, the language added first.
        EXPECT_NE(faults[0].find(c.expected), std::string::npos) << c.what << ": " << faults[0];
        // With a start position of 0, rfind can match only at the very beginning, so this is a
        // test for a prefix.
        EXPECT_EQ(faults[0].rfind("data/ui/Test.json: ", 0), 0u) << faults[0];
    }
    // The key missing in one language names that language only.
    texts.AddLanguage({"fr", "Français", true}, {});
    const auto faults = Faults(nlohmann::json::parse(kLayout), Contract());
    // French has no entries at all, while English and German both have _SHOP. The check covers all
    // the languages and not just the current one, which is why one fault appears here.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("'_SHOP' is missing in the language file fr.json"), std::string::npos) << faults[0];
}

TEST_F(UiLayoutTest, LoadingAMissingFileFailsWithItsName) {
    std::vector<std::string> errors;
    // A contract without handlers or fields is enough here. Failure shows as a null result, with
    // the reason added to the caller's vector.
    EXPECT_EQ(UiLayout::Load({"ui/NoSuchScreen", {}, {}}, &texts, errors), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("NoSuchScreen"), std::string::npos);
}

}  // namespace
