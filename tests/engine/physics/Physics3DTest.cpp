// 3D physics: nearest and all ray hits over layer masks and distances, boxes and spheres under their
// transforms, and contacts between oriented boxes and spheres with their collision payloads.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/ContactRecorder.h"
#include "tests/support/EngineTest.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using physicstest::ContactRecorder;

namespace {

using Log = std::vector<std::string>;

// The recorders write through a static pointer, which the fixture aims at its own list for the
// length of a test. The destructor clears it before the list is destroyed, so later messages
// cannot reach freed memory.
class Physics3DTest : public shelltest::EngineTest {
protected:
    Physics3DTest() { ContactRecorder::log = &contacts; }
    ~Physics3DTest() override { ContactRecorder::log = nullptr; }

    template <class C> C* Make(const char* name, Vector3 position, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(position);
        go->SetLayer(layer);
        // Each object gets its own recorder, so both sides of a contact are logged and can be
        // inspected separately.
        go->AddComponent<ContactRecorder>();
        return go->AddComponent<C>();
    }
    SphereCollider* Sphere(const char* name, Vector3 position, float radius) {
        auto* s = Make<SphereCollider>(name, position);
        s->radius = radius;
        return s;
    }
    static std::vector<std::string> NamesOf(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (const RaycastHit& h : hits)
            out.push_back(h.collider->gameObject().Name());
        return out;
    }
    // Runs one frame and hands back the messages logged since the last call, leaving the log
    // empty. Anything raised between two steps, such as by switching a collider off, is part of
    // the next result unless it is cleared first.
    Log Step() {
        Frame(0.02);
        Log out;
        out.swap(contacts);
        return out;
    }

    Log contacts;
};

TEST_F(Physics3DTest, RaycastNearestAndAllHonourMaskAndDistance) {
    // An unset box is 1 unit wide, so its front face is half a unit nearer than its centre: 4.5
    // here, 6.5 for "trigger" and 2.5 for "masked". The sphere of radius 1 is met at 9.
    Make<BoxCollider>("near", {0, 0, 5});
    Sphere("far", {0, 0, 10}, 1);
    // Triggers are reported by rays like solid colliders.
    Make<BoxCollider>("trigger", {0, 0, 7})->isTrigger = true;
    Make<BoxCollider>("masked", {0, 0, 3}, LayerMask::IgnoreRaycastLayer);
    Make<BoxCollider>("off", {0, 0, 4})->SetEnabled(false);
    Make<BoxCollider>("asleep", {0, 0, 6})->gameObject().SetActive(false);
    Make<BoxCollider>("aside", {3, 0, 5});
    const Ray ray({0, 0, 0}, {0, 0, 1});

    std::vector<RaycastHit> all = Physics::RaycastAll(ray);
    EXPECT_EQ(NamesOf(all), (Log{"near", "trigger", "far"}));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_FLOAT_EQ(all[0].distance, 4.5f);
    EXPECT_FLOAT_EQ(all[1].distance, 6.5f);
    EXPECT_FLOAT_EQ(all[2].distance, 9);
    EXPECT_EQ(all[2].normal, Vector3(0, 0, -1));
    EXPECT_EQ(all[2].triangleIndex, -1);
    EXPECT_EQ(NamesOf(Physics::RaycastAll(ray, Mathf::Infinity, Physics::AllLayers)),
              (Log{"masked", "near", "trigger", "far"}));
    // The limit of 6 lies between "near" at 4.5 and "trigger" at 6.5; the limit of 4 below stops
    // short of both.
    EXPECT_EQ(NamesOf(Physics::RaycastAll(ray, 6)), (Log{"near"}));
    EXPECT_EQ(NamesOf(Physics::RaycastAll(ray, 4)), Log{});
    EXPECT_EQ(NamesOf(Physics::RaycastAll(ray, 20, 1 << LayerMask::IgnoreRaycastLayer)), (Log{"masked"}));

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider->gameObject().Name(), "near");
    EXPECT_EQ(hit.point, Vector3(0, 0, 4.5f));
    EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
    EXPECT_FLOAT_EQ(hit.distance, 4.5f);
    ASSERT_TRUE(Physics::Raycast(ray, hit, Mathf::Infinity, Physics::AllLayers));
    EXPECT_EQ(hit.collider->gameObject().Name(), "masked");
    EXPECT_FALSE(Physics::Raycast(ray, 4));
    EXPECT_FALSE(Physics::Raycast(Ray({0, 5, 0}, {0, 0, 1})));

