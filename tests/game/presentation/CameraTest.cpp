/*
 * Checks what the match camera looks at and how it gets there: following a target, staying with
 * the ball after a final throw, answering match events, switching between game and shop view,
 * shaking, and fitting its lens to the window. The camera tests build a rig around two cameras,
 * raise GameManager events or call the controller, then run frames and compare transforms. The
 * shake tests work on a single CameraShake with small data of their own. Further tests read JSON,
 * valid and faulty, and check the values or the reported errors.
 */
#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/platform/MemoryStore.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "game/match/PlayerSlot.h"
#include "game/match/AbTestController.h"
#include "game/match/GameManager.h"
#include "game/match/PlayerController.h"
#include "game/presentation/CameraController.h"
#include "game/presentation/CameraFraming.h"
#include "game/presentation/CameraRig.h"
#include "game/presentation/CameraShake.h"
#include "game/presentation/PresentationFixture.h"
#include "game/services/ComfortSettings.h"
#include "support/LogCapture.h"

using namespace engine;
using namespace Korvane::Zintaro;
using presentation_test::PresentationTest;

namespace {

// Holds a rig built by CameraRig::Build around a game camera and a shop camera. The controller
// that Build returns must also be the registered instance.
class CameraTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        rigObject = GameObject::Create("CameraRig");
        cameraObject = GameObject::Create("GameCamera");
        gameCamera = cameraObject->AddComponent<Camera>();
        shopCamera = GameObject::Create("ShopCamera")->AddComponent<Camera>();
        // Starts with just the game camera enabled, the arrangement that switching has to
        // preserve: one on, the other off.
        shopCamera->SetEnabled(false);
        controller = CameraRig::Build(rigObject->transform(), gameCamera, shopCamera);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on to use
        // a null controller.
        ASSERT_NE(controller, nullptr);
        ASSERT_EQ(CameraController::Instance(), controller);
    }

    // Places the slot at slotAt but leaves the player's own object where it was created. The two
    // have separate transforms, so a test can tell whether the camera aims at the player or at the
    // slot.
    PlayerController* Competitor(PlayerType type, const Vector3& slotAt) {
        GameObject* slot = GameObject::Create("Slot");
        slot->transform()->SetPosition(slotAt);
        GameObject* go = GameObject::Create(std::string(PlayerTypeName(type)));
        auto* pc = go->AddComponent<PlayerController>();
        pc->Type = type;
        pc->CurrentSlot = slot->AddComponent<PlayerSlot>();
        return pc;
    }

    Vector3 RigPosition() const { return controller->transform()->position(); }

    GameObject* rigObject = nullptr;
    GameObject* cameraObject = nullptr;
    Camera* gameCamera = nullptr;
    Camera* shopCamera = nullptr;
    CameraController* controller = nullptr;
};

// The rig covers speed x frame time of the remaining way, never more than all of it.
TEST_F(CameraTest, SmoothingMovesAShareOfTheWayAndNeverOvershoots) {
    struct Case {
        float speed, dt, expectedFraction;
    };
    // The expected share is speed x dt, capped at 1. 5 x 0.1 covers half the way, from the origin
    // to (5, 0, 10); 5 x 0.5 = 2.5 and 40 x 0.05 = 2 would overshoot without the cap; speed 0 does
    // not move at all.
    const Case cases[] = {{5.0f, 1.0f / 60.0f, 5.0f / 60.0f}, {5.0f, 0.1f, 0.5f}, {5.0f, 0.2f, 1.0f},
                          {5.0f, 0.5f, 1.0f},                 {40.0f, 0.05f, 1.0f}, {0.0f, 0.1f, 0.0f}};
    GameObject* target = GameObject::Create("Target");
    for (const Case& c : cases) {
        // All cases share one rig and one target, so both are put back before each.
        controller->transform()->SetPosition(Vector3(0.0f));
        target->transform()->SetPosition(Vector3(10.0f, 0.0f, 20.0f));
        // Passing false leaves the rig where it is, so the distance is covered only by the frame
        // below.
        controller->SetCameraTarget(target->transform(), false);
        controller->positionLerpSpeed = c.speed;
        Frame(c.dt);
        const Vector3 expected = Vector3(10.0f, 0.0f, 20.0f) * c.expectedFraction;
        EXPECT_NEAR(RigPosition().x, expected.x, 1e-4f) << "speed " << c.speed << " dt " << c.dt;
        EXPECT_NEAR(RigPosition().z, expected.z, 1e-4f) << "speed " << c.speed << " dt " << c.dt;
        EXPECT_LE(RigPosition().z, 20.0f);
    }
}

