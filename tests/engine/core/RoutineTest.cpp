/*
 * Starts coroutines on a behaviour and steps a Runtime to see when they resume, finish or are
 * stopped. The Host routines log a word around each kind of wait, so the recorder's list shows
 * which frame a routine moved on in. A routine belongs to the behaviour that started it, while the
 * world counts those still alive, and routineCount() shows whether finished and stopped ones are
 * gone. Waits on game time follow the scaled clock, and waits on real time go on when that clock
 * stands still.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "support/Recorder.h"

using namespace engine;
using zintaro::test::Recorder;

namespace {

class Host : public Behaviour {
public:
    Recorder* rec = nullptr;
    bool flag = false;

    Routine Frames() {
        rec->Add("a");
        co_await NextFrame();
        rec->Add("b");
        co_await NextFrame();
        rec->Add("c");
    }
    Routine GameSeconds(float s) {
        co_await WaitForSeconds(s);
        rec->Add("game");
    }
    Routine RealSeconds(float s) {
        co_await WaitForSecondsRealtime(s);
        rec->Add("real");
    }
    Routine UntilFlag() {
        // The condition reads the member through this, so the wait must not outlive the Host;
        // destroying its object stops its routines.
        co_await WaitUntil([this] { return flag; });
        rec->Add("flag");
    }
    Routine Child() {
        rec->Add("child-start");
        co_await NextFrame();
        rec->Add("child-end");
    }
    Routine Parent() {
        rec->Add("parent-start");
        // The child runs at once up to its own first wait, and the parent resumes when the child
        // has ended.
        co_await Child();
        rec->Add("parent-end");
    }
    Routine AtEndOfFrame() {
        co_await EndOfFrame();
        rec->Add("eof");
    }
    Routine StopsItself() {
        rec->Add("before");
        // Stops the very routine that is running. A coroutine can't be destroyed until it is
        // suspended, so the body goes on to the next co_await and is not resumed from there.
        StopAllCoroutines();
        co_await NextFrame();
        rec->Add("after");
    }
    // Has no end of its own, so it leaves the world's count only by being stopped.
    Routine Forever() {
        for (;;) {
            rec->Add("tick");
            co_await NextFrame();
        }
    }
    // Off by default, so that "late" does not turn up in the lists of the other tests.
    bool recordLate = false;
    void LateUpdate() override {
        if (recordLate) rec->Add("late");
    }
};

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        host = GameObject::Create("Host")->AddComponent<Host>();
        host->rec = &rec;
    }
    // The clock and its scale are static, so a value changed in a test would carry over to
    // whatever runs next.
    void TearDown() override { Time::Reset(); }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) runtime.Frame(dt);
    }
    Recorder rec;  // declared first: it outlives the objects that write to it
    World world;
    Runtime runtime{world};
    Host* host = nullptr;
};

TEST_F(RoutineTest, StartRunsToTheFirstWaitThenOneStepAFrame) {
    host->StartCoroutine(host->Frames());
    EXPECT_EQ(rec.events(), std::vector<std::string>{"a"});
    host->SetEnabled(false);  // a disabled behaviour keeps its routines
    Frames(1);
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"a", "b"}));
    Frames(1);
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"a", "b", "c"}));
    // A routine that has run to its end is dropped in that same frame.
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, GameSecondsFollowTheTimeScaleRealSecondsDoNot) {
    host->StartCoroutine(host->GameSeconds(0.5f));
    host->StartCoroutine(host->RealSeconds(0.5f));
    // Set after both routines have begun to wait: the game wait must follow the clock as it runs,
    // not a moment fixed in real time at the start.
    Time::timeScale = 0.0f;
    Frames(40);  // 0.67 s of real time
    EXPECT_EQ(rec.events(), std::vector<std::string>{"real"});
    Time::timeScale = 1.0f;
    // 29 frames are 0.483 s of game time, just short of 0.5; two more make 0.517 s.
    Frames(29);
    EXPECT_EQ(rec.Count("game"), 0);
    Frames(2);
    EXPECT_EQ(rec.Count("game"), 1);
}

TEST_F(RoutineTest, APausedApplicationStopsTheGameClockAndItsPhysicsStepsButNotRealTime) {
    host->StartCoroutine(host->GameSeconds(0.5f));
    host->StartCoroutine(host->RealSeconds(0.5f));
    Frames(6);  // 0.1 s
    const double before = Time::time;
    Application::SetPaused(true);
    int steps = 0;
    for (int i = 0; i < 40; ++i) {  // 0.67 s of real time
        runtime.Frame(1.0f / 60.0f);
        steps += runtime.fixedStepsLastFrame();
    }
    EXPECT_DOUBLE_EQ(Time::time, before);
    EXPECT_EQ(steps, 0);
    EXPECT_EQ(rec.events(), std::vector<std::string>{"real"});
    Application::SetPaused(false);
    // With the 6 frames before the pause this makes 29, or 0.483 s of game time, and the two after
    // it bring 0.517 s. The 40 paused frames count for nothing.
    Frames(23);
    EXPECT_EQ(rec.Count("game"), 0);
    Frames(2);
    EXPECT_EQ(rec.Count("game"), 1);
}

TEST_F(RoutineTest, WaitUntilChecksOnceAFrame) {
    host->StartCoroutine(host->UntilFlag());
    Frames(3);
    EXPECT_TRUE(rec.events().empty());
    host->flag = true;
    Frames(1);
    EXPECT_EQ(rec.events(), std::vector<std::string>{"flag"});
}

TEST_F(RoutineTest, AwaitingARoutineWaitsForItsEnd) {
    host->StartCoroutine(host->Parent());
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"parent-start", "child-start"}));
    Frames(1);
    // The child's end and the parent's next line fall in the same frame; awaiting a routine costs
    // no extra one.
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"parent-start", "child-start", "child-end", "parent-end"}));
}

TEST_F(RoutineTest, EndOfFrameRunsAfterLateUpdate) {
    Frames(1);
    host->recordLate = true;
    // Started between frames, so the end it waits for is that of the next frame, after LateUpdate
    // has logged "late".
    host->StartCoroutine(host->AtEndOfFrame());
    Frames(1);
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"late", "eof"}));
}

TEST_F(RoutineTest, StoppingWorksFromOutsideAndFromInside) {
    RoutineHandle h = host->StartCoroutine(host->Forever());
    Frames(2);
    host->StopCoroutine(h);
    Frames(2);
    // One tick comes from StartCoroutine itself and one from each of the two frames before the
    // stop.
    EXPECT_EQ(rec.Count("tick"), 3);

    host->StartCoroutine(host->StopsItself());
    Frames(2);
    EXPECT_EQ(rec.Count("before"), 1);
    EXPECT_EQ(rec.Count("after"), 0);
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, DeactivationAndDestructionStopRoutines) {
    host->StartCoroutine(host->Forever());
    // Unlike disabling the behaviour, deactivating its object ends the routine; the single tick is
    // the one from the start.
    host->gameObject()->SetActive(false);
    Frames(2);
    EXPECT_EQ(rec.Count("tick"), 1);
    EXPECT_EQ(world.routineCount(), 0u);
    // An inactive object cannot start one.
    EXPECT_FALSE(host->StartCoroutine(host->Forever()));
    // Reactivation does not bring the stopped routine back, so a new one is started for the
    // destruction case.
    host->gameObject()->SetActive(true);
    host->StartCoroutine(host->Forever());
    Destroy(host->gameObject());
    Frames(2);
    EXPECT_EQ(world.routineCount(), 0u);
}

}  // namespace
