/*
 * Puts a competitor into a skin and checks what the animation states then do to its hands, flags
 * and rotation. Competitor builds the game object with its rig and an empty slot, Wear places a
 * skin from the loaded templates into that slot and sends it its start message, and the tests then
 * change states through the PlayerAnimationController. The results are read from the skin's
 * IkController and Animator, with Frame or Run letting game time pass where a blend, a timer or a
 * transition is checked. A competitor has to exist before a skin is worn, and a skin has to be
 * worn before a state is set.
 */
#include <memory>

#include "engine/animation/Animator.h"
#include "engine/core/Prefab.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/match/PlayerController.h"
#include "game/presentation/AnimationStateIdle.h"
#include "game/presentation/AnimationStateLoaded.h"
#include "game/presentation/AnimationStateThrow.h"
#include "game/presentation/AnimationStateWalk.h"
#include "game/presentation/IkController.h"
#include "game/presentation/PlayerAnimationController.h"
#include "game/presentation/Skin.h"
#include "game/presentation/SkinFactory.h"
#include "game/presentation/ThrowRig.h"
#include "game/presentation/PresentationFixture.h"

using namespace engine;
using namespace Korvane::Zintaro;
using presentation_test::PresentationTest;

namespace {

// The result points into the list passed in, so it is good only while that list lives unchanged.
// The first match wins, and an unknown id gives null.
const SkinPrefab* FindSkin(const std::vector<SkinPrefab>& skins, const std::string& id) {
    for (const SkinPrefab& s : skins)
        if (s.info.skinID == id) return &s;
    return nullptr;
}

// A competitor with its throwing rig, wearing a skin built from the game's data.
class CharacterTest : public PresentationTest {
protected:
    // An empty list is a fatal failure here, so googletest skips the test body instead of letting
    // Wear fail later on.
    void SetUp() override {
        PresentationTest::SetUp();
        skins = SkinFactory::LoadAll();
        ASSERT_FALSE(skins.empty());
    }

    // The type is set before a skin is worn because the jersey a skin takes depends on it. The
    // slot's name has to match the one Wear looks up.
    PlayerController* Competitor(PlayerType type) {
        GameObject* go = GameObject::Create(std::string(PlayerTypeName(type)));
        auto* pc = go->AddComponent<PlayerController>();
        pc->Type = type;
        ThrowRig::Build(go);
        GameObject::Create("SkinSlot", go->transform());
        return pc;
    }

    // Reports an unknown id and returns null. A fatal ASSERT cannot be used in a function that
    // returns a value, so the null has to be returned by hand, and callers that use the skin
    // assert on it themselves.
    Skin* Wear(PlayerController* competitor, const std::string& id) {
        const SkinPrefab* prefab = FindSkin(skins, id);
        EXPECT_NE(prefab, nullptr) << id;
        if (!prefab) return nullptr;
        GameObject* skin = Instantiate(*prefab, competitor->transform()->Find("SkinSlot"));
        // The receiver is found by its name at run time, so the compiler does not notice if the
        // method is renamed.
        skin->SendMessage("InitializeAsPlayable");
        return skin->GetComponent<Skin>();
    }

    PlayerAnimationController* Animation(PlayerController* pc) { return pc->GetComponent<PlayerAnimationController>(); }

