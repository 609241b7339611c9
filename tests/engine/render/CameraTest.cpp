// Camera matrices and point conversions: known values for orthographic and perspective cameras,
// round trips through screen and viewport space with a partial viewport and a render-texture target,
// settable and resettable matrices, the oblique near plane, rays and the main camera.
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/engine/render/RenderFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace shelltest {
namespace {

class CameraTest : public RenderTest {
protected:
    Camera* MakeCamera(Vector3 position, bool ortho) {
        GameObject* go = GameObject::Create("Camera");
        go->transform().SetPosition(position);
        Camera* c = go->AddComponent<Camera>();
        c->orthographic = ortho;
        return c;
    }
};

// Compares each component on its own, so a failure shows which axis is off.
void ExpectNear(Vector3 a, Vector3 b, float tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(CameraTest, OrthographicConversionsOnTheScreen) {
    Camera* c = MakeCamera({0, 0, -10}, true); // 64 x 64 screen, size 5
    // The size is half the visible height, so 10 units fill 64 pixels at 6.4 pixels per unit. The
    // third value is the depth in front of the camera: 0 - (-10) = 10.
    ExpectNear(c->WorldToScreenPoint({0, 0, 0}), {32, 32, 10}, 1e-4f);
    ExpectNear(c->WorldToScreenPoint({5, -5, 3}), {64, 0, 13}, 1e-4f);
    ExpectNear(c->ScreenToWorldPoint({0, 64, 10}), {-5, 5, 0}, 1e-3f);
    ExpectNear(c->WorldToViewportPoint({2.5f, 0, 0}), {0.75f, 0.5f, 10}, 1e-5f);
    ExpectNear(c->ScreenToViewportPoint({16, 48, 7}), {0.25f, 0.75f, 7}, 1e-6f);
    Ray ray = c->ScreenPointToRay({16, 32, 0});
    // Pixel 16 is a quarter of the way across, or x -2.5. The ray begins on the near plane, 0.3 in
    // front of the camera at z -10.
    ExpectNear(ray.origin, {-2.5f, 0, -9.7f}, 1e-3f);
    ExpectNear(ray.direction, {0, 0, 1}, 1e-5f);
}

TEST_F(CameraTest, PerspectiveConversionsInARenderTexture) {
    Camera* c = MakeCamera({0, 0, 0}, false);
    c->fieldOfView = 90;
    c->targetTexture = MakeTarget(200, 100);
    EXPECT_FLOAT_EQ(c->Aspect(), 2.0f);
    // At 90 degrees the half height equals the depth, and the aspect of 2 doubles the half width
    // to 20. Thus x 10 is halfway from the centre to the right edge, or 0.75.
    ExpectNear(c->WorldToViewportPoint({10, 0, 10}), {0.75f, 0.5f, 10}, 1e-5f);
    ExpectNear(c->WorldToViewportPoint({0, 10, 10}), {0.5f, 1.0f, 10}, 1e-5f);
    ExpectNear(c->WorldToScreenPoint({-20, -5, 10}), {0, 25, 10}, 1e-3f);
    Ray ray = c->ViewportPointToRay({1, 0.5f, 0});
    ExpectNear(ray.direction, Vector3(2, 0, 1).Normalized(), 1e-4f);
    // The right edge at the near depth of 0.3 is x 0.3 * 2 = 0.6; the origin is there and not at
    // the camera's position.
    ExpectNear(ray.origin, {0.6f, 0, 0.3f}, 1e-4f);
}

TEST_F(CameraTest, ScreenAndWorldRoundTripWithAPartialViewport) {
    for (bool ortho : {true, false}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Camera* c = MakeCamera({1, 2, -8}, ortho);
        c->transform().SetEulerAngles({10, 25, 5});
        // The viewport is given as fractions of the target: 0.25 * 300 = 75 and 0.5 * 120 = 60 for
        // the corner, 150 by 60 for the size. The screen points below lie inside it.
        c->rect = Rect(0.25f, 0.5f, 0.5f, 0.5f);
        c->targetTexture = MakeTarget(300, 120);
        EXPECT_EQ(c->GetPixelRect(), Rect(75, 60, 150, 60));
        for (Vector3 screen : {Vector3(80, 70, 3), Vector3(200, 110, 12.5f), Vector3(150, 90, 40)}) {
            Vector3 world = c->ScreenToWorldPoint(screen);
            // The tolerance grows with depth, where rounding errors in the conversions grow too.
            ExpectNear(c->WorldToScreenPoint(world), screen, 2e-3f * std::max(1.0f, screen.z));
            Vector3 viewport = c->ScreenToViewportPoint(screen);
            ExpectNear(c->ViewportToWorldPoint(viewport), world, 2e-3f * screen.z);
            ExpectNear(c->ViewportToScreenPoint(viewport), screen, 1e-3f);
        }
        // A world point in front of the camera comes back from its screen point.
        Vector3 world(3, -1, 6);
        ExpectNear(c->ScreenToWorldPoint(c->WorldToScreenPoint(world)), world, 5e-3f);
    }
}

TEST_F(CameraTest, MatricesFollowTheSettingsUntilSet) {
    Camera* c = MakeCamera({0, 0, -10}, true);
    c->nearClipPlane = 1;
    c->farClipPlane = 11;
    Matrix4x4 p = c->ProjectionMatrix();
    // 1 / size = 1 / 5. With the planes at 1 and 11, the depth terms are -2 / 10 = -0.2 and -12 /
    // 10 = -1.2.
    EXPECT_FLOAT_EQ(p(0, 0), 0.2f);
    EXPECT_FLOAT_EQ(p(1, 1), 0.2f);
    EXPECT_FLOAT_EQ(p(2, 2), -0.2f);
    EXPECT_FLOAT_EQ(p(2, 3), -1.2f);
    // Camera space looks down negative z, so a point 10 units ahead has z -10.
    EXPECT_EQ(c->WorldToCameraMatrix().MultiplyPoint3x4({1, 2, 0}), Vector3(1, 2, -10));
    c->transform().SetEulerAngles({0, 90, 0}); // looking along +x
    EXPECT_EQ(c->WorldToCameraMatrix().MultiplyPoint3x4({5, 0, -10}), Vector3(0, 0, -5));

    Matrix4x4 custom = Matrix4x4::Scale({2, 3, 4});
    c->SetProjectionMatrix(custom);
    c->SetWorldToCameraMatrix(Matrix4x4::Identity());
    // Changed while the custom matrix is in force, so it shows no effect until the reset, when the
    // first entry becomes 1 / 1.
    c->orthographicSize = 1;
    EXPECT_EQ(c->ProjectionMatrix(), custom);
    EXPECT_TRUE(c->WorldToCameraMatrix().IsIdentity());
    c->ResetProjectionMatrix();
    c->ResetWorldToCameraMatrix();
    EXPECT_FLOAT_EQ(c->ProjectionMatrix()(0, 0), 1.0f);
    EXPECT_EQ(c->WorldToCameraMatrix().MultiplyPoint3x4({5, 0, -10}), Vector3(0, 0, -5));

    // A set aspect overrides the one derived from the target: 1 / (1 * 3). The reset returns to
    // the square screen's 1.
    c->SetAspect(3);
    EXPECT_FLOAT_EQ(c->ProjectionMatrix()(0, 0), 1.0f / 3.0f);
    c->ResetAspect();
    EXPECT_FLOAT_EQ(c->Aspect(), 1.0f);
}

TEST_F(CameraTest, ObliqueMatrixReplacesTheNearPlane) {
    Camera* c = MakeCamera({0, 0, 0}, false);
    c->nearClipPlane = 0.3f;
    c->farClipPlane = 1000;
    // A plane in camera space: its points satisfy y - z = 1.41421356, as with -1.58578644 + 3.
    // Both test points below are chosen to meet this.
    Vector4 plane(0, 0.70710678f, -0.70710678f, -1);
    Matrix4x4 p = c->CalculateObliqueMatrix(plane);
    Matrix4x4 original = c->ProjectionMatrix();
    // Just the depth row differs, so what appears where on screen stays the same and clipping
    // alone moves.
    EXPECT_EQ(p.GetRow(0), original.GetRow(0));
    EXPECT_EQ(p.GetRow(1), original.GetRow(1));
    EXPECT_EQ(p.GetRow(3), original.GetRow(3));
    // Computed separately in double precision.
    EXPECT_NEAR(p(2, 0), 0.0f, 1e-6f);
    EXPECT_NEAR(p(2, 1), 1.26908702f, 1e-4f);
    EXPECT_NEAR(p(2, 2), -0.26908702f, 1e-4f);
    EXPECT_NEAR(p(2, 3), -1.79476009f, 1e-4f);
    // Points of the clip plane land on the near plane of clip space.
    for (Vector3 onPlane : {Vector3(0.4f, -1.58578644f, -3), Vector3(-2, -5.58578644f, -7)}) {
        Vector4 clip = p * Vector4(onPlane, 1);
        EXPECT_NEAR(clip.z / clip.w, -1.0f, 1e-4f);
    }
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    Camera* a = MakeCamera({}, true);
    Camera* b = MakeCamera({}, true);
    Camera* tagged = MakeCamera({}, true);
    EXPECT_EQ(Camera::Main(), nullptr);
    b->gameObject().SetTag("MainCamera");
    tagged->gameObject().SetTag("MainCamera");
    // The untagged first camera is passed over, and of the two tagged ones the one created earlier
    // wins.
    EXPECT_EQ(Camera::Main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), tagged);
    // A disabled camera leaves this list as well, while an enabled one without the tag stays in
    // it.
    EXPECT_EQ(Camera::AllCameras(), (std::vector<Camera*>{a, tagged}));
}

} // namespace
} // namespace shelltest