    // A ray that starts inside a box passes out of it without a hit.
    ASSERT_TRUE(Physics::Raycast({0, 0, 5}, {0, 0, 1}, hit));
    // The start is the centre of "near", so the next face along z belongs to "trigger". The 2D
    // queries differ here: they report the shape around the start at distance 0.
    EXPECT_EQ(hit.collider->gameObject().Name(), "trigger");
    // From the side, with a direction that is not unit length.
    ASSERT_TRUE(Physics::Raycast({10, 0, 5}, {-3, 0, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().Name(), "aside");
    EXPECT_EQ(hit.normal, Vector3(1, 0, 0));
    // Distance is in world units, not multiples of the direction's length: the right face of
    // "aside" is at x 3.5, and 10 - 3.5 = 6.5.
    EXPECT_FLOAT_EQ(hit.distance, 6.5f);
}

TEST_F(Physics3DTest, RaysFollowTurnedScaledBoxesAndScaledSpheres) {
    auto* box = Make<BoxCollider>("box", {0, 5, 0});
    box->transform().SetLocalScale({2, 1, 1});
    const Ray ray({0, 5, -10}, {0, 0, 1});
    RaycastHit hit;
    ASSERT_TRUE(box->Raycast(ray, hit, 100));
    // The scale has stretched x alone, so the half depth along z is still 0.5 and the hit comes at
    // 10 - 0.5.
    EXPECT_FLOAT_EQ(hit.distance, 9.5f);
    box->transform().SetEulerAngles({0, 90, 0}); // the long local x now lies along world z
    ASSERT_TRUE(box->Raycast(ray, hit, 100));
    // The scaled half width of 1 now faces the ray, giving 10 - 1 = 9. A tolerance is used because
    // the turn brings in rounding.
    EXPECT_NEAR(hit.distance, 9, 1e-5f);
    EXPECT_EQ(hit.normal, Vector3(0, 0, -1));
    box->center = {1, 0, 0}; // shifted along local x, so along world -z
    ASSERT_TRUE(box->Raycast(ray, hit, 100));
    // The centre is in local units and is scaled too: 1 * 2 moves the box 2 units towards the ray,
    // from 9 to 7.
    EXPECT_NEAR(hit.distance, 7, 1e-5f);

    auto* sphere = Sphere("sphere", {0, -5, 0}, 0.5f);
    // A sphere stays round and takes the largest scale, so its radius is 0.5 * 3 = 1.5 along z as
    // well, and the hit comes at 10 - 1.5.
    sphere->transform().SetLocalScale({1, 3, 1});
    ASSERT_TRUE(Physics::Raycast({0, -5, -10}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider.Get(), sphere);
    EXPECT_NEAR(hit.distance, 8.5f, 1e-5f);
    EXPECT_EQ(hit.point, Vector3(0, -5, -1.5f));

    // A collider's own ray test ignores layers but not its switch.
    box->gameObject().SetLayer(LayerMask::IgnoreRaycastLayer);
    EXPECT_TRUE(box->Raycast(ray, hit, 100));
    EXPECT_FALSE(Physics::Raycast(ray));
    box->SetEnabled(false);
    EXPECT_FALSE(box->Raycast(ray, hit, 100));
}

TEST_F(Physics3DTest, EqualDistancesPutTheLaterColliderFirst) {
    Make<BoxCollider>("older", {0, 0, 5});
    Make<BoxCollider>("newer", {0, 0, 5});
    // Both front faces are at 4.5, so creation order alone decides.
    EXPECT_EQ(NamesOf(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}))), (Log{"newer", "older"}));
}