TEST_F(CameraTest, ForcedTargetPutsTheRigOnItAndLeavesFinalThrowMode) {
    GameObject* ball = GameObject::Create("Ball");
    controller->FollowFinalThrow(ball->transform());
    EXPECT_TRUE(controller->_finalThrow);
    GameObject* human = GameObject::Create("Human");
    human->transform()->SetPosition(Vector3(1.0f, 0.0f, 7.0f));
    // Passing true moves the rig at once: its position is compared without a frame in between. It
    // also ends final throw mode, so the rig cannot be left holding on to the ball.
    controller->SetCameraTarget(human->transform(), true);
    EXPECT_FALSE(controller->_finalThrow);
    EXPECT_EQ(RigPosition(), Vector3(1.0f, 0.0f, 7.0f));
}

// A scored final throw keeps the rig on the ball, in the physics step, for
// 0.75 s; a missed one and a bot's turn behave as the table says.
TEST_F(CameraTest, FinalThrowFollowsTheBallUntilTheTurnEnds) {
    PlayerController* human = Competitor(PlayerType::User, Vector3(0.0f, 0.0f, 4.0f));
    PlayerController* bot = Competitor(PlayerType::BotA, Vector3(3.0f, 0.0f, 4.0f));
    GameObject* ball = GameObject::Create("Ball");
    ball->transform()->SetPosition(Vector3(0.0f, 3.0f, 12.0f));
    controller->FollowFinalThrow(ball->transform());

    // Both the bot's and the human's turn arrive through the same event, so the controller has to
    // tell them apart by the player passed in.
    GameManager::onPlayerFinishedHisTurn.Raise(bot, ThrowResult::Scored);
    EXPECT_TRUE(controller->_finalThrow) << "a bot's turn never changes the camera";
    EXPECT_EQ(controller->positionTarget.get(), ball->transform());

    GameManager::onPlayerFinishedHisTurn.Raise(human, ThrowResult::Scored);
    // One physics step of 0.02 s moves the rig 5 x 0.02 of the way to the ball.
    const Vector3 before = RigPosition();
    Frame(0.02f);
    // The share of 0.1 rests on positionLerpSpeed being 5 as the rig was built, since this test
    // does not set it.
    EXPECT_NEAR(glm::length(RigPosition() - before), glm::length(ball->transform()->position() - before) * 0.1f, 1e-3f);
    // Brings the time since the event to 0.72 s, just short of the 0.75 s hold. The further 0.1 s
    // makes it 0.82 s, and by then the target is the player's slot.
    Run(0.7f);
    EXPECT_TRUE(controller->_finalThrow);
    EXPECT_EQ(controller->positionTarget.get(), ball->transform());
    Run(0.1f);
    EXPECT_FALSE(controller->_finalThrow);
    EXPECT_EQ(controller->positionTarget.get(), human->CurrentSlot->transform());
}

// No frame runs between the event and the checks, so the change of target has to happen within the
// event itself, without the delay that a scored throw gets.
TEST_F(CameraTest, AMissedFinalThrowFollowsTheSlotAtOnce) {
    PlayerController* human = Competitor(PlayerType::User, Vector3(0.0f, 0.0f, 4.0f));
    GameObject* ball = GameObject::Create("Ball");
    controller->FollowFinalThrow(ball->transform());
    GameManager::onPlayerFinishedHisTurn.Raise(human, ThrowResult::Missed);
    EXPECT_FALSE(controller->_finalThrow);
    EXPECT_EQ(controller->positionTarget.get(), human->CurrentSlot->transform());
}

TEST_F(CameraTest, TurnsOutsideFinalThrowModeLeaveTheTargetAlone) {
    PlayerController* human = Competitor(PlayerType::User, Vector3(0.0f, 0.0f, 4.0f));
    controller->SetCameraTarget(human->transform(), true);
    GameManager::onPlayerFinishedHisTurn.Raise(human, ThrowResult::Scored);
    // Longer than the 0.75 s hold, so a delayed change of target would show up here. The target
    // must remain the player's transform, not the slot's.
    Run(1.0f);
    EXPECT_EQ(controller->positionTarget.get(), human->transform());
}

