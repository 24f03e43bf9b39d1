// Raycasts, collider sizes under scale, and the rule that the physics API
// keeps the backend out of sight.
#include <filesystem>
#include <fstream>
#include <regex>

#include "support/TestSupport.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using zintaro::test::PhysicsTest;

namespace {

using QueryTest = PhysicsTest;

// The ray runs along z through boxes centred at 1, 2 and 5, the first of them a trigger. No step
// is taken before casting, so the query itself has to pick up the new colliders.
TEST_F(QueryTest, ARaycastHitsTheNearestColliderOnItsLayers) {
    GameObject* near = Box("Near", {0.0f, 0.0f, 2.0f}, Vector3(1.0f));
    near->SetLayer(9);
    GameObject* far = Box("Far", {0.0f, 0.0f, 5.0f}, Vector3(1.0f));
    GameObject* sensor = Box("Sensor", {0.0f, 0.0f, 1.0f}, Vector3(1.0f));
    sensor->GetComponent<Collider>()->SetIsTrigger(true);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}, hit));
    EXPECT_EQ(hit.gameObject(), near);
    // Near's front face is at z = 2 - 0.5 = 1.5, which is 2.5 from the origin at -1. The sensor is
    // closer, but triggers are skipped unless asked for.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-4f);
    EXPECT_NEAR(hit.point.z, 1.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);

    // The mask clears bit 9, the layer of Near alone, so the ray goes on to Far.
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}, hit, 100.0f, ~(1 << 9)));
    EXPECT_EQ(hit.gameObject(), far);
    ASSERT_TRUE(Physics::Raycast({0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}, hit, 100.0f, Physics::AllLayers, true));
    EXPECT_EQ(hit.gameObject(), sensor);
    // A reach of 2 ends at z = 1, short of Near's face at 1.5.
    EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}, hit, 2.0f));
    EXPECT_FALSE(Physics::Raycast({0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}, hit));
}

TEST_F(QueryTest, ARaycastSeesTheTransformsAsTheyAreNow) {
    GameObject* board = GameObject::Create("Board");
    auto* rb = board->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    GameObject* left = Box("Left", {-1.0f, 0.0f, 0.0f}, Vector3(0.5f), board->transform());
    Box("Right", {1.0f, 0.0f, 0.0f}, Vector3(0.5f), board->transform());
    Step();
    // No step follows this move, so the ray below finds the box only if the query takes up the new
    // transform itself.
    board->transform()->SetPosition({0.0f, 0.0f, 3.0f});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-1.0f, 5.0f, 3.0f}, {0.0f, -1.0f, 0.0f}, hit));
    EXPECT_EQ(hit.gameObject(), left);
    // The hit object is the child that owns the collider, while the rigidbody is the one on its
    // parent.
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.point.y, 0.25f, 1e-4f);
}

