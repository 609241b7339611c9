// Mesh colliders: ray hits report the triangle and the texture coordinate interpolated from the mesh's
// uvs under the collider's transform; front faces only unless back faces are on; nearest versus all
// hits with other colliders.
#include "engine/physics/MeshCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "tests/engine/physics/ContactRecorder.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace {

class MeshColliderTest : public shelltest::EngineTest {
protected:
    // A 2 x 2 quad in the local xy plane facing -z (toward a camera looking down +z), uv 0..1 across it.
    // Triangle 0 is the upper-left half (local y > x), triangle 1 the lower-right.
    Mesh* Quad() {
        Mesh* mesh = world->Create<Mesh>();
        mesh->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
        mesh->SetUv({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
        // The index order decides which side is the front. For 0, 3, 2 the edges (0, 2, 0) and (2,
        // 2, 0) have the cross product (0, 0, -4), so the face looks toward -z; 0, 2, 1 gives the
        // same. Reversing either triple would turn that half away from the camera.
        mesh->SetTriangles({0, 3, 2, 0, 2, 1});
        return mesh;
    }
    MeshCollider* QuadCollider(Vector3 position) {
        GameObject* go = GameObject::Create("quad");
        go->transform().SetPosition(position);
        auto* collider = go->AddComponent<MeshCollider>();
        // Set by hand because this object has no MeshFilter to take a mesh from.
        collider->sharedMesh = Quad();
        return collider;
    }
};

TEST_F(MeshColliderTest, TextureCoordinateMatchesTheQuadUvsUnderItsTransform) {
    MeshCollider* quad = QuadCollider({3, 0, 5});
    quad->transform().SetLocalScale({2, 1, 1});
    quad->transform().SetEulerAngles({0, 0, 90}); // local (x, y) lands at world (3 - y, 2x)
    struct Case {
        Vector2 world;
        Vector2 uv;
        int triangle;
    };
    // For the first case, world (3.3, 1) gives local y = 3 - 3.3 = -0.3 and local x = 1 / 2 = 0.5.
    // The uv is (local + 1) / 2 = (0.75, 0.35), and since x > y the hit is on triangle 1.
    const Case cases[] = {
        {{3.3f, 1.0f}, {0.75f, 0.35f}, 1},
        {{2.2f, -1.0f}, {0.25f, 0.9f}, 0},
        {{3.7f, -1.8f}, {0.05f, 0.15f}, 0},
        {{2.9f, 1.8f}, {0.95f, 0.55f}, 1},
    };
    for (const Case& c : cases) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Ray({c.world.x, c.world.y, 0}, {0, 0, 1}), hit))
            << c.world.x << "," << c.world.y;
        EXPECT_EQ(hit.collider.Get(), quad);
        EXPECT_NEAR(hit.textureCoord.x, c.uv.x, 1e-5f) << c.world.x << "," << c.world.y;
        EXPECT_NEAR(hit.textureCoord.y, c.uv.y, 1e-5f) << c.world.x << "," << c.world.y;
        EXPECT_EQ(hit.triangleIndex, c.triangle);
        // The rays start at z = 0 and the quad lies in the plane z = 5. Scale and rotation about z
        // leave that distance alone.
        EXPECT_NEAR(hit.distance, 5, 1e-5f);
        EXPECT_EQ(hit.point, Vector3(c.world.x, c.world.y, 5));
        EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
        Vector3 w = hit.barycentricCoordinate;
        // The three weights share out the hit point among the triangle's corners, so they must add
        // up to 1.
        EXPECT_NEAR(w.x + w.y + w.z, 1, 1e-5f);
    }
    // World x = 4.5 means local y = -1.5, outside the quad's range of -1 to 1.
    EXPECT_FALSE(Physics::Raycast(Ray({4.5f, 0, 0}, {0, 0, 1}))) << "beyond the quad's edge";
    EXPECT_FALSE(Physics::Raycast(Ray({3, 0, 0}, {0, 0, 1}), 4.9f)) << "short of it";

    // A mirroring scale flips the uvs across the quad but keeps its front toward -z.
    quad->transform().SetEulerAngles({0, 0, 0});
    quad->transform().SetLocalScale({-1, 1, 1});
    RaycastHit hit;
    // World (3.5, 0.5) is local (-0.5, 0.5) under the mirroring, so u is 0.25 where the unmirrored
    // quad would give 0.75, while v stays 0.75. The negative scale also reverses the winding in
    // world space, which must not turn the front into a back face.
    ASSERT_TRUE(Physics::Raycast(Ray({3.5f, 0.5f, 0}, {0, 0, 1}), hit));
    EXPECT_NEAR(hit.textureCoord.x, 0.25f, 1e-5f);
    EXPECT_NEAR(hit.textureCoord.y, 0.75f, 1e-5f);
    EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
}