// The State integer changes as soon as an event is raised: 1 when the match starts, 2 when it
// finishes, and 0 again when it is cancelled. The animator takes time to enter the matching state,
// hence the 1.5 s before its name is read.
TEST_F(CameraTest, StateFollowsTheMatchEvents) {
    Animator* rig = controller->cameraAnimator.get();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig->GetInteger("State"), 0);
    GameManager::onGameStarted.Raise();
    EXPECT_EQ(rig->GetInteger("State"), 1);
    Run(1.5f);
    EXPECT_TRUE(rig->GetCurrentAnimatorStateInfo(0).IsName("Match"));
    GameManager::onGameFinished.Raise(nullptr);
    EXPECT_EQ(rig->GetInteger("State"), 2);
    Run(1.5f);
    EXPECT_TRUE(rig->GetCurrentAnimatorStateInfo(0).IsName("MatchOver"));
    GameManager::onGameCanceled.Raise();
    EXPECT_EQ(rig->GetInteger("State"), 0);
}

TEST_F(CameraTest, SwitchMainCameraEnablesExactlyOneAndRefusesOtherValues) {
    EXPECT_TRUE(controller->SwitchMainCamera(CameraMode::ShopCamera));
    EXPECT_FALSE(gameCamera->enabled());
    EXPECT_TRUE(shopCamera->enabled());
    EXPECT_TRUE(controller->SwitchMainCamera(CameraMode::GameCamera));
    EXPECT_TRUE(gameCamera->enabled());
    EXPECT_FALSE(shopCamera->enabled());

    zintaro::test::LogCapture log;
    // The value 2 matches neither camera. The call must return false, log one error and leave both
    // cameras as the last valid switch set them, so that the screen is not left without a view.
    EXPECT_FALSE(controller->SwitchMainCamera(static_cast<CameraMode>(2)));
    EXPECT_EQ(log.Errors("cameraMode"), 1);
    EXPECT_TRUE(gameCamera->enabled());
    EXPECT_FALSE(shopCamera->enabled());
}

TEST_F(CameraTest, TheRigTurnsOnlyItsHeadingAndOnlyUnderPlayerRandomPosition) {
    GameObject* target = GameObject::Create("Target");
    target->transform()->SetPosition(Vector3(10.0f, 5.0f, 10.0f));
    // Starts with a pitch of 10 degrees, so that a turn which overwrote the other axes would be
    // noticed.
    controller->transform()->SetEulerAngles(Vector3(10.0f, 0.0f, 0.0f));
    controller->LookAtTarget = target->transform();
    Frame();
    // DeltaAngle compares around the full circle, so a heading of 359.999 still counts as close to
    // 0.
    EXPECT_NEAR(Mathf::DeltaAngle(controller->transform()->eulerAngles().y, 0.0f), 0.0f, 1e-3f)
        << "no turn without the experiment";

    // The cohort is set before the AbTestController is created, and the assertion below confirms
    // that the experiment is on before the turn is judged.
    fakes.cohort = "PlayerRandomPosition";
    GameObject::Create("AbTestController")->AddComponent<AbTestController>();
    ASSERT_TRUE(AbTest::IsPlayerRandomPosition());
    Frame();
    const Vector3 e = controller->transform()->eulerAngles();
    EXPECT_NEAR(Mathf::DeltaAngle(e.x, 10.0f), 0.0f, 1e-2f);
    EXPECT_NEAR(Mathf::DeltaAngle(e.z, 0.0f), 0.0f, 1e-2f);
    // The target is equally far along x and z, which makes a heading of 45 degrees, reached within
    // a single frame. Its height of 5 must not tilt the rig.
    EXPECT_NEAR(Mathf::DeltaAngle(e.y, 45.0f), 0.0f, 1e-2f);
}

class ShakeTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        GameObject* go = GameObject::Create("Shake");
        // Set before the component is added, because CameraShake takes the position it finds as
        // the rest position it returns to.
        go->transform()->SetLocalPosition(Vector3(0.0f, 2.0f, -5.0f));
        shake = go->AddComponent<CameraShake>();
        // The values after the type are the duration, the amount and the decrease factor. Medium
        // is left out so that a request for a missing type can be tested.
        shake->shakeData = {{ShakeType::Small, 0.2f, 0.05f, 1.0f}, {ShakeType::Big, 0.5f, 0.3f, 2.0f}};
    }
    CameraShake* shake = nullptr;
};

