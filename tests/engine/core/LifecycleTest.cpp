/*
 * Drives a World through a Runtime one frame at a time and checks which hooks reach components, in
 * what order and how often. Probe turns hooks into "<object>.<hook>" strings in a Recorder, so a
 * test compares a whole sequence as a list or counts single entries. Objects come from
 * GameObject::Create, which is given no world, so a World has to exist before objects are made.
 * Some effects show at once, such as waking on activation, while others wait for a frame to start
 * or end; the place of the Frame() calls is therefore part of what is tested. Time is static state
 * shared between tests and is reset before use.
 */
#include <gtest/gtest.h>

#include "engine/core/Prefab.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "support/Recorder.h"

using namespace engine;
using zintaro::test::Recorder;

namespace {

// Records every hook it receives as "<object>.<hook>".
class Probe : public Behaviour {
public:
    explicit Probe(Recorder* r) : r_(r) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    // The name is read from the owner when the hook runs, so the object has to be still intact
    // during OnDestroy.
    void Note(const char* hook) { r_->Add(gameObject()->name() + "." + hook); }
    Recorder* r_;
};

class LifecycleTest : public ::testing::Test {
protected:
    // Without the reset, a test would begin with the clock and time scale an earlier one left
    // behind.
    void SetUp() override { Time::Reset(); }
    // A frame of 1/60 s is shorter than the 0.02 s fixed step, so a single call need not run
    // FixedUpdate.
    void Frame() { runtime.Frame(1.0f / 60.0f); }
    Recorder rec;  // declared first: it outlives the objects that write to it
    World world;
    // Takes the world by reference, so it has to be declared after it; it is then also destroyed
    // before it.
    Runtime runtime{world};
};

TEST_F(LifecycleTest, EveryObjectOfALoadedSceneIsWokenBeforeAnyStarts) {
    // The builder is stored here and runs inside LoadSceneNow, which is when the three objects
    // come into being.
    world.RegisterScene(1, "Main", [this](Scene&) {
        for (const char* name : {"A", "B", "C"}) GameObject::Create(name)->AddComponent<Probe>(&rec);
    });
    ASSERT_TRUE(world.LoadSceneNow(1));
    // The full list is compared to show that loading wakes and enables but starts nothing: Start
    // waits for the first frame.
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable", "C.Awake",
                                                      "C.OnEnable"}));
    Frame();
    // The last object's Start against the first object's Update: a loop that started and updated
    // one object after the other would put A.Update ahead of C.Start.
    EXPECT_LT(rec.IndexOf("C.Start"), rec.IndexOf("A.Update"));
    EXPECT_EQ(rec.Count("A.Start"), 1);
    Frame();
    EXPECT_EQ(rec.Count("A.Start"), 1);
    EXPECT_EQ(rec.Count("A.Update"), 2);
}

TEST_F(LifecycleTest, ATemplateIsWokenAsAWholeWithChildrenInHierarchyOrder) {
    Prefab<GameObject> prefab;
    prefab.build = [this](Transform* parent) {
        GameObject* root = GameObject::Create("Root", parent);
        root->AddComponent<Probe>(&rec);
        GameObject::Create("Child", root->transform())->AddComponent<Probe>(&rec);
        return root;
    };
    GameObject* root = Instantiate(prefab);
    ASSERT_NE(root, nullptr);
    // The order goes object by object, parent first: Root gets both of its hooks before Child gets
    // its Awake.
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"Root.Awake", "Root.OnEnable", "Child.Awake", "Child.OnEnable"}));
    EXPECT_EQ(root->transform()->Find("Child")->gameObject()->name(), "Child");
}

TEST_F(LifecycleTest, AnInactiveObjectIsWokenOnItsFirstActivationOnly) {
    GameObject* go = nullptr;
    world.RegisterScene(1, "Main", [&](Scene&) {
        go = GameObject::Create("Sleeper");
        // Deactivated before the Probe is added, so the component at no moment sits on an active
        // object. With the two lines swapped, waking would no longer depend on the later
        // SetActive(true).
        go->SetActive(false);
        go->AddComponent<Probe>(&rec);
    });
    world.LoadSceneNow(1);
    Frame();
    EXPECT_TRUE(rec.events().empty());
    go->SetActive(true);
    // Checked before the next Frame: activation wakes and enables within the SetActive call
    // itself, and Start is left to the frame.
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"Sleeper.Awake", "Sleeper.OnEnable"}));
    Frame();
    // Off and on again with no frame between still gives an OnDisable and a second OnEnable, while
    // Awake and Start stay at one.
    go->SetActive(false);
    go->SetActive(true);
    Frame();
    EXPECT_EQ(rec.Count("Sleeper.Awake"), 1);
    EXPECT_EQ(rec.Count("Sleeper.Start"), 1);
    EXPECT_EQ(rec.Count("Sleeper.OnDisable"), 1);
    EXPECT_EQ(rec.Count("Sleeper.OnEnable"), 2);
}