TEST_F(QueryTest, AStaticColliderIsFoundWhereverItWasMovedSinceItLastStoodStill) {
    struct Case {
        const char* name;
        std::function<void(GameObject* box, GameObject* parent, GameObject* other)> move;
        // In the last case SetParent gets false, so the box keeps its local position of zero and
        // lands on the other parent at x = -2.
        float x;  // where the box then is
    };
    const Case cases[] = {
        {"unmoved", [](GameObject*, GameObject*, GameObject*) {}, 0.0f},
        {"its parent moved", [](GameObject*, GameObject* p, GameObject*) { p->transform()->SetPosition({2, 0, 0}); }, 2.0f},
        {"its centre moved", [](GameObject* b, GameObject*, GameObject*) { b->GetComponent<BoxCollider>()->SetCenter({1.5f, 0, 0}); },
         1.5f},
        {"it went to another parent",
         [](GameObject* b, GameObject*, GameObject* o) { b->transform()->SetParent(o->transform(), false); }, -2.0f},
    };
    for (const Case& c : cases) {
        GameObject* parent = GameObject::Create("Parent");
        GameObject* other = GameObject::Create("Other");
        other->transform()->SetPosition({-2, 0, 0});
        GameObject* box = Box("Box", {0, 0, 0}, Vector3(0.5f), parent->transform());
        Step(3);  // found, then found unchanged
        c.move(box, parent, other);
        RaycastHit hit;
        EXPECT_TRUE(Physics::Raycast({c.x, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit) && hit.gameObject() == box) << c.name;
        // The old place must be empty too, or a stale copy of the box would go unnoticed. The
        // unmoved box still stands there, so it is left out.
        if (c.x != 0.0f) {
            EXPECT_FALSE(Physics::Raycast({0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, hit)) << c.name;
        }
        // After the last case the box belongs to the other parent, so both are destroyed. The step
        // clears them away before the next case casts its rays.
        Destroy(parent);
        Destroy(other);
        Step();
    }
}

TEST_F(QueryTest, AColliderIsSizedByItsObjectsScale) {
    struct Case {
        const char* name;
        std::function<void(GameObject*)> build;
        Vector3 scale;
        // The standing capsule takes the larger sideways scale, so its radius is 0.25 * 4 = 1. Its
        // height of 1 is less than that diameter, so it acts as a ball and rests at 1. The lying
        // one rests on its scaled radius, 0.25 * 2 = 0.5.
        float restingHeight;  // of the object's centre on the ground
    };
    const Case cases[] = {
        {"sphere", [](GameObject* g) { g->AddComponent<SphereCollider>()->SetRadius(0.5f); }, Vector3(2.0f), 1.0f},
        {"box", [](GameObject* g) { g->AddComponent<BoxCollider>(); }, {1.0f, 3.0f, 1.0f}, 1.5f},
        {"capsule standing",
         [](GameObject* g) {
             auto* c = g->AddComponent<CapsuleCollider>();
             c->SetRadius(0.25f);
             c->SetHeight(1.0f);
         },
         {4.0f, 1.0f, 1.0f}, 1.0f},
        {"capsule lying",
         [](GameObject* g) {
             auto* c = g->AddComponent<CapsuleCollider>();
             c->SetRadius(0.25f);
             c->SetHeight(2.0f);
             c->SetDirection(0);
         },
         {1.0f, 2.0f, 1.0f}, 0.5f},
    };
    Ground();
    for (const Case& c : cases) {
        // Scaled through a parent, as a model's part would be.
        GameObject* parent = GameObject::Create("Parent");
        parent->transform()->SetLocalScale(c.scale);
        parent->transform()->SetPosition({0.0f, 4.0f, 0.0f});
        GameObject* go = GameObject::Create(c.name, parent->transform());
        c.build(go);
        // The body sits on the scaled parent and the collider on its child. Angular drag damps
        // rolling and rocking, so the shape settles within the 2.5 s.
        parent->AddComponent<Rigidbody>()->SetAngularDrag(5.0f);
        Step(StepsFor(2.5f));
        EXPECT_NEAR(go->transform()->position().y, c.restingHeight, 0.02f) << c.name;
        Destroy(parent);
        Step();
    }
}

TEST(PhysicsArchitectureTest, ThePublicHeadersIncludeNoBulletHeader) {
    // The path itself must begin with one of these prefixes, in this case.
    // "btBulletDynamicsCommon.h" matches, while "engine/physics/bullet/Bullet.h" does not.
    const std::regex bullet(R"re(^\s*#\s*include\s*[<"](bt|Bullet|LinearMath/)[^>"]*[>"])re");
    const auto dir = zintaro::test::SourceDir() / "engine" / "physics";
    int headers = 0;
    // The iterator does not enter subfolders, so headers in the bullet folder are not held to this
    // rule.
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".h") continue;
        ++headers;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) EXPECT_FALSE(std::regex_search(line, bullet)) << entry.path() << ": " << line;
    }
    // Without a minimum count, a folder with no headers in it would pass.
    EXPECT_GE(headers, 5);
}

}  // namespace