TEST_F(ShakeTest, AShakeJoltsWithinItsAmountAndComesBackToRest) {
    const Vector3 rest(0.0f, 2.0f, -5.0f);
    EXPECT_EQ(shake->originalPos, rest);
    shake->Shake(ShakeType::Small);
    float largest = 0.0f;
    // Keeps the largest offset over ten frames, since a single frame could happen to lie near
    // rest. It must be above zero but within the amount of 0.05, with a little room for rounding.
    for (int i = 0; i < 10; ++i) {
        Frame();
        largest = std::max(largest, glm::length(shake->transform()->localPosition() - rest));
    }
    EXPECT_GT(largest, 0.0f);
    EXPECT_LE(largest, 0.05f + 1e-5f);
    Run(0.2f);
    EXPECT_FALSE(shake->Shaking());
    // Compared exactly: the rest position has to be restored, not merely approached, or small
    // errors would pile up from shake to shake.
    EXPECT_EQ(shake->transform()->localPosition(), rest);
}

// The later shake overwrites the running one even when it is weaker: the duration becomes 0.2,
// neither the longer 0.5 nor the sum 0.7. Asking for Medium, which has no entry, leaves the
// running values untouched.
TEST_F(ShakeTest, TheSecondShakeReplacesTheFirstAndAMissingTypeDoesNothing) {
    shake->Shake(ShakeType::Big);
    shake->Shake(ShakeType::Small);
    EXPECT_FLOAT_EQ(shake->_shakeDuration, 0.2f);
    EXPECT_FLOAT_EQ(shake->_shakeAmount, 0.05f);
    EXPECT_FLOAT_EQ(shake->_decreaseFactor, 1.0f);
    shake->Shake(ShakeType::Medium);
    EXPECT_FLOAT_EQ(shake->_shakeDuration, 0.2f);
    EXPECT_FLOAT_EQ(shake->_shakeAmount, 0.05f);
}

TEST_F(ShakeTest, WithReducedMotionNoShakeStartsAndTheViewStaysAtRest) {
    PlayerPrefs::Use(std::make_unique<MemoryStore>());
    ComfortSettings::SetReducedMotion(true);
    const Vector3 rest = shake->originalPos;
    for (ShakeType type : {ShakeType::Small, ShakeType::Big}) {
        shake->Shake(type);
        EXPECT_FALSE(shake->Shaking());
        Frame();
        EXPECT_EQ(shake->transform()->localPosition(), rest);
    }
    ComfortSettings::SetReducedMotion(false);
    // The same component shakes again once the setting is off, so the setting has to be looked up
    // at each request and not just once.
    shake->Shake(ShakeType::Big);
    EXPECT_TRUE(shake->Shaking());
    ComfortSettings::Reset();
}

TEST_F(ShakeTest, TheDecreaseFactorShortensTheShake) {
    shake->Shake(ShakeType::Big);  // 0.5 s at twice the speed
    Run(0.2f);
    EXPECT_TRUE(shake->Shaking());
    Run(0.1f);
    EXPECT_FALSE(shake->Shaking());
}

// Loads the game's own data file. A strength without an entry would make its shake do nothing, and
// one listed twice is an error when the list is read.
TEST(ShakeData, TheAuthoredDataHasEachStrengthOnce) {
    Resources::SetRoot(ZINTARO_TEST_DATA_DIR);
    auto data = Resources::Load<ShakeDataList>(CameraShake::DATA_PATH);
    ASSERT_TRUE(data);
    for (ShakeType t : {ShakeType::Small, ShakeType::Medium, ShakeType::Big})
        EXPECT_EQ(std::count_if(data->entries.begin(), data->entries.end(), [&](const ShakeData& d) { return d.Type == t; }), 1);
}

// Reading carries on after a fault and collects errors in order. The unknown type gives the first;
// the last entry gives two, for its negative duration and for repeating Small.
TEST(ShakeData, FaultyEntriesNameTheirField) {
    DataReader reader("camera/CameraShake.json");
    ShakeData::ListFromJson(nlohmann::json::parse(R"({"shakeData": [
        {"Type": "Small", "shakeDuration": 0.1, "shakeAmount": 0.1, "decreaseFactor": 1},
        {"Type": "Huge", "shakeDuration": 0.1, "shakeAmount": 0.1, "decreaseFactor": 1},
        {"Type": "Small", "shakeDuration": -1, "shakeAmount": 0.1, "decreaseFactor": 1}]})"),
                            reader);
    ASSERT_EQ(reader.errors().size(), 3u);
    EXPECT_NE(reader.errors()[0].find("shakeData[1].Type"), std::string::npos);
    EXPECT_NE(reader.errors()[1].find("shakeData[2].shakeDuration"), std::string::npos);
    EXPECT_NE(reader.errors()[2].find("listed twice"), std::string::npos);
}