TEST_F(LifecycleTest, DeactivatingAParentStopsUpdatesOfItsSubtree) {
    GameObject* parent = GameObject::Create("P");
    GameObject::Create("Kid", parent->transform())->AddComponent<Probe>(&rec);
    // This frame gets Kid's Start out of the way, so that the list at the end holds nothing but
    // the effects of reactivation.
    Frame();
    parent->SetActive(false);
    // Kid's OnDisable was recorded inside SetActive(false), so clearing here leaves the next frame
    // with nothing to add.
    rec.Clear();
    Frame();
    EXPECT_TRUE(rec.events().empty());
    parent->SetActive(true);
    Frame();
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"Kid.OnEnable", "Kid.Update"}));
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameWithChildren) {
    GameObject* parent = GameObject::Create("P");
    parent->AddComponent<Probe>(&rec);
    GameObject* kid = GameObject::Create("Kid", parent->transform());
    kid->AddComponent<Probe>(&rec);
    // A Ref turns false once its object is gone, which the raw pointers can't tell; after the
    // second frame parent and kid must not be dereferenced.
    Ref<GameObject> parentRef(parent), kidRef(kid);
    Frame();
    Destroy(parent);
    EXPECT_TRUE(parentRef);  // still there until the frame ends
    rec.Clear();
    Frame();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(kidRef);
    // A destroyed object still gets the Update of its last frame. The teardown then goes by hook,
    // not by object: OnDisable down the whole subtree, and after that OnDestroy, parent first both
    // times.
    EXPECT_EQ(rec.events(),
              (std::vector<std::string>{"P.Update", "Kid.Update", "P.OnDisable", "Kid.OnDisable", "P.OnDestroy",
                                        "Kid.OnDestroy"}));
    EXPECT_TRUE(world.objects().empty());
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForTheGameClock) {
    GameObject* go = GameObject::Create("Later");
    Ref<GameObject> ref(go);
    Destroy(go, 0.5f);
    // The delay of 0.5 s is 30 frames of 1/60 s. Checking after 25 and after 31 frames leaves room
    // for a rounded sum that lands just below 0.5 on the 30th.
    for (int i = 0; i < 25; ++i) Frame();  // 0.4167 s
    EXPECT_TRUE(ref);
    for (int i = 0; i < 6; ++i) Frame();   // 0.5167 s
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsTheObjectAndItsOtherComponents) {
    GameObject* go = GameObject::Create("Host");
    Probe* first = go->AddComponent<Probe>(&rec);
    go->AddComponent<Probe>(&rec);
    Ref<Probe> firstRef(first);
    Destroy(first);
    Frame();
    EXPECT_FALSE(firstRef);
    ASSERT_TRUE(Ref<GameObject>(go));
    EXPECT_EQ(go->GetComponents<Probe>().size(), 1u);
    // Both probes sit on the same object and record under the same name, so a count of one shows
    // that the second was left alone.
    EXPECT_EQ(rec.Count("Host.OnDestroy"), 1);
}

// What a component offers through an interface, for the interface references.
class Greeter {
public:
    virtual ~Greeter() = default;
    virtual int Greet() = 0;
};
// Its life ends with its game object, although callers see it as a Greeter. It returns 7 and
// PlainGreeter 3, so a test can tell which one answered.
class GreeterComponent : public Behaviour, public Greeter {
public:
    int Greet() override { return 7; }
};
class PlainGreeter : public Greeter {
public:
    int Greet() override { return 3; }
};