    // Kept for the whole test, so the pointers that FindSkin returns stay good.
    std::vector<SkinPrefab> skins;
};

TEST_F(CharacterTest, APlacedSkinIsBoundToItsCompetitorAndStartsLoaded) {
    PlayerController* human = Competitor(PlayerType::User);
    Skin* skin = Wear(human, "SkinAngel");
    ASSERT_NE(skin, nullptr);
    auto* ik = skin->GetComponent<IkController>();
    // These compare pointers: the skin must hold the very transforms of this competitor's rig, not
    // others that happen to lie in the same place.
    EXPECT_EQ(ik->rightHandTarget.get(), human->transform()->Find(ThrowRig::RIGHT_HAND_TARGET));
    EXPECT_EQ(ik->leftHandTarget.get(), human->transform()->Find(ThrowRig::LEFT_HAND_TARGET));
    Animator* rig = human->transform()->Find(ThrowRig::NAME)->gameObject()->GetComponent<Animator>();
    EXPECT_EQ(skin->GetComponent<AnimationStateLoaded>()->throwAnimator.get(), rig);
    EXPECT_EQ(skin->GetComponent<AnimationStateThrow>()->throwAnimator.get(), rig);
    EXPECT_EQ(skin->transform()->localPosition(), Vector3(0.0f, -0.03f, 0.0f));
    EXPECT_EQ(skin->transform()->localScale(), Vector3(2.0f));
    // Asserted first because the next line dereferences it.
    ASSERT_NE(Animation(human)->CurrentAnimationState(), nullptr);
    EXPECT_EQ(Animation(human)->CurrentAnimationState()->AnimationStateType(), AnimationStateType::Loaded);
    EXPECT_EQ(Animation(human)->AnimationStates().size(), 6u);
    // The competitor refers to the crown inside its skin, and it starts inactive.
    EXPECT_EQ(human->crown.get(), skin->crownReference.get());
    EXPECT_FALSE(human->crown->activeSelf());
}

TEST_F(CharacterTest, OnlyTheBotsOfTheDefaultSkinTakeTheirOwnJerseys) {
    struct Case {
        PlayerType type;
        const char* skin;
        int enemyMaterial;  // -1: the model's own
    };
    // The same BotA gets material 0 in the default skin but keeps the model's own in SkinSporty,
    // so both the type and the skin decide. BotB gets 1, which keeps the two bots apart.
    const Case cases[] = {{PlayerType::User, "DefaultSkin", -1},
                          {PlayerType::BotA, "DefaultSkin", 0},
                          {PlayerType::BotB, "DefaultSkin", 1},
                          {PlayerType::BotA, "SkinSporty", -1}};
    for (const Case& c : cases) {
        // Each case makes a fresh competitor while the earlier ones stay in the scene, so
        // everything is looked up from this skin and not by a search of the scene.
        Skin* skin = Wear(Competitor(c.type), c.skin);
        ASSERT_NE(skin, nullptr);
        ASSERT_TRUE(skin->render);
        const Color jersey = skin->render->sharedMaterial->color;
        // The model's own jersey is recognised by differing from every enemy colour. A skin that
        // lists none passes, as there is nothing it could have taken.
        if (c.enemyMaterial < 0) {
            for (const auto& m : skin->enemyMaterials) EXPECT_NE(jersey, m->color) << c.skin;
        } else {
            // Guards the index below: material 1 needs at least two entries.
            ASSERT_GT(skin->enemyMaterials.size(), static_cast<size_t>(c.enemyMaterial));
            EXPECT_EQ(jersey, skin->enemyMaterials[static_cast<size_t>(c.enemyMaterial)]->color);
            // The sleeves are part of the jersey.
            Transform* sleeve = skin->transform()->Find("Hips/Spine/Chest/UpperArm.R/Sleeve.R");
            ASSERT_NE(sleeve, nullptr);
            EXPECT_EQ(sleeve->gameObject()->GetComponent<MeshRenderer>()->sharedMaterial->color, jersey);
        }
    }
}

TEST_F(CharacterTest, AStateWithNoComponentLeavesNoneCurrent) {
    PlayerController* human = Competitor(PlayerType::User);
    Skin* skin = Wear(human, "DefaultSkin");
    auto* loaded = skin->GetComponent<AnimationStateLoaded>();
    EXPECT_TRUE(loaded->IsActive);
    Destroy(skin->GetComponent<AnimationStateIdle>());
    // The frame lets the destruction take effect, so that Initialize gathers the states without
    // Idle.
    Frame();
    Animation(human)->Initialize();
    Animation(human)->SetAnimationState(AnimationStateType::Idle);
    // The old state is left even though no component exists for the new one; the controller does
    // not stay in Loaded.
    EXPECT_FALSE(loaded->IsActive);
    EXPECT_EQ(Animation(human)->CurrentAnimationState(), nullptr);
    // Nothing is current, so the next change has nothing to leave.
    Animation(human)->SetAnimationState(AnimationStateType::Walk);
    EXPECT_EQ(Animation(human)->CurrentAnimationState()->AnimationStateType(), AnimationStateType::Walk);
}

// The hand weight and blend rate each state puts on the hands when entered.
TEST_F(CharacterTest, EachStateSetsItsHandWeightAndRate) {
    struct Case {
        AnimationStateType state;
        float weight, rate;
    };
    // Weight 1 puts the hands on the rig's targets, weight 0 leaves them to the body's own
    // animation. A higher rate gets there sooner.
    const Case cases[] = {{AnimationStateType::Idle, 0.0f, 10.0f}, {AnimationStateType::Loaded, 1.0f, 15.0f},
                          {AnimationStateType::Throw, 1.0f, 50.0f}, {AnimationStateType::Walk, 0.0f, 5.0f},
                          {AnimationStateType::Win, 0.0f, 10.0f},  {AnimationStateType::Lose, 0.0f, 10.0f}};
    PlayerController* human = Competitor(PlayerType::User);
    Skin* skin = Wear(human, "DefaultSkin");
    auto* ik = skin->GetComponent<IkController>();
    // One competitor goes through all states in turn, so each entry must also replace what the
    // last one set: Walk turns the throw's 1 at 50 into 0 at 5. No frame runs in between, so the
    // throw's timed release cannot interfere.
    for (const Case& c : cases) {
        Animation(human)->SetAnimationState(c.state);
        EXPECT_FLOAT_EQ(ik->_targetHandIkWeight, c.weight) << AnimationStateTypeName(c.state);
        EXPECT_FLOAT_EQ(ik->_lerpTime, c.rate) << AnimationStateTypeName(c.state);
    }
}

TEST_F(CharacterTest, AThrowReleasesTheHandsAfterAFifthOfASecond) {
    PlayerController* human = Competitor(PlayerType::User);
    Skin* skin = Wear(human, "DefaultSkin");
    auto* ik = skin->GetComponent<IkController>();
    Animator* body = skin->GetComponent<Animator>();
    Animation(human)->SetAnimationState(AnimationStateType::Throw);
    // Unequal flags mean that exactly one is set; which one is left open.
    EXPECT_TRUE(body->GetBool("Jump_1") != body->GetBool("Jump_2")) << "one of the two jumps";
    // The release is due at 0.2 s. At 0.18 s the hands are still held, and after 0.04 s more, at
    // 0.22 s, the target is 0 with the slower rate of 6.
    Run(0.18f);
    EXPECT_FLOAT_EQ(ik->_targetHandIkWeight, 1.0f);
    Run(0.04f);
    EXPECT_FLOAT_EQ(ik->_targetHandIkWeight, 0.0f);
    EXPECT_FLOAT_EQ(ik->_lerpTime, 6.0f);
}

TEST_F(CharacterTest, LeavingAThrowCancelsThePendingReleaseAndTheJumps) {
    PlayerController* human = Competitor(PlayerType::User);
    Skin* skin = Wear(human, "DefaultSkin");
    auto* ik = skin->GetComponent<IkController>();
    auto* thrown = skin->GetComponent<AnimationStateThrow>();
    Animator* body = skin->GetComponent<Animator>();
    Animation(human)->SetAnimationState(AnimationStateType::Throw);
    EXPECT_TRUE(thrown->DisableIkPending());
    Run(0.1f);
    Animation(human)->SetAnimationState(AnimationStateType::Loaded);
    EXPECT_FALSE(thrown->DisableIkPending());
    EXPECT_FALSE(body->GetBool("Jump_1"));
    EXPECT_FALSE(body->GetBool("Jump_2"));
    // This brings the time since the throw to 0.4 s, well past 0.2 s. A release that had survived
    // would have set weight 0 and rate 6 by now, in place of Loaded's 1 and 15.
    Run(0.3f);
    EXPECT_FLOAT_EQ(ik->_targetHandIkWeight, 1.0f);
    EXPECT_FLOAT_EQ(ik->_lerpTime, 15.0f);
    EXPECT_NEAR(ik->_currentHandIkWeight, 1.0f, 0.05f);
}

TEST_F(CharacterTest, ASecondThrowRestartsTheThrow) {
    PlayerController* human = Competitor(PlayerType::User);
    // The skin is needed although its pointer is not: the states are components of the skin.
    Wear(human, "DefaultSkin");
    Animator* rig = human->transform()->Find(ThrowRig::NAME)->gameObject()->GetComponent<Animator>();
    Animation(human)->SetAnimationState(AnimationStateType::Throw);
    Run(0.3f);
    EXPECT_GT(rig->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    // Entering the state that is already current must rewind the rig. The time falls from over
    // half the clip to under 0.05 with no frame in between.
    Animation(human)->SetAnimationState(AnimationStateType::Throw);
    EXPECT_TRUE(rig->GetCurrentAnimatorStateInfo(0).IsName("Throw"));
    EXPECT_LT(rig->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.05f);
}

TEST_F(CharacterTest, WalkingUsesTheFlagOfTheWorldsDirectionAndClearsBoth) {
    PlayerController* human = Competitor(PlayerType::User);
    Skin* skin = Wear(human, "DefaultSkin");
    Animator* body = skin->GetComponent<Animator>();
    Animation(human)->SetAnimationState(AnimationStateType::Walk);  // no world: forward
    EXPECT_TRUE(body->GetBool("WalkForward"));
    EXPECT_FALSE(body->GetBool("WalkBack"));
    // The flag only asks for the transition; the animator needs time to arrive in the state.
    Run(0.5f);
    EXPECT_TRUE(body->GetCurrentAnimatorStateInfo(0).IsName("WalkForward"));
    Animation(human)->SetAnimationState(AnimationStateType::Loaded);
    EXPECT_FALSE(body->GetBool("WalkForward"));
    EXPECT_FALSE(body->GetBool("WalkBack"));
}

TEST_F(CharacterTest, WinAndLoseTurnTheCharacterRoundAndBack) {
    for (AnimationStateType end : {AnimationStateType::Win, AnimationStateType::Lose}) {
        PlayerController* human = Competitor(PlayerType::User);
        Skin* skin = Wear(human, "DefaultSkin");
        Animator* body = skin->GetComponent<Animator>();
        const char* flag = end == AnimationStateType::Win ? "Win" : "Lose";
        Animation(human)->SetAnimationState(end);
        EXPECT_TRUE(body->GetBool(flag));
        // Rotations are compared by the angle between them and not by component, since a
        // quaternion and its negation are the same turn.
        EXPECT_NEAR(Quat::Angle(skin->transform()->localRotation(), Quat::Euler(0, 180, 0)), 0.0f, 1e-3f);
        Run(0.5f);
        EXPECT_TRUE(body->GetCurrentAnimatorStateInfo(0).IsName(flag));
        Animation(human)->SetAnimationState(AnimationStateType::Idle);
        EXPECT_FALSE(body->GetBool(flag));
        EXPECT_NEAR(Quat::Angle(skin->transform()->localRotation(), Quat::Identity()), 0.0f, 1e-3f);
    }
}

// The weight moves by rate x smoothed frame time of the way, clamped to 0..1.
TEST_F(CharacterTest, TheHandWeightSnapsWhenRateTimesFrameTimeExceedsOne) {
    struct Case {
        float rate, dt, from, to, expected;
    };
    // The second case gives 50 x 1/30, about 1.67, which is clamped to 1 and so covers the whole
    // way from 1 to 0. The last gives -0.5, clamped to 0, so the weight stays at 0.3 instead of
    // moving away from its target.
    const Case cases[] = {{15.0f, 0.1f, 0.0f, 1.0f, 1.0f},   // 1.5: on the target at once
                          {50.0f, 1.0f / 30.0f, 1.0f, 0.0f, 0.0f},
                          {5.0f, 0.1f, 0.0f, 1.0f, 0.5f},    // half way
                          {-5.0f, 0.1f, 0.3f, 1.0f, 0.3f}};  // a negative rate: unchanged
    GameObject* go = GameObject::Create("Hands");
    go->AddComponent<Animator>();
    auto* ik = go->AddComponent<IkController>();
    for (const Case& c : cases) {
        // Without the reset the smoothed time would still carry the frame time of the case before,
        // such as 0.1 s into the 1/30 s case, and the expected values would not hold.
        Time::Reset();
        ik->_currentHandIkWeight = c.from;
        ik->SetIkTargetWeight(c.to, c.rate);
        Frame(c.dt);  // the first frame's smoothed time is the frame time itself
        EXPECT_NEAR(ik->_currentHandIkWeight, c.expected, 1e-5f) << "rate " << c.rate << " dt " << c.dt;
    }
}

TEST_F(CharacterTest, HandsFollowTheirTargetsAndAMissingTargetKeepsTheGoal) {
    PlayerController* human = Competitor(PlayerType::User);
    Skin* skin = Wear(human, "DefaultSkin");
    auto* ik = skin->GetComponent<IkController>();
    Animator* body = skin->GetComponent<Animator>();
    Run(0.5f);  // Loaded: the hands blend onto the rig
    Transform* right = human->transform()->Find(ThrowRig::RIGHT_HAND_TARGET);
    Transform* hand = body->GetIKGoalTransform(AvatarIKGoal::RightHand);
    ASSERT_NE(hand, nullptr);
    // At rate 15, half a second leaves at most about e^-7.5, or 0.0006, of the way, which is
    // inside the tolerance.
    EXPECT_NEAR(ik->_currentHandIkWeight, 1.0f, 1e-3f);
    EXPECT_LT(Vec::Distance(hand->position(), right->position()), 0.02f);

    const Vector3 goalBefore = body->GetIKPosition(AvatarIKGoal::LeftHand);
    ik->leftHandTarget = nullptr;
    // The rig's target is moved after the skin has let go of it. If the hand still followed it,
    // the goal would change and the comparison below would fail.
    human->transform()->Find(ThrowRig::LEFT_HAND_TARGET)->SetLocalPosition(Vector3(-0.5f, 0.0f, 0.0f));
    // A new weight shows that weights are still passed on without a target, while the position
    // stays as it was.
    ik->SetIkTargetWeight(0.5f, 100.0f);
    Frame();
    EXPECT_EQ(body->GetIKPosition(AvatarIKGoal::LeftHand), goalBefore);
    EXPECT_FLOAT_EQ(body->GetIKPositionWeight(AvatarIKGoal::LeftHand), ik->_currentHandIkWeight);
    EXPECT_FLOAT_EQ(body->GetIKRotationWeight(AvatarIKGoal::LeftHand), ik->_currentHandIkWeight);
}

}  // namespace
