// Transform shortcuts: moves in world and local space, per axis, scale, rotations the short way and
// beyond 360 degrees, the punch, DOKill, and the transform dying under its tweens.
#include "engine/tween/TransformTweens.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Shortcut functions start tweens on a child transform, and the tests compare its pose after a
// known number of frames. The child sits under a shifted parent, so a world-space target and a
// local one lead to different numbers. Most tweens checked halfway use linear easing, which makes
// the expected pose a plain fraction of the way. Several tests start new tweens from the pose that
// the earlier ones left behind, so their steps depend on order.
class TransformTweensTest : public shelltest::EngineTest {
protected:
    TransformTweensTest() {
        parent = GameObject::Create("parent");
        parent->transform().SetPosition({10, 0, 0});
        child = GameObject::Create("child");
        // Passing false keeps the child's local pose, so it starts at local zero, which is (10, 0,
        // 0) in the world.
        child->transform().SetParent(&parent->transform(), false);
    }
    Transform& T() { return child->transform(); }

    GameObject* parent;
    GameObject* child;
};

TEST_F(TransformTweensTest, MovesInWorldAndLocalSpace) {
    // Halfway from (10, 0, 0) to (12, 2, 0) is (11, 1, 0). At the end the local x is 12 - 10 = 2.
    DOMove(T(), {12, 2, 0}, 1.0f).SetEase(Ease::Linear);
    Frames(2, 0.25);
    EXPECT_EQ(T().Position(), Vector3(11, 1, 0));
    Frames(2, 0.25);
    EXPECT_EQ(T().LocalPosition(), Vector3(2, 2, 0));

    // Three tweens share one transform, starting from local (2, 2, 0). Halfway to x 0, y 0 and z 4
    // is (1, 1, 2), which holds only if each writes its own axis.
    DOLocalMoveX(T(), 0, 0.5f).SetEase(Ease::Linear);
    DOMoveY(T(), 0, 0.5f).SetEase(Ease::Linear);
    DOLocalMoveZ(T(), 4, 0.5f).SetEase(Ease::Linear);
    Frame(0.25);
    EXPECT_EQ(T().LocalPosition(), Vector3(1, 1, 2)) << "each axis tween leaves the other axes alone";
    Frame(0.25);
    EXPECT_EQ(T().Position(), Vector3(10, 0, 4));
}

TEST_F(TransformTweensTest, ScalesAndRotates) {
    DOScale(T(), 3.0f, 1.0f).SetEase(Ease::Linear);
    // Set before the rotation tween plays, so that it starts at 350 degrees. The short way to 10
    // is 20 degrees, which puts the halfway point at 0.
    T().SetLocalEulerAngles({0, 0, 350});
    Tween shortWay = DOLocalRotate(T(), {0, 0, 10}, 1.0f).SetEase(Ease::Linear);
    Frames(2, 0.25);
    EXPECT_EQ(T().LocalScale(), Vector3(2, 2, 2));
    EXPECT_LT(Quaternion::Angle(T().LocalRotation(), Quaternion::Identity()), 0.01f) << "through 0, not 180";
    Frames(2, 0.25);
    EXPECT_FALSE(shortWay.IsActive());

    T().SetLocalEulerAngles({0, 0, 0});
    // This mode keeps the full 720 degrees: after 0.125 seconds 720 * 0.125 = 90, and after 0.625
    // seconds 450, which is 90 again.
    DOLocalRotate(T(), {0, 0, 720}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Frame(0.125); // an eighth of two turns
    EXPECT_NEAR(T().LocalEulerAngles().z, 90.0f, 0.01f);
    Frames(2, 0.25);
    EXPECT_NEAR(T().LocalEulerAngles().z, 90.0f, 0.01f) << "a full turn later";

    // The long rotation still has 0.375 seconds to go and would otherwise keep writing the same
    // rotation as the next tween.
    DOKill(T());
    // With the parent turned by 30 degrees, a world angle of 90 needs a local angle of 90 - 30 =
    // 60.
    parent->transform().SetEulerAngles({0, 0, 30});
    DORotate(T(), {0, 0, 90}, 0.5f);
    Frames(3, 0.25);
    EXPECT_NEAR(T().EulerAngles().z, 90.0f, 0.01f);
    EXPECT_NEAR(T().LocalEulerAngles().z, 60.0f, 0.01f);
}

TEST_F(TransformTweensTest, PunchSwingsAndComesBackToRest) {
    T().SetLocalScale({2, 2, 2});
    // The punch is an offset around the current scale of 2. Its z part is 0, so z must not move at
    // all.
    Tween punch = DOPunchScale(T(), {1, 1, 0}, 1.0f, 4);
    Frame(0.125); // the first swing's peak
    EXPECT_GT(T().LocalScale().x, 2.5f);
    EXPECT_FLOAT_EQ(T().LocalScale().z, 2.0f);
    Frame(0.25); // past the rest scale on the way back
    EXPECT_LT(T().LocalScale().x, 2.0f);
    // Brings the total to 1.125 seconds, past the end, where the scale must be exactly the one it
    // began with.
    Frames(3, 0.25);
    EXPECT_FALSE(punch.IsActive());
    EXPECT_EQ(T().LocalScale(), Vector3(2, 2, 2));
}

TEST_F(TransformTweensTest, DOKillStopsOnlyThatTransformsTweens) {
    Tween move = DOLocalMoveX(T(), 4, 1.0f).SetEase(Ease::Linear);
    Tween scale = DOScale(T(), 2.0f, 1.0f);
    Tween other = DOScale(parent->transform(), 2.0f, 1.0f);
    Frames(2, 0.25);
    // A plain kill leaves values where they are: x stays at 2, half of the way to 4.
    EXPECT_EQ(DOKill(T()), 2);
    EXPECT_FLOAT_EQ(T().LocalPosition().x, 2.0f);
    EXPECT_FALSE(move.IsActive() || scale.IsActive());
    EXPECT_TRUE(other.IsActive());
    // Passing true first brings the tween to its end, so the scale jumps to 2 although half of the
    // time was left.
    EXPECT_EQ(DOKill(parent->transform(), true), 1);
    EXPECT_EQ(parent->transform().LocalScale(), Vector3(2, 2, 2));
}

TEST_F(TransformTweensTest, DestroyingTheObjectKillsItsTweensWithoutTouchingIt) {
    int completes = 0;
    Tween move = DOMoveX(T(), 5, 1.0f).OnComplete([&] { ++completes; });
    Tween scale = DOScale(parent->transform(), 2.0f, 1.0f).OnComplete([&] { ++completes; });
    Frame(0.25);
    // One tween targets the destroyed object and the other its child, so both must end.
    DestroyImmediate(parent); // the child goes with it
    // Runs past the full second of both tweens, when they would have completed if they were still
    // alive.
    Frames(4, 0.25);
    EXPECT_FALSE(move.IsActive() || scale.IsActive());
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

} // namespace