// The lens for a window shape: between two authored shapes it blends, beyond
// them it keeps the nearest; a list whose shapes do not rise names the entry.
TEST(CameraFraming, BlendsBetweenWindowShapesAndKeepsTheNearestBeyondThem) {
    DataReader reader("camera/Framing.json");
    const CameraFrameList list = CameraFrameList::FromJson(nlohmann::json::parse(R"({"frames": [
        {"aspect": 0.5, "fieldOfView": 60, "pullBack": 2.0, "lower": 0.0},
        {"aspect": 1.5, "fieldOfView": 40, "pullBack": 1.0, "lower": 1.0}]})"), reader);
    ASSERT_TRUE(reader.errors().empty());
    struct Case {
        float aspect, fov, pullBack, lower;
    };
    // A shape of 1.0 lies halfway between 0.5 and 1.5, so each value is the mean of its
    // neighbours: 50, 1.5 and 0.5. Shapes 0.3 and 2.4 lie outside the list and take the values of
    // the nearest end.
    for (const Case& c : {Case{0.3f, 60.0f, 2.0f, 0.0f}, Case{0.5f, 60.0f, 2.0f, 0.0f}, Case{1.0f, 50.0f, 1.5f, 0.5f},
                          Case{1.5f, 40.0f, 1.0f, 1.0f}, Case{2.4f, 40.0f, 1.0f, 1.0f}}) {
        const CameraFrame f = list.ForAspect(c.aspect);
        EXPECT_FLOAT_EQ(f.fieldOfView, c.fov) << c.aspect;
        EXPECT_FLOAT_EQ(f.pullBack, c.pullBack) << c.aspect;
        EXPECT_FLOAT_EQ(f.lower, c.lower) << c.aspect;
    }

    DataReader faulty("camera/Framing.json");
    // The shapes fall from 1.0 to 0.6, and the error names the second entry, where the order
    // breaks.
    CameraFrameList::FromJson(nlohmann::json::parse(R"({"frames": [
        {"aspect": 1.0, "fieldOfView": 50, "pullBack": 1, "lower": 0},
        {"aspect": 0.6, "fieldOfView": 60, "pullBack": 2, "lower": 0}]})"), faulty);
    ASSERT_EQ(faulty.errors().size(), 1u);
    EXPECT_NE(faulty.errors()[0].find("frames[1].aspect"), std::string::npos) << faulty.errors()[0];
}

// The camera takes the lens and the place of the window's shape, and again when the window changes.
TEST_F(CameraTest, TheGameCameraFollowsTheWindowsShape) {
    // Screen is static, so the size is remembered here and put back at the end for the tests that
    // follow.
    const int width = Screen::width, height = Screen::height;
    // The fixture adds only a Camera, so finding this component shows that CameraRig::Build
    // attaches it.
    auto* framing = gameCamera->GetComponent<CameraFraming>();
    ASSERT_NE(framing, nullptr);
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{960, 540}}) {
        Screen::width = w;
        Screen::height = h;
        Frame();
        // The casts matter: 540 / 960 in whole numbers would be 0 instead of 0.5625.
        const CameraFrame expected = framing->frames.ForAspect(static_cast<float>(w) / static_cast<float>(h));
        EXPECT_FLOAT_EQ(gameCamera->fieldOfView, expected.fieldOfView) << w << "x" << h;
        // The offsets are positive numbers in the data but move the camera down and back, so both
        // appear negated.
        EXPECT_EQ(gameCamera->transform()->localPosition(), Vector3(0.0f, -expected.lower, -expected.pullBack));
    }
    EXPECT_NE(framing->frames.ForAspect(0.5625f).fieldOfView, framing->frames.ForAspect(1.7778f).fieldOfView)
        << "the shipped framing gives landscape windows a lens of their own";
    Screen::width = width;
    Screen::height = height;
}

}  // namespace
