/*
 * Parses small layouts from JSON text, builds them into object trees and checks that triggers,
 * text outlines and landscape placements reach the built components. Each parse goes through Read
 * with its own DataReader, which gathers the faults, and a layout is built only once its reader is
 * ok. Building takes place in a construction scope of the test's World, and that world is cleared
 * after use. Faulty layouts are parsed just for the wording and number of their faults.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/Runtime.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

using namespace engine;

namespace {

// The reader belongs to the caller, so the faults can be read after the layout is returned. Text
// that is not JSON at all throws from parse and never becomes a fault.
UiLayout Read(const char* text, DataReader& reader) { return UiLayout::FromJson(nlohmann::json::parse(text), reader); }

}  // namespace

TEST(UiLayoutTriggers, ATriggerPlaysTheClipOfItsNameFromAnyState) {
    DataReader reader("Bar.json");
    const UiLayout layout = Read(R"({ "root": { "name": "Bar", "animator": { "default": "Appear",
        "triggers": ["NextWorld"],
        "clips": [ { "name": "Appear", "length": 0.3 }, { "name": "NextWorld", "length": 0.5 } ] } } })",
                                 reader);
    // The streamed message is evaluated only when the assertion fails, so front() is not called on
    // an empty list.
    ASSERT_TRUE(reader.ok()) << reader.errors().front();
    World world;
    GameObject* root = nullptr;
    {
        World::ConstructionScope scope(world);
        root = layout.Build(nullptr, {});
    }
    Animator* animator = root->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    // Only 0.05 s of Appear's 0.3 s have passed, so the trigger below interrupts a running clip.
    animator->Update(0.05f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Appear");
    animator->SetTrigger("NextWorld");
    animator->Update(0.05f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "NextWorld");
    EXPECT_FALSE(animator->GetBool("NextWorld")) << "taking the transition uses the trigger up";
    world.Clear();
}

TEST(UiLayoutTriggers, ATriggerWithoutItsClipIsAFaultNamingTheObject) {
    DataReader reader("Bar.json");
    Read(R"({ "root": { "name": "Bar", "animator": { "triggers": ["NextWorld", 3],
        "clips": [ { "name": "Appear", "length": 0.3 } ] } } })",
         reader);
    // Parsing goes on after a fault: entry 0 names a clip that is not there, entry 1 is a number,
    // and both are reported in array order.
    ASSERT_EQ(reader.errors().size(), 2u);
    EXPECT_NE(reader.errors()[0].find("(Bar).animator.triggers[0]"), std::string::npos) << reader.errors()[0];
    EXPECT_NE(reader.errors()[0].find("no clip named NextWorld"), std::string::npos);
    EXPECT_NE(reader.errors()[1].find("expected a trigger name"), std::string::npos) << reader.errors()[1];
}

TEST(UiLayoutOutline, ATextsOutlineReachesTheBuiltTextAndAnUnknownMemberIsAFault) {
    DataReader reader("Hud.json");
    const UiLayout layout = Read(R"({ "root": { "name": "Hud", "children": [
        { "name": "Rimmed", "text": { "text": "9", "outline": { "color": "#102030CC", "width": 5 } } },
        { "name": "Plain", "text": { "text": "9" } } ] } })",
                                 reader);
    ASSERT_TRUE(reader.ok()) << reader.errors().front();
    World world;
    GameObject* root = nullptr;
    {
        World::ConstructionScope scope(world);
        root = layout.Build(nullptr, {});
    }
    // The path starts below the root, so the root's own name "Hud" is not part of it.
    const Text* rimmed = UiLayout::Get<Text>(root, "Rimmed");
    ASSERT_NE(rimmed, nullptr);
    // The colour is read as red, green, blue, alpha: blue 0x30 is 48/255, about 0.19, and alpha
    // 0xCC is 204/255 = 0.8.
    EXPECT_NEAR(rimmed->outlineColor.b, 0x30 / 255.0f, 1e-3);
    EXPECT_NEAR(rimmed->outlineColor.a, 0xCC / 255.0f, 1e-3);
    EXPECT_FLOAT_EQ(rimmed->outlineWidth, 5.0f);
    EXPECT_EQ(UiLayout::Get<Text>(root, "Plain")->outlineColor.a, 0.0f) << "no outline unless asked for";
    world.Clear();

    DataReader bad("Hud.json");
    Read(R"({ "root": { "name": "Hud", "text": { "outline": { "colour": "#000000" } } } })", bad);
    ASSERT_EQ(bad.errors().size(), 1u);
    EXPECT_NE(bad.errors()[0].find("outline.colour"), std::string::npos) << bad.errors()[0];
}

TEST(UiLayoutLandscape, AnObjectTakesItsLandscapePlacementInAWideWindowAndBackWhenItTurns) {
    DataReader reader("Hud.json");
    const UiLayout layout = Read(R"({ "root": { "name": "Hud", "children": [
        { "name": "Rows", "anchor": [0.5, 1], "pivot": [0.5, 1], "position": [0, -190], "size": [820, 230],
          "landscape": { "anchor": [0, 1], "pivot": [0, 1], "position": [36, -180] } },
        { "name": "Board", "landscape": { "scale": 0.75 } } ] } })",
                                 reader);
    ASSERT_TRUE(reader.ok()) << reader.errors().front();
    World world;
    Runtime runtime(world);
    GameObject* root = nullptr;
    // The size must be set before Build, because the landscape values are expected without any
    // frame in between. 960 x 540 is wider than high.
    Screen::width = 960;
    Screen::height = 540;
    {
        World::ConstructionScope scope(world);
        root = layout.Build(nullptr, {});
    }
    auto* rows = static_cast<RectTransform*>(UiLayout::FindObject(root, "Rows")->transform());
    EXPECT_EQ(rows->anchorMin, Vector2(0.0f, 1.0f));
    EXPECT_EQ(rows->anchoredPosition, Vector2(36.0f, -180.0f));
    EXPECT_EQ(rows->sizeDelta, Vector2(820.0f, 230.0f)) << "what the override leaves out stays";
    Transform* board = UiLayout::FindObject(root, "Board")->transform();
    // One number scales x and y alike and leaves z at 1.
    EXPECT_EQ(board->localScale(), Vector3(0.75f, 0.75f, 1.0f));
    Screen::width = 540;
    Screen::height = 960;
    // The turn is picked up by a frame, not by the assignments above. The same pointers are read
    // afterwards, so the placement changes on the existing objects.
    runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(rows->anchorMin, Vector2(0.5f, 1.0f));
    EXPECT_EQ(rows->anchoredPosition, Vector2(0.0f, -190.0f));
    // Board gives no scale of its own, so it returns to 1.
    EXPECT_EQ(board->localScale(), Vector3(1.0f, 1.0f, 1.0f));
    world.Clear();

    // A position needs two numbers and a scale may not be 0. Each slip gives a single fault that
    // names the member.
    for (const auto& [json, member] : {std::pair{R"({ "root": { "name": "Hud", "landscape": { "position": [1] } } })", "landscape.position"},
                                       std::pair{R"({ "root": { "name": "Hud", "landscape": { "scale": 0 } } })", "landscape.scale"}}) {
        DataReader bad("Hud.json");
        Read(json, bad);
        ASSERT_EQ(bad.errors().size(), 1u) << json;
        EXPECT_NE(bad.errors()[0].find(member), std::string::npos) << bad.errors()[0];
    }
}
