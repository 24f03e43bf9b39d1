// The layer collision matrix, its designer file, and how the game's layers
// behave with the file the game ships.
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Layers.h"
#include "engine/core/Resources.h"
#include "engine/physics/PhysicsLayerSettings.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using zintaro::test::PhysicsTest;

namespace {

// Puts objects on chosen layers, steps the scene and judges the outcome from two sides: where the
// ball ends up and which contact hooks were recorded. The first tests set matrix entries directly,
// the next group loads them from the game's data, and the last parses small JSON texts to check
// errors and rule order. The matrix and the resource root are static state, so fixtures and tests
// set them before use and put them back afterwards.
class LayerTest : public PhysicsTest {
protected:
    // A ball on layer 8 dropped onto a floor on layer 9.
    void DropOntoFloor() {
        floor = Ground();
        floor->SetLayer(9);
        Probe(floor);
        ball = Sphere("Ball", {0.0f, 0.5f, 0.0f});
        ball->SetLayer(8);
        Probe(ball);
        // One second is enough for either outcome. The ball needs about 0.28 s to fall the 0.38
        // units to the floor, and unhindered it would be near y = -4.4 at the end.
        Step(StepsFor(1.0f));
    }
    // Both pointers are overwritten by each DropOntoFloor call, so a test that drops again must
    // destroy the earlier pair first.
    GameObject* floor = nullptr;
    GameObject* ball = nullptr;
};

TEST_F(LayerTest, TheMatrixDecidesWhetherTwoLayersCollideTriggerOrPassThrough) {
    struct Case {
        LayerInteraction rule;
        bool rests;
        // Null means that no hook may fire at all, on either object.
        const char* expectedEnter;
    };
    const Case cases[] = {
        {LayerInteraction::Collide, true, "Ball.CollisionEnter:Ground"},
        {LayerInteraction::Trigger, false, "Ball.TriggerEnter:Ground"},
        {LayerInteraction::Ignore, false, nullptr},
    };
    for (const Case& c : cases) {
        Physics::SetLayerInteraction(9, 8, c.rule);
        EXPECT_EQ(Physics::GetLayerInteraction(8, 9), c.rule) << "the matrix is symmetric";
        DropOntoFloor();
        if (c.rests) {
            // The floor's top is at y = 0, so a resting ball's centre sits one radius, 0.12, above
            // it.
            EXPECT_NEAR(ball->transform()->position().y, 0.12f, 0.01f);
        } else {
            // The slab is one unit thick, so below -2 the ball has left it completely. That is why
            // the trigger case can also expect an exit event.
            EXPECT_LT(ball->transform()->position().y, -2.0f);
        }
        if (c.expectedEnter) {
            EXPECT_EQ(rec.Count(c.expectedEnter), 1) << c.expectedEnter;
        } else {
            EXPECT_TRUE(rec.events().empty());
        }
        if (c.rule == LayerInteraction::Trigger) {
            // Both objects carry a probe, and the floor hears of the trigger as well although only
            // the ball has a body.
            EXPECT_EQ(rec.Count("Ground.TriggerEnter:Ball"), 1);
            EXPECT_EQ(rec.Count("Ball.TriggerExit:Ground"), 1);
            EXPECT_EQ(rec.Count("Ball.CollisionEnter:Ground"), 0);
        }
        // The extra step lets the removal reach the physics. Clearing the recorder comes last, so
        // nothing recorded during that step counts towards the next case.
        Destroy(ball);
        Destroy(floor);
        Step();
        rec.Clear();
    }
}

TEST_F(LayerTest, ChildrenOfOneBodyFollowTheirOwnLayers) {
    // A kinematic shelf of two boards: the upper one's layer lets the ball
    // through (ignored, then as a trigger), the lower one holds it.
    Physics::SetLayerInteraction(8, 10, LayerInteraction::Ignore);
    Physics::SetLayerInteraction(8, 11, LayerInteraction::Trigger);
    GameObject* shelf = GameObject::Create("Shelf");
    // Only the shelf has a body, and its own layer is never set. The three boards must be filtered
    // by the layers of their own objects.
    shelf->AddComponent<Rigidbody>()->SetIsKinematic(true);
    GameObject* ignored = Box("Ignored", {0.0f, 1.5f, 0.0f}, {2.0f, 0.1f, 2.0f}, shelf->transform());
    ignored->SetLayer(10);
    GameObject* sensor = Box("Sensor", {0.0f, 1.0f, 0.0f}, {2.0f, 0.1f, 2.0f}, shelf->transform());
    sensor->SetLayer(11);
    GameObject* holder = Box("Holder", {0.0f, 0.0f, 0.0f}, {2.0f, 0.1f, 2.0f}, shelf->transform());
    // No rule is set for layers 8 and 9, so this board relies on the interaction the fixture's
    // reset gives them, which has to be a collision.
    holder->SetLayer(9);
    GameObject* ball = Sphere("Ball", {0.0f, 2.0f, 0.0f});
    ball->SetLayer(8);
    Probe(ball);
    Step(StepsFor(1.5f));
    // Half the board's thickness plus the ball's radius: 0.05 + 0.12 = 0.17.
    EXPECT_NEAR(ball->transform()->position().y, 0.05f + 0.12f, 0.01f);
    // Comparing the whole list also proves the order and that the ignored board stayed silent.
    // Events name the child that was touched, not the shelf that owns the body.
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"Ball.TriggerEnter:Sensor", "Ball.TriggerExit:Sensor",
                                                      "Ball.CollisionEnter:Holder"}));
}