TEST_F(LifecycleTest, AnInterfaceReferenceReadsAsNoneOnceItsObjectIsDestroyed) {
    GameObject* go = GameObject::Create("Host");
    InterfaceRef<Greeter> ref(go->AddComponent<GreeterComponent>());
    // Copied while the target is alive: the copy has to turn to none by itself, without being
    // reset along with ref.
    InterfaceRef<Greeter> copy = ref;
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->Greet(), 7);
    Destroy(go);
    Frame();
    EXPECT_FALSE(ref);
    EXPECT_EQ(copy.get(), nullptr);

    PlainGreeter plain;  // not an engine object: the caller keeps it alive
    ref.Reset(&plain);
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->Greet(), 3);
    // Resetting with no argument lets go of plain, which is declared after ref and so is destroyed
    // before it at the end of the test.
    ref.Reset();
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, NeverWokenObjectsGetNoDestroyHook) {
    GameObject* go = GameObject::Create("Asleep");
    // Inactive before the Probe is added, so Awake has not run when Destroy comes. With no Awake
    // there is no OnDisable or OnDestroy to match it, and the list stays empty.
    go->SetActive(false);
    go->AddComponent<Probe>(&rec);
    Destroy(go);
    Frame();
    EXPECT_TRUE(rec.events().empty());
}

TEST_F(LifecycleTest, SurvivorsStayWhenASceneIsReplaced) {
    GameObject* keep = nullptr;
    GameObject* drop = nullptr;
    // The builder fills keep and drop by reference, so both are null until LoadSceneNow(0) has run
    // it.
    world.RegisterScene(0, "Boot", [&](Scene&) {
        keep = GameObject::Create("Keep");
        DontDestroyOnLoad(keep);
        drop = GameObject::Create("Drop");
    });
    world.RegisterScene(1, "Main", [&](Scene&) { GameObject::Create("Fresh"); });
    world.LoadSceneNow(0);
    Ref<GameObject> keepRef(keep), dropRef(drop);
    // True means that index 1 is registered and the load is queued; index 7, asked for at the end,
    // has no scene and gives false.
    ASSERT_TRUE(world.LoadScene(1));
    EXPECT_TRUE(dropRef);  // the load happens at the end of the frame
    Frame();
    EXPECT_TRUE(keepRef);
    EXPECT_FALSE(dropRef);
    EXPECT_NE(GameObject::Find("Fresh"), nullptr);
    EXPECT_EQ(world.activeScene()->buildIndex(), 1);
    EXPECT_FALSE(world.LoadScene(7));
}

TEST_F(LifecycleTest, FindObjectsOfTypeSeesActiveObjectsOnly) {
    GameObject::Create("On")->AddComponent<Probe>(&rec);
    GameObject* off = GameObject::Create("Off");
    off->AddComponent<Probe>(&rec);
    off->SetActive(false);
    EXPECT_EQ(FindObjectsOfType<Probe>().size(), 1u);
    // The argument true also counts components on inactive objects, here the one on Off.
    EXPECT_EQ(FindObjectsOfType<Probe>(true).size(), 2u);
    EXPECT_EQ(FindObjectOfType<Probe>()->gameObject()->name(), "On");
}

TEST_F(LifecycleTest, TagsAndPathsFindObjects) {
    GameObject* root = GameObject::Create("Rig");
    // The inner Create runs first, giving Rig, then IkTargets below it, then R. Names joined by
    // '/' from the root down form the path that Find accepts and Path returns.
    GameObject* hand = GameObject::Create("R", GameObject::Create("IkTargets", root->transform())->transform());
    hand->SetTag("Player");
    EXPECT_EQ(GameObject::Find("Rig/IkTargets/R"), hand);
    EXPECT_EQ(GameObject::FindWithTag("Player"), hand);
    EXPECT_EQ(hand->transform()->Path(), "Rig/IkTargets/R");
    // A path that matches only in part gives null, not the last object that did match.
    EXPECT_EQ(GameObject::Find("Rig/Nope"), nullptr);
}

// A component that destroys its sibling object when woken: the world must not
// touch freed memory while it is iterating.
class Destroyer : public Behaviour {
public:
    GameObject* victim = nullptr;
    void Update() override {
        // The pointer is cleared right after the call, because the Update of the next frame would
        // otherwise pass an object that is already gone.
        if (victim) Destroy(victim);
        victim = nullptr;
    }
};

TEST_F(LifecycleTest, DestroyingDuringUpdateIsSafe) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    b->AddComponent<Probe>(&rec);
    // A is created before B, so B is marked for destruction while the same round of updates still
    // has B ahead of it.
    a->AddComponent<Destroyer>()->victim = b;
    Frame();
    Frame();
    EXPECT_EQ(GameObject::Find("B"), nullptr);
    EXPECT_EQ(rec.Count("B.OnDestroy"), 1);
}