TEST_F(MeshColliderTest, BackFacesAreHitOnlyWhenSwitchedOn) {
    QuadCollider({0, 0, 5});
    // Starts behind the quad and travels toward -z, so it meets the plane z = 5 from the back
    // after 5 units.
    const Ray fromBehind({0.5f, 0.5f, 10}, {0, 0, -1});
    EXPECT_FALSE(Physics::Raycast(fromBehind));
    Physics::SetQueriesHitBackfaces(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(fromBehind, hit));
    EXPECT_NEAR(hit.distance, 5, 1e-5f);
    EXPECT_NEAR(hit.textureCoord.x, 0.75f, 1e-5f);
    // The switch is set on Physics as a whole and not on one collider, so it is turned off again,
    // and the last query confirms that back faces are ignored once more.
    Physics::SetQueriesHitBackfaces(false);
    EXPECT_FALSE(Physics::Raycast(fromBehind));
}

TEST_F(MeshColliderTest, NearestAndAllHitsAmongOtherColliders) {
    MeshCollider* quad = QuadCollider({0, 0, 5});
    GameObject* blocker = GameObject::Create("blocker");
    // The box sits at z = 2 on the ray's path, ahead of the quad at z = 5.
    blocker->transform().SetPosition({0.5f, 0, 2});
    auto* box = blocker->AddComponent<BoxCollider>();
    const Ray ray({0.5f, 0, 0}, {0, 0, 1});

    RaycastHit nearest;
    ASSERT_TRUE(Physics::Raycast(ray, nearest));
    EXPECT_EQ(nearest.collider.Get(), box);
    // A hit on something other than a mesh has no triangle and reports -1.
    EXPECT_EQ(nearest.triangleIndex, -1);
    std::vector<RaycastHit> all = Physics::RaycastAll(ray);
    ASSERT_EQ(all.size(), 2u);
    // The indexes rely on the hits being ordered from near to far.
    EXPECT_EQ(all[0].collider.Get(), box);
    EXPECT_EQ(all[1].collider.Get(), quad);
    EXPECT_NEAR(all[1].textureCoord.x, 0.75f, 1e-5f);
    EXPECT_NEAR(all[1].textureCoord.y, 0.5f, 1e-5f);

    box->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast(ray, nearest));
    EXPECT_EQ(nearest.collider.Get(), quad);
    // The collider is still enabled here; without a mesh there is simply nothing to hit.
    quad->sharedMesh = nullptr;
    EXPECT_FALSE(Physics::Raycast(ray));
}

TEST_F(MeshColliderTest, TakesTheMeshFilterMeshAndCountsTrianglesAcrossSubmeshes) {
    Mesh* mesh = Quad();
    mesh->SetSubMeshCount(2);
    // Each submesh holds one half of the quad. The index in a hit counts through the whole mesh,
    // so the only triangle of submesh 1 is number 1, not 0.
    mesh->SetTriangles({0, 3, 2}, 0);
    mesh->SetTriangles({0, 2, 1}, 1);
    GameObject* go = GameObject::Create("model");
    go->transform().SetPosition({0, 0, 5});
    // The filter has its mesh before the collider is added, and the collider then holds that mesh
    // without being given one.
    go->AddComponent<MeshFilter>()->sharedMesh = mesh;
    auto* collider = go->AddComponent<MeshCollider>();
    EXPECT_EQ(collider->sharedMesh.Get(), mesh);

    RaycastHit hit;
    // Local x > y here, the lower-right half from submesh 1. The next ray swaps the signs and
    // lands on the upper-left half.
    ASSERT_TRUE(Physics::Raycast(Ray({0.5f, -0.5f, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.triangleIndex, 1);
    ASSERT_TRUE(Physics::Raycast(Ray({-0.5f, 0.5f, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.triangleIndex, 0);
}

TEST_F(MeshColliderTest, MeshCollidersTakeNoPartInContacts) {
    std::vector<std::string> contacts;
    physicstest::ContactRecorder::log = &contacts;
    QuadCollider({0, 0, 0})->gameObject().AddComponent<physicstest::ContactRecorder>();
    GameObject* ball = GameObject::Create("ball");
    ball->AddComponent<physicstest::ContactRecorder>();
    ball->AddComponent<SphereCollider>();
    // The ball overlaps the quad at the origin and has a body, so it is the mesh collider that
    // keeps this pair from being reported.
    ball->AddComponent<Rigidbody>();
    Frames(3, 0.02);
    // Reset before the local vector goes out of scope, since recorders write through this pointer.
    physicstest::ContactRecorder::log = nullptr;
    EXPECT_TRUE(contacts.empty());
}

} // namespace
