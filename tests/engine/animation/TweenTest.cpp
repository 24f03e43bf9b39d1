/*
 * These tests check the easing functions, single tweens and sequences, mostly by stepping a
 * TweenManager directly and comparing values after exact amounts of time. The static Tween and
 * Sequence factories are not given a manager, yet the fixture's manager steps what they make, so
 * it has to exist before they are called. The returned handles can pause, complete or kill a
 * tween, but a tween runs on even when its handle is dropped. The last fixture runs the manager as
 * a system of a Runtime, where destroyed objects and the time scale come into play.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/Tween.h"
#include "engine/animation/TweenManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "support/Recorder.h"

using namespace engine;
using zintaro::test::Recorder;

namespace {

TEST(EaseTest, EveryEaseRunsFromZeroToOne) {
    // The cast relies on the Ease values being numbered without gaps from 0 to kEaseCount - 1. A
    // new ease is then covered with no change here, including its name, which must survive the
    // trip through Name and Parse.
    for (int i = 0; i < kEaseCount; ++i) {
        const Ease e = static_cast<Ease>(i);
        EXPECT_NEAR(Easing::Evaluate(e, 0.0f), 0.0f, 1e-6f) << Easing::Name(e);
        EXPECT_NEAR(Easing::Evaluate(e, 1.0f), 1.0f, 1e-6f) << Easing::Name(e);
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(Easing::Parse(Easing::Name(e), parsed)) << Easing::Name(e);
        EXPECT_EQ(parsed, e);
    }
    Ease unused;
    EXPECT_FALSE(Easing::Parse("OutWobble", unused));
}

TEST(EaseTest, EasesHaveTheirShapeBetweenTheEnds) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Values come from the formulas: InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625, and at 0.75 it
    // mirrors that to 0.9375. InQuint and InExpo agree at 0.5, both being 2^-5. InBounce at 0.5 is
    // 1 minus OutBounce's 0.765625.
    const std::vector<Case> cases = {
        {Ease::Linear, 0.3f, 0.3f},           {Ease::InSine, 0.5f, 1.0f - std::cos(Mathf::PI / 4)},
        {Ease::OutSine, 0.5f, std::sin(Mathf::PI / 4)}, {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},          {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InCubic, 0.5f, 0.125f},        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},   {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InQuint, 0.5f, 0.03125f},      {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InExpo, 0.5f, 0.03125f},       {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::OutBounce, 0.5f, 0.765625f},   {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBack, 0.5f, 1.0876975f},    {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InOutExpo, 0.5f, 0.5f},        {Ease::InBounce, 0.5f, 0.234375f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-5f) << Easing::Name(c.ease) << " at " << c.t;
    // OutBack overshoots before it settles.
    EXPECT_GT(Easing::Evaluate(Ease::OutBack, 0.7f), 1.0f);
}

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    // Both time arguments of Update get the same step, so this fixture cannot tell scaled from
    // real time; TweenFrameTest does that through Runtime.
    void Step(float dt, int times = 1) {
        for (int i = 0; i < times; ++i) tweens.Update(dt, dt);
    }
    Recorder rec;
    World world;
    TweenManager tweens;
    GameObject* go = GameObject::Create("Label");
};

TEST_F(TweenTest, AScaleTweenEasesToItsEndAndCompletesOnce) {
    go->transform()->SetLocalScale(Vector3(1.0f));
    int updates = 0;
    // The chained setters return the tween, so the finished handle can be stored at the end of the
    // chain.
    Tween t = Tween::Scale(go->transform(), Vector3(2.0f), 0.5f)
                  .SetEase(Ease::Linear)
                  .OnUpdate([&] { ++updates; })
                  .OnComplete([&] { rec.Add("done"); });
    EXPECT_TRUE(t.IsPlaying());
    // A quarter of the 0.5 s has passed, and a linear ease from 1 to 2 gives 1.25.
    Step(0.125f);
    EXPECT_NEAR(go->transform()->localScale().x, 1.25f, 1e-5f);
    // Three of these five steps reach the end and the other two find nothing to do. That is why
    // four updates are counted in all, and one completion.
    Step(0.125f, 5);
    EXPECT_FLOAT_EQ(go->transform()->localScale().y, 2.0f);
    EXPECT_EQ(rec.Count("done"), 1);
    EXPECT_EQ(updates, 4);  // the last step reached the end
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_TRUE(t.IsComplete());
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTest, TheStartValueIsReadWhenTheDelayEnds) {
    float fill = 0.0f;
    // The getter and setter let a tween drive any value. Its start is read through the getter when
    // the delay is over, not when the tween is created.
    Tween::To([&] { return fill; }, [&](float v) { fill = v; }, 1.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
    Step(0.25f);
    fill = 0.5f;  // changed during the delay: the tween starts from here
    Step(0.25f);
    EXPECT_FLOAT_EQ(fill, 0.5f);
    // Half of the duration from the changed start: 0.5 + 0.5 * (1 - 0.5) = 0.75. Had the start
    // been read at creation, the value here would be 0.5.
    Step(0.25f);
    EXPECT_NEAR(fill, 0.75f, 1e-5f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(fill, 1.0f);
}

TEST_F(TweenTest, LoopsRestartOrRunBackAndForth) {
    struct Case {
        LoopType type;
        int loops;
        float at;
        float expected;
    };
    // Each loop lasts 1 s and goes from 0 to 10. At 1.25 s a restarting tween is at 2.5, while one
    // on its way back is at 10 - 2.5 = 7.5. The last two cases run past the end and must rest on
    // the final value.
    const std::vector<Case> cases = {
        {LoopType::Restart, 3, 1.25f, 2.5f},  // second loop, a quarter in
        {LoopType::Yoyo, 2, 1.25f, 7.5f},     // on the way back
        {LoopType::Yoyo, 2, 3.0f, 0.0f},      // ends where it began
        {LoopType::Restart, 3, 5.0f, 10.0f},
    };
    for (const Case& c : cases) {
        // The tween writes values from 0 to 10, so a leftover -1 would mean that the setter was
        // not called.
        float v = -1.0f;
        int completions = 0;
        Tween t = Tween::Float(0.0f, 10.0f, 1.0f, [&](float x) { v = x; })
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnComplete([&] { ++completions; });
        Step(c.at / 5.0f, 5);
        EXPECT_NEAR(v, c.expected, 1e-4f) << static_cast<int>(c.type) << " at " << c.at;
        // With loops of 1 s, the loop count is also the total time in seconds.
        EXPECT_EQ(completions, c.at >= c.loops ? 1 : 0);
        // Two cases stop in mid-run. Their setters refer to locals of this iteration, so the tween
        // must be gone before the next one steps the manager.
        t.Kill();
    }
}

TEST_F(TweenTest, RotationsTakeTheShortestWay) {
    // From 350 to 10 degrees is 20 degrees forward through 0, or 340 backward. Half-way must be 0;
    // plain interpolation of the numbers would give 180.
    go->transform()->SetLocalEulerAngles(Vector3(0, 0, 350));
    Tween::LocalRotate(go->transform(), Vector3(0, 0, 10), 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    // The angle between rotations is compared because the same rotation can be written as 0 or 360
    // degrees.
    EXPECT_LT(Quat::Angle(go->transform()->localRotation(), Quat::Identity()), 0.01f);
    Step(0.5f);
    EXPECT_LT(Quat::Angle(go->transform()->localRotation(), Quat::Euler(0, 0, 10)), 0.01f);
}

TEST_F(TweenTest, MovesRunInLocalOrWorldSpace) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition(Vector3(10, 0, 0));
    go->transform()->SetParent(parent->transform(), false);
    // The target is in world space: 12 under a parent at 10 leaves a local x of 2.
    Tween::Move(go->transform(), Vector3(12, 0, 0), 1.0f).SetEase(Ease::Linear);
    Step(1.0f);
    EXPECT_NEAR(go->transform()->localPosition().x, 2.0f, 1e-5f);
    // The local target also takes x from 2 back to 0, so in world space the object ends at the
    // parent's x of 10.
    Tween::LocalMove(go->transform(), Vector3(0, 3, 0), 1.0f).SetEase(Ease::Linear);
    Step(1.0f);
    EXPECT_NEAR(go->transform()->position().y, 3.0f, 1e-5f);
    EXPECT_NEAR(go->transform()->position().x, 10.0f, 1e-5f);
}

// Anything with a fill amount, as an image has.
class Bar : public Behaviour {
public:
    // Here the amount is reached through a getter and a setter, while the next class has a plain
    // field of the same name. FillAmount has to accept both forms.
    float fillAmount() const { return fill_; }
    void SetFillAmount(float v) { fill_ = v; }

private:
    float fill_ = 0.2f;
};

// An image-like component with a public fill field.
class Fill : public Behaviour {
public:
    float fillAmount = 1.0f;
};

TEST_F(TweenTest, AFillAmountTweenRunsOnAnythingWithAFill) {
    Bar* bar = go->AddComponent<Bar>();
    Fill* fill = go->AddComponent<Fill>();
    Tween::FillAmount(bar, 1.0f, 0.25f).SetEase(Ease::Linear);
    Tween::FillAmount(fill, 0.0f, 0.25f).SetEase(Ease::Linear);
    Step(0.125f);
    // Half-way from the starting 0.2 to 1 is 0.6. The other component goes from 1 down to 0 and is
    // at 0.5.
    EXPECT_NEAR(bar->fillAmount(), 0.6f, 1e-5f);
    EXPECT_NEAR(fill->fillAmount, 0.5f, 1e-5f);
    Step(0.125f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);
}

TEST_F(TweenTest, ASequenceRunsItsItemsInTimelineOrder) {
    // Makes a callback that records the given text. The pointer is copied into it, which works
    // because the texts are literals that outlive the sequence.
    auto note = [this](const char* what) { return [this, what] { rec.Add(what); }; };
    float a = 0, b = 0, c = 0;
    Sequence s = Sequence::Create();
    // Append starts at the current end and Join starts together with the item before. A thus runs
    // from 0 to 0.2, B from 0 to 0.1 and C from 0.2 to 0.4. The interval ends at 0.5, where the
    // second call sits, and the inserted call at 0.05 does not lengthen the whole.
    s.Append(Tween::Float(0, 1, 0.2f, [&](float v) { a = v; }).SetEase(Ease::Linear).OnComplete(note("A")))
        .Join(Tween::Float(0, 1, 0.1f, [&](float v) { b = v; }).SetEase(Ease::Linear).OnComplete(note("B")))
        .AppendCallback(note("call 1"))
        .Append(Tween::Float(0, 1, 0.2f, [&](float v) { c = v; }).SetEase(Ease::Linear).OnComplete(note("C")))
        .AppendInterval(0.1f)
        .AppendCallback(note("call 2"))
        .InsertCallback(0.05f, note("inserted"))
        .OnComplete(note("sequence"));
    EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
    Step(0.05f);
    EXPECT_NEAR(a, 0.25f, 1e-5f);
    EXPECT_NEAR(b, 0.5f, 1e-5f);
    EXPECT_EQ(c, 0.0f);  // not reached yet
    // At 0.3 s C has run 0.1 s of its 0.2 s.
    Step(0.05f, 5);
    EXPECT_NEAR(c, 0.5f, 1e-4f);
    Step(0.05f, 10);
    // Order follows time and not the order of adding, so the joined B finishes before A. At equal
    // times the earlier item comes first: A's completion precedes the call appended after it, and
    // the sequence's own completion is last.
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"inserted", "B", "A", "call 1", "C", "call 2", "sequence"}));
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(TweenTest, NestedTweensReadTheirStartWhenTheSequenceReachesThem) {
    // Scale up, then back: the second tween starts from where the first ended.
    go->transform()->SetLocalScale(Vector3(1.0f));
    Sequence s = Sequence::Create();
    s.Append(Tween::Scale(go->transform(), 2.0f, 0.2f).SetEase(Ease::InExpo))
        .Append(Tween::Scale(go->transform(), 1.0f, 0.2f).SetEase(Ease::Linear))
        .AppendInterval(0.2f);
    Step(0.1f, 2);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 2.0f);
    // Half-way from 2 back to 1. Had the second tween read its start while the sequence was being
    // built, it would run from 1 to 1 and show 1 here.
    Step(0.1f);
    EXPECT_NEAR(go->transform()->localScale().x, 1.5f, 1e-5f);
    Step(0.1f);
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f);
    EXPECT_TRUE(s.IsPlaying());  // the interval
    Step(0.25f);
    EXPECT_FALSE(s.IsPlaying());
}

TEST_F(TweenTest, ALoopingSequenceStartsItsTweensOver) {
    float v = 0;
    int calls = 0;
    Sequence s = Sequence::Create();
    s.Append(Tween::Float(0, 1, 1.0f, [&](float x) { v = x; }).SetEase(Ease::Linear))
        .AppendCallback([&] { ++calls; })
        .SetLoops(3);
    Step(0.5f, 3);  // 1.5 s: half-way through the second loop
    EXPECT_NEAR(v, 0.5f, 1e-5f);
    EXPECT_EQ(calls, 1);
    // One huge step finishes the second loop and the whole third. The callback of each loop must
    // still run, which takes the count from 1 to 3, and the value rests at the end of the last
    // loop.
    Step(10.0f);
    EXPECT_EQ(calls, 3);
    EXPECT_FLOAT_EQ(v, 1.0f);
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndRunsOnCompleteOnce) {
    float v = 0;
    Sequence s = Sequence::Create();
    s.Append(Tween::Float(0, 5, 1.0f, [&](float x) { v = x; }).OnComplete([&] { rec.Add("tween"); }))
        .AppendCallback([&] { rec.Add("callback"); })
        .OnComplete([&] { rec.Add("sequence"); });
    Step(0.1f);
    // Completing runs what is left in timeline order: the nested tween's completion, then the
    // callback, then the sequence's own. A second call on the finished sequence adds nothing.
    s.Complete();
    EXPECT_FLOAT_EQ(v, 5.0f);
    s.Complete();
    Step(0.1f, 3);
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"tween", "callback", "sequence"}));

    // Also before it ever ran, and for one that loops for ever.
    float w = 0;
    Tween t = Tween::Float(1, 3, 1.0f, [&](float x) { w = x; }).SetLoops(-1).OnComplete([&] { rec.Add("endless"); });
    // An endless tween has no final loop to jump to, so it takes the end value of a loop and stops
    // being active.
    t.Complete();
    EXPECT_FLOAT_EQ(w, 3.0f);
    EXPECT_EQ(rec.Count("endless"), 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, KillStopsWithoutCompleting) {
    float v = 0;
    Tween t = Tween::Float(0, 1, 1.0f, [&](float x) { v = x; }).SetEase(Ease::Linear).OnComplete([&] { rec.Add("done"); });
    Step(0.5f);
    // The value stays where the last step put it. The tween is then neither playing nor complete,
    // so IsComplete separates a finished tween from a stopped one.
    t.Kill();
    Step(1.0f);
    EXPECT_FLOAT_EQ(v, 0.5f);
    EXPECT_TRUE(rec.events().empty());
    EXPECT_FALSE(t.IsPlaying());
    EXPECT_FALSE(t.IsComplete());

    Tween k = Tween::Float(0, 1, 1.0f, [&](float x) { v = x; }).OnComplete([&] { rec.Add("done"); });
    k.Kill(true);  // kill with completion
    EXPECT_FLOAT_EQ(v, 1.0f);
    EXPECT_EQ(rec.Count("done"), 1);
}

TEST_F(TweenTest, PausedTweensWait) {
    float v = 0;
    Tween t = Tween::Float(0, 1, 1.0f, [&](float x) { v = x; }).SetEase(Ease::Linear);
    Step(0.25f);
    // A paused tween still belongs to the manager, so it is active but not playing. The 0.5 s that
    // passes meanwhile is not caught up on resuming.
    t.Pause();
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    Step(0.5f);
    EXPECT_NEAR(v, 0.25f, 1e-5f);
    t.Play();
    Step(0.25f);
    EXPECT_NEAR(v, 0.5f, 1e-5f);
}

TEST_F(TweenTest, CallbacksMayKillOrMakeTweensWhileTheManagerSteps) {
    float a = 0, b = 0, c = 0;
    // Declared empty before the first tween so that its callback can capture it by reference; the
    // real tween is assigned before any step runs the callback.
    Tween victim;
    Tween first = Tween::Float(0, 1, 0.1f, [&](float x) { a = x; }).OnComplete([&] {
        victim.Kill();
        Tween::Float(0, 1, 0.1f, [&](float x) { c = x; }).SetEase(Ease::Linear);
    });
    victim = Tween::Float(0, 1, 1.0f, [&](float x) { b = x; });  // steps after `first`
    // Tweens step in the order they were made. The first one ends in this step, and its callback
    // both removes a tween later in the list and adds a new one while the manager is going through
    // it.
    Step(0.1f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FALSE(victim.IsActive());
    EXPECT_EQ(b, 0.0f);  // killed before its turn in the same step
    EXPECT_EQ(c, 0.0f);  // made during the step: starts with the next one
    Step(0.05f);
    EXPECT_NEAR(c, 0.5f, 1e-5f);
}

TEST_F(TweenTest, KillAllOfATargetStopsItsTweensOnly) {
    GameObject* other = GameObject::Create("Other");
    Tween mine = Tween::Scale(go->transform(), 2.0f, 1.0f);
    Tween also = Tween::LocalMove(go->transform(), Vector3(1.0f), 1.0f);
    Tween theirs = Tween::Scale(other->transform(), 2.0f, 1.0f);
    // Tweens are matched by the transform they act on, whichever property they change. The result
    // is the number stopped.
    EXPECT_EQ(Tween::KillAll(go->transform()), 2);
    EXPECT_FALSE(mine.IsActive());
    EXPECT_FALSE(also.IsActive());
    EXPECT_TRUE(theirs.IsActive());
}

class TweenFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        // Runtime steps the manager once registered, so these tests do not call Update themselves.
        runtime.AddSystem(&tweens);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime.Frame(1.0f / 60.0f);
    }
    // The world comes first because the runtime's initialiser below refers to it.
    World world;
    Runtime runtime{world};
    TweenManager tweens;
};

TEST_F(TweenFrameTest, ATweenOnADestroyedObjectStopsSafely) {
    GameObject* go = GameObject::Create("Popup");
    int completions = 0, updates = 0;
    Tween t = Tween::Scale(go->transform(), 3.0f, 1.0f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completions; });
    Sequence s = Sequence::Create();
    // The appended callback has no object of its own, so the link ties the life of the whole
    // sequence to this object. Otherwise its callback could still run after the object is gone.
    s.Append(Tween::Scale(go->transform(), 2.0f, 0.5f)).AppendCallback([&] { ++completions; }).SetLink(go);
    Frames(10);
    const int before = updates;
    Destroy(go);
    Frames(60);  // the transform is gone; the sanitizer build checks nothing touches it
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(completions, 0);
    // One more update is allowed for, as the tween may step once more around the frame in which
    // the object goes.
    EXPECT_LE(updates, before + 1);
    t.Complete();  // on a dead tween: nothing
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenFrameTest, ARealTimeTweenIgnoresTheTimeScale) {
    float game = 0, real = 0;
    Tween::Float(0, 1, 0.5f, [&](float v) { game = v; }).SetEase(Ease::Linear);
    // SetUpdate(true) puts a tween on the unscaled clock.
    Tween::Float(0, 1, 0.5f, [&](float v) { real = v; }).SetEase(Ease::Linear).SetUpdate(true);
    Time::timeScale = 0.0f;
    // Fifteen frames are 0.25 s, half of the 0.5 s duration. The tween on game time gets nothing
    // while the scale is 0.
    Frames(15);
    EXPECT_EQ(game, 0.0f);
    EXPECT_NEAR(real, 0.5f, 1e-4f);
    Time::timeScale = 2.0f;
    // At double speed these frames give the game-time tween its full 0.5 s at once, while the
    // real-time one gets the 0.25 s it still needed.
    Frames(15);
    EXPECT_NEAR(game, 1.0f, 1e-4f);
    EXPECT_NEAR(real, 1.0f, 1e-4f);
}

}  // namespace