TEST_F(Physics3DTest, SphereAndBoxContactsEnterStayAndExit) {
    auto* ball = Sphere("ball", {0, 3, 0}, 0.5f);
    Rigidbody* body = ball->gameObject().AddComponent<Rigidbody>();
    auto* floor = Make<BoxCollider>("floor", {0, 0, 0});
    floor->size = {10, 1, 10};

    EXPECT_EQ(Step(), Log{});
    // The ball's lowest point is now 0.9 - 0.5 = 0.4 and the floor's top is at 0.5, so they
    // overlap by 0.1. That is the separation of -0.1 checked below.
    ball->transform().SetPosition({0, 0.9f, 0});
    // The collider created first gets its message first. The turned boxes below show the same
    // order although there the body is on the later one.
    EXPECT_EQ(Step(), (Log{"ball.OnCollisionEnter(floor)", "floor.OnCollisionEnter(ball)"}));
    const Collision& seen = ball->GetComponent<ContactRecorder>()->collisions.back();
    EXPECT_EQ(seen.collider.Get(), floor);
    EXPECT_EQ(seen.thisCollider.Get(), ball);
    // This field holds the body of the other side. The floor has none, so the ball sees null,
    // while the floor sees the ball's body.
    EXPECT_EQ(seen.rigidbody.Get(), nullptr);
    ASSERT_EQ(seen.contacts.size(), 1u);
    EXPECT_EQ(seen.contacts[0].point, Vector3(0, 0.5f, 0));
    // The normal points towards the object that receives the message: up for the ball, down for
    // the floor.
    EXPECT_EQ(seen.contacts[0].normal, Vector3(0, 1, 0));
    EXPECT_NEAR(seen.contacts[0].separation, -0.1f, 1e-5f);
    const Collision& floorSeen = floor->GetComponent<ContactRecorder>()->collisions.back();
    EXPECT_EQ(floorSeen.rigidbody.Get(), body);
    EXPECT_EQ(floorSeen.contacts[0].normal, Vector3(0, -1, 0));

    EXPECT_EQ(Step(), (Log{"ball.OnCollisionStay(floor)", "floor.OnCollisionStay(ball)"}));
    floor->SetEnabled(false);
    // Switching a collider off sends the exits at once, so the log is read without a step. It is
    // then cleared to keep them out of the next result.
    EXPECT_EQ(contacts, (Log{"ball.OnCollisionExit(floor)", "floor.OnCollisionExit(ball)"}));
    contacts.clear();
    floor->SetEnabled(true);
    EXPECT_EQ(Step(), (Log{"ball.OnCollisionEnter(floor)", "floor.OnCollisionEnter(ball)"}));

    // A kinematic body only raises triggers with a static collider.
    body->isKinematic = true;
    // The floor has no body and counts as static, so making the ball kinematic ends the contact
    // although neither object moved.
    EXPECT_EQ(Step(), (Log{"ball.OnCollisionExit(floor)", "floor.OnCollisionExit(ball)"}));
    floor->isTrigger = true;
    EXPECT_EQ(Step(), (Log{"ball.OnTriggerEnter(floor)", "floor.OnTriggerEnter(ball)"}));
    EXPECT_EQ(Step(), (Log{"ball.OnTriggerStay(floor)", "floor.OnTriggerStay(ball)"}));
    ball->transform().SetPosition({0, 3, 0});
    EXPECT_EQ(Step(), (Log{"ball.OnTriggerExit(floor)", "floor.OnTriggerExit(ball)"}));
}

TEST_F(Physics3DTest, TurnedBoxesTouchOnlyWhenTheirVolumesDo) {
    auto* still = Make<BoxCollider>("still", {0, 0, 0});
    auto* turned = Make<BoxCollider>("turned", {0.95f, 0.95f, 0});
    turned->gameObject().AddComponent<Rigidbody>();
    // The centres are about 1.34 apart along the diagonal. Less the half width of 0.5, the turned
    // face is 0.84 from the origin, while the still box's corner reaches just 0.71.
    turned->transform().SetEulerAngles({0, 0, 45});
    // Their world bounds overlap, but a face of the turned box keeps clear of the other's corner.
    EXPECT_EQ(Step(), Log{});

    turned->transform().SetPosition({1.15f, 0, 0}); // a corner of the turned box now pokes in
    EXPECT_EQ(Step(), (Log{"still.OnCollisionEnter(turned)", "turned.OnCollisionEnter(still)"}));
    const Collision& c = turned->GetComponent<ContactRecorder>()->collisions.back();
    // The poking edge is parallel to z and overlaps the other box along its whole length, hence
    // one contact at z 0.5 and one at z -0.5.
    ASSERT_EQ(c.contacts.size(), 2u); // both ends of the poking edge
    for (const ContactPoint& p : c.contacts) {
        // Half the diagonal of a unit square is 0.7071, which puts the edge at x 0.4429. That is
        // 0.0571 behind the face at x 0.5, the depth reported as a negative separation.
        EXPECT_NEAR(p.point.x, 1.15f - 0.70710678f, 1e-4f);
        EXPECT_NEAR(p.point.y, 0, 1e-4f);
        EXPECT_NEAR(std::fabs(p.point.z), 0.5f, 1e-4f);
        EXPECT_EQ(p.normal, Vector3(1, 0, 0));
        EXPECT_NEAR(p.separation, -(0.5f - (1.15f - 0.70710678f)), 1e-4f);
    }
    EXPECT_EQ(still->GetComponent<ContactRecorder>()->collisions.back().contacts[0].normal,
              Vector3(-1, 0, 0));
}

} // namespace