TEST_F(LayerTest, ChangingTheMatrixOrALayerTakesEffectAtTheNextStep) {
    DropOntoFloor();
    EXPECT_NEAR(ball->transform()->position().y, 0.12f, 0.01f);
    // The ball is already resting here, so the new rule has to end an existing contact, not just
    // filter later ones.
    Physics::IgnoreLayerCollision(8, 9);
    Step(StepsFor(0.5f));
    EXPECT_LT(ball->transform()->position().y, 0.0f);

    ball->transform()->SetPosition({0.0f, 0.5f, 0.0f});
    // The ignore rule for 8 and 9 still stands. Only the ball's move to layer 7 lets the floor
    // hold it again.
    ball->SetLayer(7);
    Step(StepsFor(1.0f));
    EXPECT_NEAR(ball->transform()->position().y, 0.12f, 0.01f);
}

// The game's own layer file.
class GameLayersTest : public PhysicsTest {
protected:
    // The base constructor has already reset the matrix. The root must be set before loading,
    // since the settings are looked up beneath it. The result is kept in a field because gtest's
    // ASSERT macros cannot be used in a constructor, so each test asserts it first.
    GameLayersTest() {
        Resources::SetRoot(zintaro::test::DataDir().string());
        ok = Physics::LoadLayerSettings();
    }
    ~GameLayersTest() override { Resources::SetRoot("data"); }
    int L(const char* name) { return Layers::NameToLayer(name); }
    bool ok = false;
};

TEST_F(GameLayersTest, TheGameLayersAreNamedFromTheFile) {
    ASSERT_TRUE(ok);
    // A layer file may only name indices from 8 to 31, so a result of 8 or more means the name
    // came from the file.
    for (const char* name : {"Ground", "Board", "Hoop", "Ball", "BallFever", "BallFeverTrigger", "Obstacle"})
        EXPECT_GE(L(name), 8) << name;
}

