/*
 * Exercises one global Event<int> with plain, scoped and free-function handlers, including
 * handlers that change the list while it is being raised. Listeners write "id:value" strings to a
 * Recorder, so one comparison checks who ran, in what order and with which argument. Because the
 * event outlives each test, the fixture clears it on both sides.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "support/Recorder.h"

using namespace engine;
using zintaro::test::Recorder;

namespace {

Event<int> g_event;

class Listener : public Behaviour {
public:
    Recorder* rec = nullptr;
    std::string id;
    bool unsubscribeOnCall = false;
    bool subscribeOther = false;
    Listener* other = nullptr;
    void OnValue(int v) {
        rec->Add(id + ":" + std::to_string(v));
        if (unsubscribeOnCall) g_event.Unsubscribe(this, &Listener::OnValue);
        if (subscribeOther && other) g_event.Subscribe(other, &Listener::OnValue);
    }
};

class EventTest : public ::testing::Test {
protected:
    void SetUp() override { g_event.Clear(); }
    // Runs before world and rec are destroyed, so no registration is left for a listener of a
    // finished test.
    void TearDown() override { g_event.Clear(); }
    // OnValue uses rec without a null check, so rec is set before the listener can be subscribed.
    Listener* Make(const std::string& id) {
        auto* l = GameObject::Create(id)->AddComponent<Listener>();
        l->rec = &rec;
        l->id = id;
        return l;
    }
    Recorder rec;  // declared first: it outlives the objects that write to it
    World world;
};

TEST_F(EventTest, HandlersRunInSubscriptionOrder) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    // Subscribed in the reverse of creation order, so the expected b, a cannot come from the order
    // the objects were made in.
    g_event.Subscribe(b, &Listener::OnValue);
    g_event.Subscribe(a, &Listener::OnValue);
    g_event.Raise(7);
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"b:7", "a:7"}));
}

TEST_F(EventTest, UnsubscribeRemovesTheMostRecentMatchingRegistration) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    g_event.Subscribe(a, &Listener::OnValue);
    g_event.Subscribe(b, &Listener::OnValue);
    g_event.Subscribe(a, &Listener::OnValue);
    // The list a, b, a becomes a, b. Removing the first match instead would leave b, a and fail
    // the order check below.
    g_event.Unsubscribe(a, &Listener::OnValue);
    g_event.Raise(1);
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"a:1", "b:1"}));
    g_event.Unsubscribe(a, &Listener::OnValue);
    g_event.Unsubscribe(a, &Listener::OnValue);  // nothing left to remove
    EXPECT_EQ(g_event.Count(), 1u);
}

TEST_F(EventTest, ARaiseCallsASnapshotSoHandlersMayChangeTheList) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    Listener* c = Make("c");
    a->unsubscribeOnCall = true;
    a->subscribeOther = true;
    a->other = c;
    g_event.Subscribe(a, &Listener::OnValue);
    g_event.Subscribe(b, &Listener::OnValue);
    // The snapshot is a, b. During the call a removes itself and appends c, so the live list
    // becomes b, c, which only the second raise sees.
    g_event.Raise(1);
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"a:1", "b:1"}));
    rec.Clear();
    g_event.Raise(2);
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"b:2", "c:2"}));
}

TEST_F(EventTest, DestroyedSubscribersAreSkipped) {
    Listener* a = Make("a");
    g_event.Subscribe(a, &Listener::OnValue);
    // Nothing unsubscribes a, so the raise itself has to pass over the dead target.
    world.Destroy(a->gameObject());
    world.Sweep();
    g_event.Raise(3);
    EXPECT_TRUE(rec.events().empty());
}

int g_freeCalls = 0;
void FreeHandler(int v) { g_freeCalls += v; }

TEST_F(EventTest, FreeFunctionsSubscribeToo) {
    // The counter is global, so a repeated run in the same process must start from zero.
    g_freeCalls = 0;
    g_event.Subscribe(&FreeHandler);
    g_event.Raise(4);
    g_event.Unsubscribe(&FreeHandler);
    g_event.Raise(4);
    EXPECT_EQ(g_freeCalls, 4);
}

TEST_F(EventTest, AScopedSubscriptionEndsWithItsOwnerAndOnlyItsOwnRegistration) {
    Listener* a = Make("a");
    g_event.Subscribe(a, &Listener::OnValue);  // a plain registration of the same handler
    {
        Subscription scoped = g_event.SubscribeScoped(a, &Listener::OnValue);
        EXPECT_TRUE(scoped);
        g_event.Raise(1);
    }
    g_event.Raise(2);
    EXPECT_EQ(rec.events(), (std::vector<std::string>{"a:1", "a:1", "a:2"}));
    EXPECT_EQ(g_event.Count(), 1u);
}

TEST_F(EventTest, AMovedSubscriptionEndsOnceWithItsLastOwner) {
    int calls = 0;
    // The raised values 1, 10 and 100 add up differently for every mix of calls, so 11 proves that
    // exactly the first two arrived, once each.
    Subscription first = g_event.SubscribeScoped([&calls](int v) { calls += v; });
    Subscription second = std::move(first);
    EXPECT_FALSE(first);
    first.Reset();  // moved from: ends nothing
    g_event.Raise(1);
    Subscription third;
    third = std::move(second);
    g_event.Raise(10);
    third = Subscription();  // assigning over a live one ends it
    g_event.Raise(100);
    EXPECT_EQ(calls, 11);
    EXPECT_TRUE(g_event.Empty());
}

TEST_F(EventTest, ARaiseStillCallsAHandlerWhoseSubscriptionEndedDuringIt) {
    int calls = 0;
    // Declared before first, whose handler captures it by reference and resets it again,
    // harmlessly, on the second raise.
    Subscription later;
    Subscription first = g_event.SubscribeScoped([&](int) { later.Reset(); });
    later = g_event.SubscribeScoped([&calls](int) { ++calls; });
    g_event.Raise(1);  // the snapshot keeps the second handler for this raise
    g_event.Raise(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(g_event.Count(), 1u);
}

TEST_F(EventTest, ASubscriptionMayOutliveItsEventAndACopyKeepsOnlyPlainHandlers) {
    int calls = 0;
    // Declared outside the block so that it is still alive when local is destroyed.
    Subscription orphan;
    {
        Event<int> local;
        local.Subscribe(&FreeHandler);
        orphan = local.SubscribeScoped([&calls](int) { ++calls; });
        Event<int> copy = local;
        // Zero reaches FreeHandler without changing its counter; calls staying 0 shows the scoped
        // handler was not copied.
        copy.Raise(0);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(copy.Count(), 1u);
    }
    EXPECT_FALSE(orphan);
    orphan.Reset();  // its event is gone: nothing to remove, nothing touched
}

}  // namespace