// Behaviours that define some per-frame hooks, directly or through a base.
class Noter : public Behaviour {
public:
    // Set by the test once AddComponent has returned. A hook that ran during the add would find it
    // null, so the classes below note per-frame hooks only.
    Recorder* rec = nullptr;

protected:
    void Note(const char* hook) { rec->Add(gameObject()->name() + "." + hook); }
};
class LateOnly : public Noter {
public:
    void LateUpdate() override { Note("LateUpdate"); }
};
class Stepper : public Noter {
public:
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
};
// Defines nothing itself: its hooks come from Stepper, so looking only at what the class itself
// declares would miss them.
class InheritsSteps : public Stepper {};
// Update(float) has another parameter list, so it overloads Update() and overrides nothing. The
// using declaration keeps the base version visible beside it, and of the per-frame hooks just
// LateUpdate counts as defined here.
class HidesUpdate : public Noter {
public:
    using Behaviour::Update;
    void Update(float) {}
    void LateUpdate() override { Note("LateUpdate"); }
};

TEST_F(LifecycleTest, EachPerFrameHookReachesTheClassesThatDefineItInWakingOrder) {
    GameObject::Create("Late")->AddComponent<LateOnly>()->rec = &rec;
    GameObject::Create("Plain")->AddComponent<Noter>()->rec = &rec;
    GameObject::Create("Steps")->AddComponent<Stepper>()->rec = &rec;
    GameObject::Create("Inherited")->AddComponent<InheritsSteps>()->rec = &rec;
    GameObject::Create("Hidden")->AddComponent<HidesUpdate>()->rec = &rec;
    // One whole fixed step, so that FixedUpdate runs once in this frame; 1/60 s would fall short
    // of 0.02 s.
    runtime.Frame(Time::fixedDeltaTime);
    // Entries are grouped by hook and, within a hook, follow creation order. Late was created
    // first yet comes after the updates, and Plain, which defines no hook, is absent.
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"Steps.FixedUpdate", "Inherited.FixedUpdate", "Steps.Update",
                                                      "Inherited.Update", "Late.LateUpdate", "Hidden.LateUpdate"}));
}

TEST_F(LifecycleTest, ABehaviourThatCouldNotStartStartsOnceEnabledOrActivatedHoweverLongItWaited) {
    GameObject* parent = GameObject::Create("P");
    GameObject* off = nullptr;
    Probe* disabled = nullptr;
    {
        World::ConstructionScope scope(world);
        off = GameObject::Create("Off", parent->transform());
        off->AddComponent<Probe>(&rec);
        disabled = GameObject::Create("Disabled")->AddComponent<Probe>(&rec);
        // Two ways of missing the first Start are set up here: this probe is disabled as a
        // component, while Off is deactivated as an object after the scope.
        disabled->SetEnabled(false);
    }
    off->SetActive(false);  // woken, then deactivated before its first frame
    // Several frames, not one, to show that a waiting behaviour is not forgotten once a round of
    // starts has passed it by.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(rec.Count("Off.Start") + rec.Count("Disabled.Start"), 0);
    disabled->SetEnabled(true);
    Frame();
    EXPECT_EQ(rec.Count("Disabled.Start"), 1);
    // Start and the first Update come in the same frame.
    EXPECT_EQ(rec.Count("Disabled.Update"), 1);
    EXPECT_EQ(rec.Count("Off.Start"), 0);
    parent->SetActive(false);
    // This sets just Off's own flag. It becomes active in the hierarchy when its parent does, and
    // then its Start comes due.
    off->SetActive(true);  // still below an inactive parent
    Frame();
    EXPECT_EQ(rec.Count("Off.Start"), 0);
    parent->SetActive(true);
    Frame();
    EXPECT_EQ(rec.Count("Off.Start"), 1);
    EXPECT_EQ(rec.Count("Off.Update"), 1);
}

// Works without the fixture, so it resets Time itself, at the end too: the time scale of 0 set
// below would otherwise reach later tests.
TEST(RuntimeTest, FixedStepsFollowTheGameClock) {
    Time::Reset();
    World world;
    Runtime runtime(world);
    int steps = 0;
    // Sixty frames of 1/60 s make one second, which is 50 steps of 0.02 s, so the steps can't
    // simply follow the frames: at least ten frames run none.
    for (int i = 0; i < 60; ++i) {
        runtime.Frame(1.0f / 60.0f);
        steps += runtime.fixedStepsLastFrame();
    }
    EXPECT_EQ(steps, 50);  // one second of 0.02 s steps
    // Frames still come at 1/60 s, but scaled by zero they add nothing to the game clock, so no
    // step falls due.
    Time::timeScale = 0.0f;
    runtime.Frame(1.0f / 60.0f);
    EXPECT_EQ(runtime.fixedStepsLastFrame(), 0);
    Time::Reset();
}

}  // namespace
