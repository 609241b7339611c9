// Transforms: world/local conversions, hierarchy changes keeping the world pose, path lookups,
// sibling order, Euler angles and the math the pose relies on.
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Builds small hierarchies of game objects, poses them and compares the results with values worked
// out by hand. The fixture tests take their world and captured log from EngineTest, while MathTest
// needs neither and works on quaternions and matrices alone. World poses are read back after a
// local pose, a parent or a sibling position has changed, so a stale cached pose would show up as
// a wrong number.
class TransformTest : public shelltest::EngineTest {};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(TransformTest, ChildWorldPoseComposesParent) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child");
    Transform& p = parent->transform();
    Transform& c = child->transform();
    p.SetPosition({10, 0, 0});
    p.SetLocalRotation(Quaternion::Euler(0, 0, 90));
    p.SetLocalScale({2, 2, 2});
    c.SetParent(&p, false);
    c.SetLocalPosition({1, 0, 0});
    ExpectNear(c.Position(), {10, 2, 0}); // rotated 90 degrees about z, scaled by 2
    ExpectNear(c.Up(), {-1, 0, 0});
    ExpectNear(c.Right(), {0, 1, 0});
    ExpectNear(p.InverseTransformPoint(c.Position()), {1, 0, 0});
    // A direction is only rotated and keeps its length of 1, while a vector is also scaled to
    // length 2. Neither picks up the parent's position of (10, 0, 0).
    ExpectNear(p.TransformDirection({1, 0, 0}), {0, 1, 0});
    ExpectNear(p.TransformVector({1, 0, 0}), {0, 2, 0});
    ExpectNear(p.InverseTransformVector({0, 2, 0}), {1, 0, 0});
    ExpectNear(c.LossyScale(), {2, 2, 2});

    c.SetPosition({0, 0, 5}); // world setter goes through the parent
    ExpectNear(c.Position(), {0, 0, 5});
    p.SetPosition({0, 0, 0}); // moving the parent moves the cached child
    // With the parent at (10, 0, 0), the child at (0, 0, 5) was offset by (-10, 0, 5). That offset
    // stays, so it becomes the world position once the parent sits at the origin.
    ExpectNear(c.Position(), {-10, 0, 5});
}

TEST_F(TransformTest, ReparentingKeepsWorldPoseUnlessAskedNot) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    a->transform().SetPosition({3, 4, 0});
    a->transform().SetLocalEulerAngles({0, 0, 30});
    b->transform().SetPosition({1, 1, 1});
    b->transform().SetParent(&a->transform(), true);
    ExpectNear(b->transform().Position(), {1, 1, 1});
    // The parent is turned by 30 degrees, so the child's local rotation has to become -30 for its
    // world angles to stay zero.
    ExpectNear(b->transform().EulerAngles(), {0, 0, 0}, 1e-3f);
    // Here the local pose is kept instead, so the child moves in the world: without a parent its
    // local position is its world position.
    b->transform().SetParent(nullptr, false);
    ExpectNear(b->transform().Position(), b->transform().LocalPosition());
    EXPECT_EQ(b->transform().Parent(), nullptr);
}

TEST_F(TransformTest, FindByRelativePathAndSiblingOrder) {
    auto* root = GameObject::Create("root");
    auto make = [](const char* name, GameObject* parent) {
        auto* go = GameObject::Create(name);
        go->transform().SetParent(&parent->transform(), false);
        return go;
    };
    auto* panel = make("Panel", root);
    auto* b1 = make("Button", panel);
    auto* b2 = make("Label", panel);
    // An inactive object is still reached by a path relative to a transform, as the table shows,
    // but not by the global lookup further down.
    b2->SetActive(false);
    struct Case {
        const char* path;
        GameObject* expected;
    } cases[] = {{"Panel", panel},           {"Panel/Button", b1}, {"Panel/Label", b2},
                 {"Panel/Missing", nullptr}, {"", root},           {"Panel/Button/..", panel}};
    for (auto& c : cases) {
        Transform* t = root->transform().Find(c.path);
        EXPECT_EQ(t ? &t->gameObject() : nullptr, c.expected) << c.path;
    }
    EXPECT_EQ(GameObject::Find("root/Panel/Button"), b1);
    EXPECT_EQ(GameObject::Find("Label"), nullptr) << "inactive objects are not found";
    EXPECT_EQ(GameObject::Find("Button"), b1);

    EXPECT_EQ(b2->transform().GetSiblingIndex(), 1);
    b2->transform().SetAsFirstSibling();
    EXPECT_EQ(panel->transform().GetChild(0), &b2->transform());
    // The panel has two children, so an index of 5 ends up as the last one, 1.
    b2->transform().SetSiblingIndex(5);
    EXPECT_EQ(b2->transform().GetSiblingIndex(), 1);
}

TEST_F(TransformTest, CannotParentToOwnDescendant) {
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    b->transform().SetParent(&a->transform());
    a->transform().SetParent(&b->transform());
    // The refused call changes nothing: a stays a root, and b is still its child.
    EXPECT_EQ(a->transform().Parent(), nullptr);
    EXPECT_EQ(log.Count(LogType::Error, "descendant"), 1);
}

TEST(MathTest, EulerRoundTripsAndQuaternionRules) {
    struct Case {
        Vector3 euler;
    } cases[] = {{{0, 0, 0}}, {{10, 20, 30}}, {{0, 270, 0}}, {{45, 0, 315}}, {{350, 10, 5}}};
    for (auto& c : cases) {
        Quaternion q = Quaternion::Euler(c.euler);
        Quaternion back = Quaternion::Euler(q.EulerAngles());
        // A rotation can come back as other angles, and q and -q are the same rotation, so the
        // test wants a dot product of 1 or -1 rather than equal angles.
        EXPECT_NEAR(std::fabs(Quaternion::Dot(q, back)), 1.0f, 1e-5f);
    }
    // Euler applies z, then x, then y.
    Quaternion q = Quaternion::Euler(90, 90, 0);
    // The x turn takes (0, 0, 1) to (0, -1, 0), which the y turn leaves alone. With y first the
    // result would be (1, 0, 0).
    ExpectNear(q * Vector3(0, 0, 1), Vector3(0, -1, 0));
    ExpectNear(q * Vector3(1, 0, 0), Vector3(0, 0, -1));
    // Slerp takes the shortest way.
    Quaternion a = Quaternion::Euler(0, 0, 10), b = Quaternion::Euler(0, 0, 350);
    EXPECT_NEAR(Quaternion::Slerp(a, b, 0.5f).EulerAngles().z, 0.0f, 1e-3f);
    // Inverse of a TRS matrix.
    Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 3, 4});
    EXPECT_TRUE((m * m.Inverse()).IsIdentity());
    ExpectNear(m.Inverse().MultiplyPoint(m.MultiplyPoint({5, 6, 7})), {5, 6, 7});
}

} // namespace