TEST_F(GameLayersTest, AFeverBallFliesThroughAnObstaclePartWhileItsTriggerBreaksIt) {
    ASSERT_TRUE(ok);
    Physics::gravity = Vector3(0.0f);
    // Two identical parts, one in the way of a normal ball, one of a fever ball.
    GameObject* parts[2];
    GameObject* balls[2];
    for (int i = 0; i < 2; ++i) {
        // The two lanes lie 3 units apart and the parts are 1 wide, so neither ball can touch the
        // other lane's part.
        const float x = i * 3.0f;
        parts[i] = Box(i ? "FeverPart" : "NormalPart", {x, 0.0f, 2.0f}, {1.0f, 1.0f, 0.2f});
        parts[i]->SetLayer(L("Obstacle"));
        Probe(parts[i]);
        balls[i] = Sphere(i ? "FeverBall" : "NormalBall", {x, 0.0f, 0.0f});
        balls[i]->SetLayer(L(i ? "BallFever" : "Ball"));
        // Without gravity the ball flies straight along z. At 4 units a second it meets the part's
        // front face, at z = 1.9, after about 0.45 s, and a ball that is not stopped ends near z =
        // 4.
        balls[i]->GetComponent<Rigidbody>()->SetVelocity({0.0f, 0.0f, 4.0f});
        balls[i]->GetComponent<Rigidbody>()->SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    }
    // The trigger has no body of its own and moves with the fever ball. Its separate layer lets it
    // report the obstacle while the ball's solid sphere passes through.
    GameObject* trigger = GameObject::Create("FeverBallTrigger", balls[1]->transform());
    trigger->SetLayer(L("BallFeverTrigger"));
    auto* sphere = trigger->AddComponent<SphereCollider>();
    sphere->SetRadius(0.12f);
    sphere->SetIsTrigger(true);
    Step(StepsFor(1.0f));
    EXPECT_EQ(rec.Count("NormalPart.CollisionEnter:NormalBall"), 1);
    EXPECT_LT(balls[0]->transform()->position().z, 2.0f) << "the normal ball bounced back";
    EXPECT_EQ(rec.Count("FeverPart.TriggerEnter:FeverBallTrigger"), 1);
    EXPECT_EQ(rec.Count("FeverPart.CollisionEnter:FeverBall"), 0);
    EXPECT_GT(balls[1]->transform()->position().z, 3.5f) << "the fever ball flew through";
}

TEST_F(GameLayersTest, ThrownBallsKnockEachOther) {
    ASSERT_TRUE(ok);
    Physics::gravity = Vector3(0.0f);
    // The balls close at 4 units a second and touch when their centres are 0.24 apart, after about
    // 0.44 s.
    GameObject* a = Sphere("A", {-1.0f, 0.0f, 0.0f});
    GameObject* b = Sphere("B", {1.0f, 0.0f, 0.0f});
    a->SetLayer(L("Ball"));
    b->SetLayer(L("BallFever"));
    Probe(a);
    a->GetComponent<Rigidbody>()->SetVelocity({2.0f, 0.0f, 0.0f});
    b->GetComponent<Rigidbody>()->SetVelocity({-2.0f, 0.0f, 0.0f});
    Step(StepsFor(1.0f));
    EXPECT_EQ(rec.Count("A.CollisionEnter:B"), 1);
    // A started at +2, so a negative speed shows that it was knocked back and not merely slowed.
    EXPECT_LT(a->GetComponent<Rigidbody>()->velocity().x, 0.0f);
}

struct BadFile {
    const char* json;
    // This is searched for as a substring, so a case may give just the start of the message.
    const char* fault;  // expected in the message, with the file's name
};

