// Colliders and rigid bodies are reflected components: a prefab sets their fields by name and the
// physics sees the result.
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Rigidbody2D.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>
#include <string>

using namespace engine;

namespace {

class ColliderPrefabTest : public shelltest::EngineTest {
protected:
    // The prefab names its components by type string, so the physics types are registered before a
    // test builds anything from it.
    ColliderPrefabTest() { RegisterPhysicsTypes(); }
};

// Child positions are relative to the root at x = 10: Circle sits at (10, -3), Triangle at (15, 0)
// and Ball on the root itself. 2D and 3D components share the root.
constexpr const char* kPrefab = R"({
  "name": "Piece",
  "transform": {"position": [10, 0, 0]},
  "components": [
    {"type": "BoxCollider2D", "fields": {"offset": [0, 3], "size": [2, 1], "isTrigger": true}},
    {"type": "Rigidbody2D", "fields": {"bodyType": 1, "simulated": true, "useFullKinematicContacts": true}},
    {"type": "BoxCollider", "fields": {"center": [0, 0, 5], "size": [1, 1, 4], "isTrigger": true}},
    {"type": "Rigidbody", "fields": {"isKinematic": true}}
  ],
  "children": [
    {"name": "Circle", "transform": {"position": [0, -3, 0]},
     "components": [{"type": "CircleCollider2D", "enabled": false, "fields": {"radius": 2}}]},
    {"name": "Triangle", "layer": 2, "transform": {"position": [5, 0, 0]},
     "components": [{"type": "PolygonCollider2D", "fields": {"points": [[0, 0], [1, 0], [0, 1]]}}]},
    {"name": "Ball",
     "components": [{"type": "SphereCollider", "fields": {"center": [0, 4, 0], "radius": 0.25}}]}
  ]
})";

TEST_F(ColliderPrefabTest, PrefabFieldsShapeTheColliders) {
    std::string error;
    auto roots = BuildObjectTree(kPrefab, {}, error);
    // A failed build must stop the test here, since roots[0] is read next.
    ASSERT_EQ(roots.size(), 1u) << error;
    GameObject* piece = roots[0];

    auto* box = piece->GetComponent<BoxCollider2D>();
    EXPECT_TRUE(box->isTrigger);
    // The offset puts the box's centre at (10, 3), and its size makes it span x 9 to 11 and y 2.5
    // to 3.5, so this point lies just inside the top right corner. The object's own position,
    // tested next, lies outside.
    EXPECT_EQ(Physics2D::OverlapPoint({10.9f, 3.4f}), box);
    EXPECT_EQ(Physics2D::OverlapPoint({10, 0}), nullptr);
    auto* body = piece->GetComponent<Rigidbody2D>();
    EXPECT_EQ(body->bodyType, RigidbodyType2D::Kinematic);
    EXPECT_TRUE(body->useFullKinematicContacts);

    EXPECT_EQ(Physics2D::OverlapPoint({10, -4.5f}), nullptr) << "the circle was loaded disabled";
    piece->transform().Find("Circle")->gameObject().GetComponent<Collider2D>()->SetEnabled(true);
    // The circle covers y from -5 to -1, and the point is 1.5 from its centre, within the radius
    // of 2. Only the enabled state changed between the two queries.
    EXPECT_NE(Physics2D::OverlapPoint({10, -4.5f}), nullptr);

    auto* triangle = piece->transform().Find("Triangle")->gameObject().GetComponent<PolygonCollider2D>();
    ASSERT_EQ(triangle->points.size(), 3u);
    // The point is (0.2, 0.2) in the triangle's own space, inside it because 0.2 + 0.2 < 1. Only
    // the layer hides it from the default query.
    EXPECT_EQ(Physics2D::OverlapPoint({15.2f, 0.2f}), nullptr) << "Ignore Raycast layer";
    EXPECT_EQ(Physics2D::OverlapPoint({15.2f, 0.2f}, Physics2D::AllLayers), triangle);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({10, 0, -10}, {0, 0, 1}), hit));
    EXPECT_TRUE(hit.collider->isTrigger);
    // The box is centred at z = 5 and 4 deep, so its front is at z = 3, which is 13 from the ray's
    // start at -10.
    EXPECT_FLOAT_EQ(hit.distance, 13);
    EXPECT_TRUE(piece->GetComponent<Rigidbody>()->isKinematic);
    ASSERT_TRUE(Physics::Raycast(Ray({10, 4, -10}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider->gameObject().Name(), "Ball");
    // The ball's centre is at z = 0, so its surface is met at -0.25: 10 - 0.25 = 9.75.
    EXPECT_FLOAT_EQ(hit.distance, 9.75f);
}

} // namespace
