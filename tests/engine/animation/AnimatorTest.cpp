/*
 * These tests drive an Animator by hand with fixed time steps and check the pose it writes and the
 * state it reports. A controller is built in code or parsed from JSON, given to an Animator on a
 * GameObject, and advanced with Update; the clips move the transform's local position, so that
 * position is the usual proof that the right clip ran at the right time. Event clips send messages
 * by name, which a probe component writes to a Recorder. Controller faults and wrong names are
 * checked through captured log text or the reader's error list. One test hands the stepping to
 * Runtime and AnimationSystem to cover enabling and the two clocks.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "AnimationTestSupport.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TestSupport.h"

using namespace engine;
using anim_test::EventProbe;
using anim_test::Hold;
using anim_test::Ramp;
using zintaro::test::LogCapture;
using zintaro::test::Recorder;
using zintaro::test::TempDir;

namespace {

// Members are built in the order written, before SetUp runs, so the world already exists when the
// object is created. On destruction the order is reversed: the recorder goes last, after the
// world, so a probe holding its address does not see it disappear first.
class AnimatorTest : public ::testing::Test {
protected:
    // Time keeps static values such as the time scale, which a test may change, so each test
    // starts by putting them back.
    void SetUp() override { Time::Reset(); }

    // One layer holding `clip` in a state of the same name.
    std::shared_ptr<AnimatorController> Single(std::shared_ptr<AnimationClip> clip, float speed = 1.0f) {
        // AddLayer and AddState return references into the controller, which lets a test set
        // fields such as the speed after adding. The first state added is the one a layer starts
        // in unless a default is named.
        auto c = std::make_shared<AnimatorController>();
        auto& s = c->AddLayer("Base Layer").AddState(clip->name(), clip);
        s.speed = speed;
        return c;
    }
    // Puts the Animator on the fixture's object and hands over the controller. State queries work
    // straight after this call, before any Update, because setting the controller already enters
    // the default state.
    Animator* Make(std::shared_ptr<AnimatorController> c) {
        Animator* a = go->AddComponent<Animator>();
        a->SetController(std::move(c));
        return a;
    }
    // The ramp clips used here move x by one unit per clip second, so x can be read as the clip's
    // own time; the hold clips keep x at one value.
    float X() const { return go->transform()->localPosition().x; }

    Recorder rec;
    World world;
    GameObject* go = GameObject::Create("Board");
};

TEST_F(AnimatorTest, NormalisedTimeAndLengthFollowTheStateSpeed) {
    // The state speed multiplies time before it reaches the clip: 0.25 s at speed 2 is 0.5 s of
    // clip time. Divided by the 2 s clip that gives a normalised time of 0.25.
    Animator* a = Make(Single(Ramp("Move", 2.0f), 2.0f));
    a->Update(0.25f);
    const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    // A state answers to its short name as well as to the name qualified by its layer.
    EXPECT_TRUE(info.IsName("Move"));
    EXPECT_TRUE(info.IsName("Base Layer.Move"));
    EXPECT_FALSE(info.IsName("Idle"));
    EXPECT_FLOAT_EQ(info.length, 1.0f);  // a 2 s clip at speed 2
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.25f);
    EXPECT_FLOAT_EQ(info.speed, 2.0f);
    EXPECT_FLOAT_EQ(X(), 0.5f);  // half a second into the clip

    // Both multipliers apply together: 0.5 times the state's 2 is 1, so the next 0.5 s adds 0.5 s
    // of clip time, or 0.25 normalised, to the 0.25 already there.
    a->speed = 0.5f;  // the Animator's multiplier slows every state
    a->Update(0.5f);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

TEST_F(AnimatorTest, NormalisedTimeGrowsPastOneWhileTheClipLoopsOrHolds) {
    struct Case {
        bool loop;
        float expectedX;
    };
    // Five steps of 0.3 s make 1.5 passes of a 1 s clip. The looping clip wraps to 0.5 while the
    // one-shot clip holds its last value 1, yet the reported normalised time is 1.5 in both.
    for (const Case c : {Case{true, 0.5f}, Case{false, 1.0f}}) {
        GameObject* obj = GameObject::Create(c.loop ? "Looping" : "Once");
        Animator* a = obj->AddComponent<Animator>();
        a->SetController(Single(Ramp("Move", 1.0f, c.loop)));
        for (int i = 0; i < 5; ++i) a->Update(0.3f);
        // Summing 0.3 five times leaves a rounding error, hence a tolerance in place of an exact
        // comparison.
        EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 1e-5f) << c.loop;
        EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).loop, c.loop);
        EXPECT_NEAR(obj->transform()->localPosition().x, c.expectedX, 1e-5f) << c.loop;
    }
}

TEST_F(AnimatorTest, AnEventFiresOncePerPassOverItsTime) {
    struct Case {
        const char* what;
        bool loop;
        float eventTime;
        std::vector<float> steps;
        int expected;
    };
    // An event counts when a step reaches or passes its time, however long the step is. In 3.2 s a
    // looping event at 0.5 is passed at 0.5, 1.5 and 2.5, so three times. In 2.5 s an event at the
    // clip's end is reached at 1 and 2, and one at its start at 0, 1 and 2.
    const std::vector<Case> cases = {
        {"small steps over a one-shot clip", false, 0.5f, std::vector<float>(20, 0.1f), 1},
        {"one step jumping over it", false, 0.5f, {0.9f}, 1},
        {"an event exactly at the end", false, 1.0f, std::vector<float>(15, 0.1f), 1},
        {"an event at the start", false, 0.0f, {0.0f, 0.1f, 0.1f}, 1},
        {"once per loop in small steps", true, 0.5f, std::vector<float>(32, 0.1f), 3},
        {"once per loop in one big step", true, 0.5f, {3.2f}, 3},
        {"at the end of each loop", true, 1.0f, std::vector<float>(25, 0.1f), 2},
        {"at the start of each loop", true, 0.0f, std::vector<float>(25, 0.1f), 3},
    };
    for (const Case& c : cases) {
        // Each case has its own recorder, object and clip, so counts do not carry over from the
        // case before.
        Recorder r;
        GameObject* obj = GameObject::Create(c.what);
        obj->AddComponent<EventProbe>(&r, std::vector<std::string>{"OnAnimationDone"});
        auto clip = Ramp("Move", 1.0f, c.loop);
        clip->AddEvent(c.eventTime, "OnAnimationDone");
        Animator* a = obj->AddComponent<Animator>();
        a->SetController(Single(clip));
        // The case with the event at time 0 begins with a zero-length step, so an event at the
        // very start must fire once between that step and the following ones, not once in each.
        for (float dt : c.steps) a->Update(dt);
        EXPECT_EQ(r.Count("OnAnimationDone"), c.expected) << c.what;
    }
}

TEST_F(AnimatorTest, PlayAtNormalisedTimeOneJumpsToTheEnd) {
    go->AddComponent<EventProbe>(&rec, std::vector<std::string>{"OnHalf", "OnShowAnimationDone"});
    auto clip = Ramp("Show", 1.0f);
    clip->AddEvent(0.5f, "OnHalf");
    clip->AddEvent(1.0f, "OnShowAnimationDone");
    // Idle is added first and so is the starting state; Show can be entered only through Play,
    // because the controller has no transitions.
    auto c = Single(Hold("Idle", 0.0f));
    c->layers[0].AddState("Show", clip);
    Animator* a = Make(c);
    a->Update(0.1f);
    // The arguments are state name, layer and normalised time. The state info reflects the jump at
    // once, but the pose is read after an Update, which is why a zero-length step comes before the
    // check of x.
    a->Play("Show", 0, 1.0f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Show"));
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);
    a->Update(0.0f);
    EXPECT_FLOAT_EQ(X(), 1.0f);
    // More steps follow to show that a one-shot clip standing at its end does not send its end
    // event again.
    for (int i = 0; i < 5; ++i) a->Update(0.1f);
    // The jump passes no event; the one at the end fires once as the state stands there.
    EXPECT_EQ(rec.events(), std::vector<std::string>{"OnShowAnimationDone"});
}

TEST_F(AnimatorTest, PlayFromTheStartRestartsAndKeepTimeLeavesARunningState) {
    Animator* a = Make(Single(Ramp("Move", 1.0f)));
    a->Update(0.4f);
    a->Play("Move");  // already playing: keeps its time
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f);
    // Giving a time makes Play restart even the state that is running. The next 0.1 s therefore
    // leads to 0.1; had the earlier 0.4 been kept, the result would be 0.5.
    a->Play("Move", 0, 0.0f);
    a->Update(0.1f);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f);
    EXPECT_FLOAT_EQ(X(), 0.1f);

    LogCapture log;
    // An unknown state name costs one warning and leaves the current state running.
    a->Play("Nope");
    EXPECT_EQ(log.Warnings("no state named \"Nope\""), 1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Move"));
}

// Idle -> Jump on the trigger "Jump", Jump -> Idle when Jump has run once.
std::shared_ptr<AnimatorController> JumpMachine() {
    // Shared by the trigger test and the unknown-parameter test. Neither transition sets a blend
    // duration, so each switches state within the Update that takes it.
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Jump", AnimatorControllerParameterType::Trigger);
    auto& l = c->AddLayer("Base Layer");
    // A trigger is tested with the same mode as a bool. The threshold is left out, since this mode
    // looks at whether the parameter is set and not at a number.
    l.AddState("Idle", Hold("Idle", 0.0f)).AddTransition("Jump").AddCondition(AnimatorConditionMode::If, "Jump");
    auto& back = l.AddState("Jump", Ramp("Jump", 0.5f)).AddTransition("Idle");
    // The way back has no condition, so the exit time alone decides. It is in normalised time: 1.0
    // means the end of the 0.5 s clip.
    back.hasExitTime = true;
    back.exitTime = 1.0f;
    return c;
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionThatUsesIt) {
    Animator* a = Make(JumpMachine());
    a->SetTrigger("Jump");
    // Setting a trigger is a flag and not a counter, so the second call adds no second jump.
    a->SetTrigger("Jump");  // set twice before a frame: still one jump
    EXPECT_TRUE(a->GetBool("Jump"));
    a->Update(0.05f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Jump"));
    // Taking the transition clears the trigger, so a return to Idle does not start another jump.
    EXPECT_FALSE(a->GetBool("Jump"));
    // One second is more than the 0.5 s clip needs to reach its exit time. The second loop of
    // steps then stays in Idle, which would fail if the doubled trigger had been queued.
    for (int i = 0; i < 10; ++i) a->Update(0.1f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    for (int i = 0; i < 10; ++i) a->Update(0.1f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    a->SetTrigger("Jump");
    // Resetting before the next Update withdraws the request, because triggers are looked at while
    // updating and not when they are set.
    a->ResetTrigger("Jump");
    a->Update(0.1f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, CrossFadeBlendsThenFinishesInTheTarget) {
    // Hold takes a name, the x it keeps and a length. The lengths matter here: CrossFade measures
    // its duration in lengths of the source state, and the target's normalised time depends on its
    // own length.
    auto c = Single(Hold("A", 0.0f, 1.0f));
    c->layers[0].AddState("B", Hold("B", 10.0f, 2.0f));
    Animator* a = Make(c);
    a->Update(0.0f);
    a->CrossFade("B", 0.5f);  // half of A's 1 s
    // Half of the 0.5 s blend has run, so x is half-way between 0 and 10. Until the blend ends,
    // the source is still the current state and the target is reported as the next one.
    a->Update(0.25f);
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
    EXPECT_TRUE(a->GetNextAnimatorStateInfo(0).IsName("B"));
    EXPECT_NEAR(X(), 5.0f, 1e-4f);
    a->Update(0.25f);
    EXPECT_FALSE(a->IsInTransition(0));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("B"));
    // The target's clock starts with the blend and not after it: 0.5 s of its 2 s length gives
    // 0.25.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-5f);  // B ran during the blend
    EXPECT_NEAR(X(), 10.0f, 1e-4f);

    a->CrossFade("B", 0.3f);  // already there: nothing happens
    EXPECT_FALSE(a->IsInTransition(0));
}

TEST_F(AnimatorTest, ACrossFadeInterruptingAnotherBlendsOnWithoutAJump) {
    auto c = Single(Hold("A", 0.0f));
    c->layers[0].AddState("B", Hold("B", 10.0f));
    c->layers[0].AddState("C", Hold("C", -10.0f));
    Animator* a = Make(c);
    a->Update(0.0f);
    // This variant takes its duration in seconds, so the source's length does not matter.
    a->CrossFadeInFixedTime("B", 1.0f);
    a->Update(0.5f);
    ASSERT_NEAR(X(), 5.0f, 1e-4f);
    // The second fade starts while A and B are blended at x = 5. That pose becomes the new
    // starting point; starting from B's 10 or A's 0 instead would show as a jump in the next
    // check.
    a->CrossFadeInFixedTime("C", 1.0f);
    a->Update(0.0f);
    EXPECT_NEAR(X(), 5.0f, 1e-4f);  // starts from the pose it showed
    a->Update(0.5f);
    // Half of the second fade takes x from 5 towards -10: 5 + 0.5 * (-15) = -2.5. After the other
    // half it stands at C's value.
    EXPECT_NEAR(X(), -2.5f, 1e-4f);
    a->Update(0.5f);
    EXPECT_NEAR(X(), -10.0f, 1e-4f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("C"));
}

TEST_F(AnimatorTest, ATransitionWithExitTimeWaitsForIt) {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Go", AnimatorControllerParameterType::Bool);
    auto& l = c->AddLayer("Base Layer");
    // With an exit time and no condition, the transition is due as soon as the state's normalised
    // time passes 0.75: at 0.5 it waits and at 0.8 it has left.
    auto& once = l.AddState("Once", Ramp("Once", 1.0f)).AddTransition("Next");
    once.hasExitTime = true;
    once.exitTime = 0.75f;
    // This transition needs both its exit time and its condition. In a looping state an exit time
    // below 1 comes round in each pass, at 0.5, 1.5 and so on.
    auto& loop = l.AddState("Loop", Ramp("Loop", 1.0f, true)).AddTransition("Next");
    loop.hasExitTime = true;
    loop.exitTime = 0.5f;
    loop.AddCondition(AnimatorConditionMode::If, "Go");
    l.AddState("Next", Hold("Next", 7.0f));
    Animator* a = Make(c);

    a->Update(0.5f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Once"));
    a->Update(0.3f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Next"));

    // A looping source leaves at the exit time of the pass after the condition came true.
    a->Play("Loop", 0, 0.0f);
    // The first exit point at 0.5 goes by while the condition is still false. Setting the bool at
    // 0.7 must therefore not release the state at once.
    a->Update(0.7f);
    a->SetBool("Go", true);
    a->Update(0.2f);  // 0.9: past this pass's exit time
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Loop"));
    a->Update(0.5f);  // 1.4
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Loop"));
    a->Update(0.2f);  // 1.6: passed 1.5
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Next"));
}

TEST_F(AnimatorTest, TheDefaultStateIsEnteredWhenTheAnimatorIsEnabled) {
    auto c = std::make_shared<AnimatorController>();
    // AddParameter returns the parameter, so its default can be set in place. Re-entering the
    // controller puts parameters back to these defaults.
    c->AddParameter("Win", AnimatorControllerParameterType::Bool).defaultBool = false;
    auto& l = c->AddLayer("Base Layer");
    l.AddState("Run", Ramp("Run", 1.0f));
    l.AddState("Idle", Hold("Idle", 3.0f));
    // A named default wins over the order of adding; without it Run would be the starting state.
    l.defaultState = "Idle";
    Animator* a = Make(c);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    a->Play("Run");
    a->SetBool("Win", true);
    a->Update(0.5f);

    // Turning the object off and on starts the controller afresh: the default state at time 0,
    // with the bool back to false.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    EXPECT_FALSE(a->GetBool("Win"));

    // With this flag set, state survives being disabled. The component is switched here and not
    // the whole object, so both ways of disabling are used in this test.
    a->keepAnimatorStateOnDisable = true;
    a->Play("Run");
    a->Update(0.5f);
    a->SetEnabled(false);
    a->SetEnabled(true);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Run"));
}

TEST_F(AnimatorTest, BoolIntAndFloatConditionsDecideTheTransition) {
    struct Case {
        AnimatorControllerParameterType type;
        AnimatorConditionMode mode;
        float threshold;
        float value;  // written with the parameter's own setter
        bool taken;
    };
    using T = AnimatorControllerParameterType;
    using M = AnimatorConditionMode;
    // Each mode has a passing and a failing value. Greater and Less are strict, so a value equal
    // to the threshold does not pass, for ints and floats alike.
    const std::vector<Case> cases = {
        {T::Bool, M::If, 0, 1, true},        {T::Bool, M::If, 0, 0, false},
        {T::Bool, M::IfNot, 0, 0, true},     {T::Bool, M::IfNot, 0, 1, false},
        {T::Int, M::Equals, 2, 2, true},     {T::Int, M::Equals, 2, 3, false},
        {T::Int, M::NotEqual, 2, 3, true},   {T::Int, M::NotEqual, 2, 2, false},
        {T::Int, M::Greater, 2, 3, true},    {T::Int, M::Greater, 2, 2, false},
        {T::Int, M::Less, 2, 1, true},       {T::Int, M::Less, 2, 2, false},
        {T::Float, M::Greater, 0.5f, 0.6f, true}, {T::Float, M::Greater, 0.5f, 0.5f, false},
        {T::Float, M::Less, 0.5f, 0.4f, true},    {T::Float, M::Less, 0.5f, 0.5f, false},
    };
    int n = 0;
    for (const Case& k : cases) {
        auto c = std::make_shared<AnimatorController>();
        c->AddParameter("P", k.type);
        auto& l = c->AddLayer("Base Layer");
        l.AddState("From", Hold("From", 0.0f)).AddTransition("To").AddCondition(k.mode, "P", k.threshold);
        l.AddState("To", Hold("To", 1.0f));
        // The counter is raised while naming the object, so the failure message below uses n - 1
        // for the case just run.
        GameObject* obj = GameObject::Create("Case" + std::to_string(n++));
        Animator* a = obj->AddComponent<Animator>();
        a->SetController(c);
        // The setter has to match the parameter's type, since a mismatched call only warns and
        // leaves the value unchanged. The comparison with zero turns the table's float into a
        // bool.
        if (k.type == T::Bool) a->SetBool("P", k.value != 0);
        if (k.type == T::Int) a->SetInteger("P", static_cast<int>(k.value));
        if (k.type == T::Float) a->SetFloat("P", k.value);
        // One step is enough: a transition without a duration and without an exit time is taken in
        // the first Update that finds its condition true.
        a->Update(0.1f);
        EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).IsName("To"), k.taken) << "case " << n - 1;
    }
}

TEST_F(AnimatorTest, AnyStateTransitionsLeaveEveryStateButNotTheirOwnTarget) {
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Lose", AnimatorControllerParameterType::Bool);
    auto& l = c->AddLayer("Base Layer");
    l.AddState("Idle", Hold("Idle", 0.0f));
    l.AddState("Lose", Ramp("Lose", 1.0f));
    // An any-state transition belongs to the layer and not to one state, so its condition can hold
    // while its own target is running. It must then be passed over.
    l.AddAnyStateTransition("Lose").AddCondition(AnimatorConditionMode::If, "Lose");
    Animator* a = Make(c);
    a->SetBool("Lose", true);
    a->Update(0.1f);
    ASSERT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Lose"));
    // The step that entered Lose adds nothing to its time, so five further steps of 0.1 s give
    // 0.5. A restart in each frame would keep the value near 0.
    for (int i = 0; i < 5; ++i) a->Update(0.1f);
    // The bool stays true, yet the state is not restarted every frame.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, AHigherLayerOverridesByItsWeight) {
    auto c = Single(Hold("Base", 0.0f));
    c->AddLayer("Top").AddState("Up", Hold("Up", 10.0f));
    // The default weight applies from the start. At 0.5 the upper layer's 10 is mixed with the
    // base layer's 0 to give 5.
    c->layers[1].defaultWeight = 0.5f;
    Animator* a = Make(c);
    a->Update(0.1f);
    EXPECT_NEAR(X(), 5.0f, 1e-4f);
    // Layer indexes follow the order of adding, so the index looked up by name is the 1 used
    // directly below. Full weight hides the base layer, zero weight leaves its value alone.
    a->SetLayerWeight(a->GetLayerIndex("Top"), 1.0f);
    a->Update(0.1f);
    EXPECT_NEAR(X(), 10.0f, 1e-4f);
    a->SetLayerWeight(1, 0.0f);
    a->Update(0.1f);
    EXPECT_NEAR(X(), 0.0f, 1e-4f);
}

TEST_F(AnimatorTest, UnknownParametersWarnOnceAndChangeNothing) {
    Animator* a = Make(JumpMachine());
    LogCapture log;
    // A misspelt trigger in game code would be set again and again; the second call checks that
    // the same name is reported just once.
    a->SetTrigger("Jmp");
    a->SetTrigger("Jmp");
    a->SetInteger("Jump", 3);  // a trigger, not an int
    EXPECT_EQ(log.Warnings("parameter 'Jmp' does not exist"), 1);
    EXPECT_EQ(log.Warnings("parameter 'Jump' has another type"), 1);
    // The wrong-type call used the real trigger's name, so staying in Idle proves that it did not
    // set the trigger.
    a->Update(0.1f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

// A transition panel's clip: on its end it calls back, and the handler plays the next state at once.
class Transition : public Behaviour {
public:
    Animator* animator = nullptr;
    int done = 0;
    void Awake() override {
        // The pointer is read when the message arrives and not when the handler is registered. It
        // may therefore be assigned after the component is added, but it must be set before the
        // first event.
        RegisterMessage("OnTransitionDone", [this] {
            ++done;
            // This runs inside the Animator's own Update, since the event is sent while it steps.
            // The Animator must cope with its current state changing under it.
            animator->Play("Hide", 0, 0.0f);
        });
    }
};

TEST_F(AnimatorTest, AnEventHandlerMayPlayAnotherStateOfTheSameAnimator) {
    auto show = Ramp("Show", 0.2f);
    // The event sits exactly at the end of the 0.2 s clip.
    show->AddEvent(0.2f, "OnTransitionDone");
    auto c = Single(Hold("Idle", 0.0f));
    c->layers[0].AddState("Show", show);
    c->layers[0].AddState("Hide", Hold("Hide", -1.0f));
    Animator* a = Make(c);
    go->AddComponent<Transition>()->animator = a;
    a->Play("Show", 0, 0.0f);
    // Half a second of small steps goes well past the event. Once the handler has switched to
    // Hide, the old clip must neither fire again nor write its pose over the new one.
    for (int i = 0; i < 10; ++i) a->Update(0.05f);
    EXPECT_EQ(go->GetComponent<Transition>()->done, 1);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Hide"));
    EXPECT_FLOAT_EQ(X(), -1.0f);
}

TEST_F(AnimatorTest, TheSystemRunsEnabledAnimatorsOnTheirClock) {
    Runtime runtime(world);
    AnimationSystem system(world);
    runtime.AddSystem(&system);
    struct Rig {
        GameObject* obj;
        Animator* animator;
    };
    // All rigs share a 10 s ramp, long enough not to end during the test, so x tells how many
    // seconds each Animator has been given.
    auto make = [&](const char* name, AnimatorUpdateMode mode) {
        GameObject* obj = GameObject::Create(name);
        Animator* a = obj->AddComponent<Animator>();
        a->SetController(Single(Ramp("Move", 10.0f)));
        a->updateMode = mode;
        return Rig{obj, a};
    };
    Rig game = make("Game", AnimatorUpdateMode::Normal);
    Rig ui = make("Ui", AnimatorUpdateMode::UnscaledTime);
    Rig off = make("Off", AnimatorUpdateMode::Normal);
    Rig hidden = make("Hidden", AnimatorUpdateMode::Normal);
    // Two ways of being left out are covered: a disabled component on an active object, and an
    // enabled component on an inactive object.
    off.animator->SetEnabled(false);
    hidden.obj->SetActive(false);

    // Thirty frames of 1/60 s are half a second of real time. With the time scale at 0 the Normal
    // rig gets none of it, while the UnscaledTime rig moves to 0.5.
    Time::timeScale = 0.0f;
    for (int i = 0; i < 30; ++i) runtime.Frame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(game.obj->transform()->localPosition().x, 0.0f);
    EXPECT_NEAR(ui.obj->transform()->localPosition().x, 0.5f, 1e-4f);

    // The Normal rig now advances by the 0.5 s of these frames alone; the frozen half second is
    // not made up.
    Time::timeScale = 1.0f;
    for (int i = 0; i < 30; ++i) runtime.Frame(1.0f / 60.0f);
    EXPECT_NEAR(game.obj->transform()->localPosition().x, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(off.obj->transform()->localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(hidden.obj->transform()->localPosition().x, 0.0f);
    // The disabled Animator still answers queries about its state, which has simply not advanced.
    EXPECT_FLOAT_EQ(off.animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

TEST_F(AnimatorTest, ControllersLoadFromDesignerData) {
    // Each clip holds a constant position, x = 0 for Idle and x = 4 for Burning, so x measures the
    // blend directly. The transition needs both conditions, and its duration is in seconds because
    // it is marked as fixed.
    const auto json = nlohmann::json::parse(R"({
      "name": "Net",
      "parameters": [ { "name": "Burn", "type": "trigger" }, { "name": "Level", "type": "int", "default": 2 } ],
      "layers": [ { "name": "Base", "defaultState": "Idle",
        "states": [
          { "name": "Idle", "clip": { "curves": [ { "property": "localPosition",
               "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [0, 0, 0] } ] } ] },
            "transitions": [ { "to": "Burning", "duration": 0.5, "fixedDuration": true,
                               "conditions": [ { "param": "Burn", "mode": "trigger" },
                                               { "param": "Level", "mode": "greater", "value": 1 } ] } ] },
          { "name": "Burning", "clip": { "loop": true, "curves": [ { "property": "localPosition",
               "keys": [ { "time": 0, "value": [4, 0, 0] }, { "time": 1, "value": [4, 0, 0] } ] } ] } }
        ] } ] })");
    // The JSON is passed separately; the path given here is what error messages begin with.
    DataReader reader("data/Net.json");
    auto c = std::make_shared<AnimatorController>(AnimatorController::FromJson(json, reader));
    ASSERT_TRUE(reader.ok()) << reader.errors()[0];
    ASSERT_TRUE(c->compiled());
    Animator* a = go->AddComponent<Animator>();
    a->SetController(std::shared_ptr<const AnimatorController>(c));
    // The default of 2 already satisfies the "greater than 1" condition, so only the trigger is
    // left to set.
    EXPECT_EQ(a->GetInteger("Level"), 2);
    a->SetTrigger("Burn");
    // This step starts the transition, and its time does not count towards the blend: x is still
    // 0. The next 0.25 s is half of the blend, giving 2, and the one after finishes it at 4.
    a->Update(0.25f);
    EXPECT_TRUE(a->IsInTransition(0));
    EXPECT_NEAR(X(), 0.0f, 1e-5f);
    a->Update(0.25f);
    EXPECT_NEAR(X(), 2.0f, 1e-4f);
    a->Update(0.25f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Burning"));
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).loop);
    EXPECT_NEAR(X(), 4.0f, 1e-4f);
}

TEST_F(AnimatorTest, ControllersAndClipsLoadAsResources) {
    TempDir dir("anim");
    std::filesystem::create_directories(dir / "Animations/Board");
    // The controller below refers to this clip by its resource path, relative to the root and
    // without the file extension.
    zintaro::test::WriteFileBytes(dir / "Animations/Board/AUpDown.json", R"({ "wrap": "loop", "curves": [
        { "property": "localPosition", "interpolation": "smooth",
          "keys": [ { "time": 0, "value": [0, 0, 0] }, { "time": 1, "value": [0, 2, 0] }, { "time": 2, "value": [0, 0, 0] } ] } ] })");
    zintaro::test::WriteFileBytes(dir / "Animations/Board.json", R"({ "name": "Board",
        "layers": [ { "states": [ { "name": "AUpDown", "clip": "Animations/Board/AUpDown" } ] } ] })");
    // A scale value must be three numbers; the single number here makes the nested clip invalid
    // and with it the whole controller.
    zintaro::test::WriteFileBytes(dir / "Animations/Broken.json", R"({ "layers": [ { "states": [ { "name": "A",
        "clip": { "curves": [ { "property": "localScale", "keys": [ { "time": 0, "value": 1 } ] } ] } } ] } ] })");
    // The root and the cache are shared by the whole process. The old root is kept to be restored,
    // and the cache is emptied so that lookups go to the new folder.
    const std::string oldRoot = Resources::Root();
    Resources::SetRoot(dir.path().string());
    Resources::ClearCache();
    auto controller = Resources::Load<AnimatorController>("Animations/Board");
    LogCapture log;
    auto broken = Resources::Load<AnimatorController>("Animations/Broken");
    // Restored before the first assertion, because a failing ASSERT leaves the function at once
    // and later tests would be left with the temporary folder as their root.
    Resources::SetRoot(oldRoot);
    Resources::ClearCache();

    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(broken, nullptr);
    EXPECT_EQ(log.Errors("Animations/Broken.json: layers[0].states[0].clip.curves[0].keys[0].value: expected [x, y, z]"), 1);
    Animator* a = go->AddComponent<Animator>();
    a->SetController(controller);
    a->Update(1.0f);
    EXPECT_NEAR(go->transform()->localPosition().y, 2.0f, 1e-5f);
    // The total is 2.5 s, which is 0.5 s into the second pass of the 2 s loop. Smooth easing is
    // symmetric, so half-way between the keys it still gives half of 2.
    a->Update(1.5f);
    EXPECT_NEAR(go->transform()->localPosition().y, 1.0f, 1e-5f);  // half-way up again in the second loop
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).loop);
}

TEST_F(AnimatorTest, FaultyControllerDataNamesTheFileAndTheField) {
    struct Case {
        const char* json;
        const char* field;
    };
    // Each field text is the exact path into the JSON, with array indexes, followed by the reason.
    // The faults range from wrong shapes to names that point nowhere, and a mode that does not
    // suit the parameter's type.
    const std::vector<Case> cases = {
        {R"({ "layers": [] })", "layers: expected at least 1 entries"},
        {R"({ "layers": [ { "states": [ { "name": "A", "transitions": [ { "to": "B", "exitTime": 1 } ] } ] } ] })",
         "layers[0].states[0].transitions[0].to: no state named \"B\""},
        {R"({ "layers": [ { "states": [ { "name": "A", "transitions": [ { "to": "A",
               "conditions": [ { "param": "Go", "mode": "if" } ] } ] } ] } ] })",
         "layers[0].states[0].transitions[0].conditions[0].param: no parameter named \"Go\""},
        {R"({ "parameters": [ { "name": "Go", "type": "trigger" } ],
              "layers": [ { "states": [ { "name": "A" } ],
                            "anyState": [ { "to": "A", "conditions": [ { "param": "Go", "mode": "greater", "value": 1 } ] } ] } ] })",
         "layers[0].anyState[0].conditions[0].mode: does not fit the trigger parameter \"Go\""},
        {R"({ "layers": [ { "states": [ { "name": "A", "transitions": [ { "to": "A" } ] } ] } ] })",
         "layers[0].states[0].transitions[0]: a transition needs a condition or an exit time"},
        {R"({ "layers": [ { "defaultState": "Z", "states": [ { "name": "A" } ] } ] })",
         "layers[0].defaultState: no state named \"Z\""},
        {R"({ "layers": [ { "states": [ { "name": "A", "clip": "Animations/DoesNotExist" } ] } ] })",
         "layers[0].states[0].clip: no usable clip at the resource path \"Animations/DoesNotExist\""},
        {R"({ "parameters": [ { "name": "P", "type": "string" } ], "layers": [ { "states": [ { "name": "A" } ] } ] })",
         "parameters[0].type: expected \"bool\", \"int\", \"float\" or \"trigger\""},
        {R"({ "layers": [ { "states": [ { "name": "A", "clip": { "curves": [ { "property": "localScale",
               "keys": [ { "time": 0, "value": [1, 1] } ] } ] } } ] } ] })",
         "layers[0].states[0].clip.curves[0].keys[0].value: expected [x, y, z]"},
    };
    for (const Case& k : cases) {
        LogCapture log;  // a missing clip file logs its own error
        DataReader reader("data/Bad.json");
        AnimatorController::FromJson(nlohmann::json::parse(k.json), reader);
        ASSERT_FALSE(reader.ok()) << k.field;
        // The wanted message may stand anywhere in the list, so extra errors from the same data do
        // not fail the case. The file name is part of the search text.
        bool found = false;
        for (const auto& e : reader.errors())
            found = found || e.find(std::string("data/Bad.json: ") + k.field) != std::string::npos;
        EXPECT_TRUE(found) << "wanted: " << k.field << "\ngot: " << reader.errors()[0];
    }
}

TEST_F(AnimatorTest, AControllerWithFaultsIsRefused) {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Broken";
    // The exit time is set so that the transition has a reason to run; the missing target is then
    // the fault under test.
    c->AddLayer("Base Layer").AddState("A").AddTransition("Missing").hasExitTime = true;
    LogCapture log;
    Animator* a = Make(c);
    // SetController checks the controller and keeps none when it has faults. The log names the
    // controller, since there is no file to name for one built in code.
    EXPECT_EQ(a->controller(), nullptr);
    EXPECT_EQ(log.Errors("controller \"Broken\": layers[0].states[0].transitions[0].to"), 1);
    a->Update(0.1f);  // nothing to run, nothing breaks
    EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).IsName("A"));
}

}  // namespace