TEST(PhysicsLayerSettingsTest, AFaultyFileNamesTheFieldAndWhatWasExpected) {
    const BadFile cases[] = {
        {R"({"layers": [{"index": 3, "name": "Ball"}], "rules": []})", "layers[0].index: expected an integer in 8..31"},
        {R"({"layers": [{"index": 8, "name": "Ball"}, {"index": 9, "name": "Ball"}], "rules": []})",
         "layers[1].name: 'Ball' already names layer 8"},
        {R"({"layers": [{"index": 8, "name": "Default"}], "rules": []})", "layers[0].name: 'Default' is the engine's layer 0"},
        {R"({"layers": [], "rules": [{"a": "Nope", "b": "*", "interaction": "ignore"}]})", "rules[0].a: unknown layer 'Nope'"},
        {R"({"layers": [], "rules": [{"a": "Default", "b": "*", "interaction": "bounce"}]})",
         "rules[0].interaction: expected one of \"collide\", \"trigger\", \"ignore\", found \"bounce\""},
        {R"({"layers": [], "default": "maybe", "rules": []})", "default: expected one of"},
        {R"({"rules": []})", "layers: missing"},
    };
    for (const BadFile& c : cases) {
        // Nothing is read from disk: the path only labels the messages. A new reader for each case
        // keeps earlier errors out.
        DataReader reader("data/physics/Layers.json");
        PhysicsLayerSettings::FromJson(nlohmann::json::parse(c.json), reader);
        // This has to stop the test, because front() on an empty error list is undefined.
        ASSERT_FALSE(reader.ok()) << c.json;
        EXPECT_NE(reader.errors().front().find(std::string("data/physics/Layers.json: ") + c.fault), std::string::npos)
            << reader.errors().front();
    }
}

TEST(PhysicsLayerSettingsTest, RulesApplyInOrderAndStarMeansEveryLayer) {
    DataReader reader("test.json");
    const auto s = PhysicsLayerSettings::FromJson(nlohmann::json::parse(R"({
        "layers": [{"index": 20, "name": "Probe20"}, {"index": 21, "name": "Probe21"}],
        "default": "trigger",
        "rules": [{"a": "Probe20", "b": "*", "interaction": "ignore"},
                  {"a": "Probe21", "b": "Probe20", "interaction": "collide"}]})"),
                                                  reader);
    ASSERT_TRUE(reader.ok()) << reader.errors().front();
    // The default first makes every pair a trigger. The first rule then turns all pairs with layer
    // 20 to ignore, and the second overwrites just the pair 20 and 21 with collide.
    EXPECT_EQ(s.matrix[20][0], LayerInteraction::Ignore);
    // Layer 31 has no name in this JSON, yet the star covers it.
    EXPECT_EQ(s.matrix[31][20], LayerInteraction::Ignore);
    EXPECT_EQ(s.matrix[20][21], LayerInteraction::Collide);
    EXPECT_EQ(s.matrix[21][20], LayerInteraction::Collide);
    EXPECT_EQ(s.matrix[21][0], LayerInteraction::Trigger);
}

TEST(PhysicsLayerSettingsTest, AMissingOrFaultyFileIsReportedAndChangesNothing) {
    zintaro::test::TempDir dir("layers");
    std::filesystem::create_directories(dir / "physics");
    // This is valid JSON that fails only on a layer name, so it checks that a file rejected for
    // its content leaves the matrix alone.
    zintaro::test::WriteFileBytes(dir / "physics/Bad.json",
                                  R"({"layers": [], "rules": [{"a": "Default", "b": "Nowhere", "interaction": "ignore"}]})");
    Resources::SetRoot(dir.path().string());
    Resources::ClearCache();
    Physics::ResetLayerInteractions();
    // Read after the reset, so that only the two failed loads lie between the two readings.
    const uint64_t before = Physics::matrixRevision();
    zintaro::test::LogCapture log;
    EXPECT_FALSE(Physics::LoadLayerSettings("physics/Missing"));
    EXPECT_FALSE(Physics::LoadLayerSettings("physics/Bad"));
    EXPECT_EQ(log.Errors("Missing"), 1);
    EXPECT_EQ(log.Errors("Bad.json: rules[0].b: unknown layer 'Nowhere'"), 1);
    EXPECT_EQ(Physics::matrixRevision(), before);
    Resources::SetRoot("data");
    Resources::ClearCache();
}

}  // namespace
