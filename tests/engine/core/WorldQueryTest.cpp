// The world's lists of components by type stay exact while objects and
// components come and go, in the order of objects and of their components.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

class Marker : public Behaviour {};
class Special : public Marker {};
class Leaf final : public Marker {};  // found by its exact type

// What FindObjectsOfType<T>(true) must give: a walk over every object now.
template <class T>
std::vector<T*> Walked(const World& world) {
    std::vector<T*> out;
    for (const auto& go : world.objects()) {
        if (!go->IsAlive()) continue;
        for (const auto& c : go->components())
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) out.push_back(t);
    }
    return out;
}

TEST(WorldQueryTest, ListsByTypeFollowEveryKindOfChangeInOrder) {
    World world;
    std::mt19937 random(7);
    std::vector<GameObject*> alive;
    for (int step = 0; step < 600; ++step) {
        const int what = static_cast<int>(random() % 6);
        if (what <= 1 || alive.empty()) {
            // A new object, dressed at once (the common case), sometimes with a child.
            GameObject* go = GameObject::Create("Object");
            go->AddComponent<Marker>();
            if (what == 1) go->AddComponent<Special>();
            if (random() % 3 == 0) GameObject::Create("Child", go->transform())->AddComponent<Special>();
            alive.push_back(go);
        } else {
            GameObject* go = alive[random() % alive.size()];
            if (what == 2) {
                // An older object gains a component.
                if (random() % 2 == 0) go->AddComponent<Special>();
                else go->AddComponent<Leaf>();
            } else if (what == 3) {
                if (auto* m = go->GetComponent<Marker>()) Destroy(m);
            } else {
                Destroy(go);
                std::erase(alive, go);
            }
        }
        // Queried after the end-of-frame sweep has applied the destruction,
        // sometimes several changes apart.
        if (step % 3 == 0) {
            world.Sweep();
            ASSERT_EQ(world.FindObjectsOfType<Marker>(true), Walked<Marker>(world)) << "step " << step;
            if (step % 2 == 0) {
                ASSERT_EQ(world.FindObjectsOfType<Special>(true), Walked<Special>(world)) << "step " << step;
            } else {
                ASSERT_EQ(world.FindObjectsOfType<Leaf>(true), Walked<Leaf>(world)) << "step " << step;
            }
        }
    }
}

// An object's Transform comes first among its components; asked for a kind
// it can be, the search must still look at it.
class Pointer {
public:
    virtual ~Pointer() = default;
};
class PointingTransform : public Transform, public Pointer {};

TEST(WorldQueryTest, AnObjectsTransformIsFoundAsEveryKindItIs) {
    World world;
    GameObject* plain = GameObject::Create("Plain");
    GameObject* pointing = GameObject::Create<PointingTransform>("Pointing");
    pointing->AddComponent<Marker>();
    EXPECT_EQ(plain->GetComponent<Transform>(), plain->transform());
    EXPECT_EQ(plain->GetComponent<Component>(), plain->transform());
    EXPECT_EQ(plain->GetComponent<Object>(), plain->transform());
    EXPECT_EQ(plain->GetComponent<PointingTransform>(), nullptr);
    EXPECT_EQ(pointing->GetComponent<PointingTransform>(), pointing->transform());
    EXPECT_EQ(pointing->GetComponent<Pointer>(), dynamic_cast<Pointer*>(pointing->transform()));
    EXPECT_NE(pointing->GetComponent<Pointer>(), nullptr);
    EXPECT_EQ(pointing->GetComponents<Component>().size(), 2u);
    EXPECT_EQ(pointing->GetComponents<Marker>().size(), 1u);
    EXPECT_EQ(plain->GetComponent<Marker>(), nullptr);
}

}  // namespace
