// 2D queries: every shape against one scene, over depth ranges and layer masks, in hit order; colliders
// following their transforms and fields; the layer-name table.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Serves as a bit index, so a mask that holds just this layer is 1 << 8, or 256.
constexpr int PiecesLayer = 8;

// The fixture names the user layer before each test and clears the name afterwards. The name table
// is reached through static calls and outlives a test, so a name left behind would show up in the
// tests that follow.
class Physics2DQueryTest : public shelltest::EngineTest {
protected:
    Physics2DQueryTest() { LayerMask::SetLayerName(PiecesLayer, "Pieces"); }
    ~Physics2DQueryTest() override { LayerMask::SetLayerName(PiecesLayer, ""); }

    // Places the object and sets its layer before the collider is added, then returns the
    // collider. Callers set the shape fields on the returned pointer, so every shape here depends
    // on field changes made after AddComponent being picked up.
    template <class C> C* Make(const char* name, Vector3 position, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(position);
        go->SetLayer(layer);
        return go->AddComponent<C>();
    }
    // The size is the full edge length, centred on the position: {2, 2} at the origin covers -1 to
    // 1 on both axes.
    BoxCollider2D* Box(const char* name, Vector3 position, Vector2 size, int layer = 0) {
        auto* box = Make<BoxCollider2D>(name, position, layer);
        box->size = size;
        return box;
    }
    CircleCollider2D* Circle(const char* name, Vector3 position, float radius, int layer = 0) {
        auto* circle = Make<CircleCollider2D>(name, position, layer);
        circle->radius = radius;
        return circle;
    }

    // The scene of the query table. At the origin, front to back: "front" (z -1), "tie" and "mid"
    // (both z 0.5, "tie" created later), "back" (z 2); "ignored" sits there on the Ignore Raycast layer,
    // and a disabled collider and one on an inactive object never count.
    void BuildScene() {
        // Created first yet expected last among equal hits, since depth decides before creation
        // order does. Its left side at x -1 is the first thing the table's long ray meets.
        Box("back", {0, 0, 2}, {2, 2});
        auto* mid = Make<PolygonCollider2D>("mid", {0, 0, 0.5f});
        // The left edge runs from (-1, -1) to (0, 1), so a ray at y 0.2 enters at x -0.4, just
        // behind "tie" at x -0.5.
        mid->points = {{-1, -1}, {1, -1}, {0, 1}};
        Box("tie", {0, 0, 0.5f}, {1, 1});
        Circle("front", {0, 0, -1}, 1);
        Circle("user", {5, 0, 0}, 0.5f, PiecesLayer);
        // The box turns into a thin diagonal bar reaching 2 units each way along the 45 degree
        // line and 0.25 to either side of it. The offset (1.2, 1.2) is about 1.7 along the bar and
        // inside; (1, 0) is about 0.71 off its axis and outside.
        Box("diamond", {10, 0, 0}, {4, 0.5f})->transform().SetEulerAngles({0, 0, 45});
        // At 3 x 3 and z 0 this box and the inactive one would cover the origin and appear between
        // "front" and "tie" in the results if they were counted by mistake.
        Box("disabled", {0, 0, 0}, {3, 3})->SetEnabled(false);
        Box("inactive", {0, 0, 0}, {3, 3})->gameObject().SetActive(false);
        Box("ignored", {0, 0, 0}, {1, 1}, LayerMask::IgnoreRaycastLayer);
    }

    // The four overloads reduce each kind of query result to a list of names, so queries for one
    // hit and for many can share a single table.
    static std::vector<std::string> NamesOf(const std::vector<Collider2D*>& colliders) {
        std::vector<std::string> out;
        for (Collider2D* c : colliders)
            out.push_back(c->gameObject().Name());
        return out;
    }
    static std::vector<std::string> NamesOf(const std::vector<RaycastHit2D>& hits) {
        std::vector<std::string> out;
        for (const RaycastHit2D& h : hits)
            out.push_back(h.collider->gameObject().Name());
        return out;
    }
    // A null collider becomes an empty list, which lets a missed single query be compared with {}
    // like any other row.
    static std::vector<std::string> NamesOf(Collider2D* c) {
        return c ? std::vector<std::string>{c->gameObject().Name()} : std::vector<std::string>{};
    }
    static std::vector<std::string> NamesOf(const RaycastHit2D& hit) {
        return hit ? std::vector<std::string>{hit.collider->gameObject().Name()} : std::vector<std::string>{};
    }
};

using NameList = std::vector<std::string>;

TEST_F(Physics2DQueryTest, EveryQueryShapeHonoursDepthRangeAndLayerMaskInHitOrder) {
    BuildScene();
    const float inf = Mathf::Infinity;
    // Leaves out the Ignore Raycast layer, which is why "ignored" shows up just in the rows that
    // pass the full mask.
    const int def = Physics2D::DefaultRaycastLayers;
    const int all = Physics2D::AllLayers;
    // Needs the name set by the fixture's constructor: GetMask skips unknown names, so without it
    // this mask would be 0 and match nothing.
    const int pieces = LayerMask::GetMask({"Pieces"});
    const int defaultOnly = LayerMask::GetMask({"Default"});
    const Vector2 o(0, 0);
    auto point = [](Vector2 p, int mask, float lo, float hi) {
        return NamesOf(Physics2D::OverlapPointAll(p, mask, lo, hi));
    };
    // At (1.3, 0) a radius of 0.4 reaches back to x 0.9. That touches "front" and "back", which
    // both extend to x 1, but not "tie", which ends at 0.5, nor the sloping side of "mid", about
    // 0.72 away.
    auto circle = [](Vector2 p, float r, int mask, float lo, float hi) {
        return NamesOf(Physics2D::OverlapCircleAll(p, r, mask, lo, hi));
    };
    // The bar centred at (2.5, 2.5) is 5 long, and its centre lies about 3.54 from the origin.
    // Turned by 45 degrees, its end comes within 1.04 of the origin: past the corner of "back" at
    // (1, 1), yet just short of the "front" circle of radius 1. Unturned, it stays between y 2.4
    // and 2.6 and misses.
    auto box = [](Vector2 p, Vector2 size, float angle, int mask, float lo, float hi) {
        return NamesOf(Physics2D::OverlapBoxAll(p, size, angle, mask, lo, hi));
    };
    // Hits are sorted by distance first. From (-5, 0.2) the entries are at about 4 for "back",
    // 4.02 for "front", 4.5 for "tie", 4.6 for "mid", 9.54 for "user" and 14.85 for "diamond", so
    // a limit of 4.3 keeps the first two.
    auto ray = [](Vector2 p, Vector2 direction, float distance, int mask, float lo, float hi) {
        return NamesOf(Physics2D::RaycastAll(p, direction, distance, mask, lo, hi));
    };
    // Each query runs while the array is being initialised, and the loop below merely compares
    // stored lists. The scene must therefore be complete before the array is built.
    struct Case {
        const char* label;
        NameList actual, expected;
    };
    // Overlap results go from low z to high z, and at equal z the collider created later comes
    // first, hence "tie" before "mid". Depth bounds include both ends: an upper bound of -1 still
    // finds "front". A ray that starts inside shapes meets them at distance 0, so the same depth
    // order settles the tie. A zero direction or zero length turns the ray into a point test, even
    // with an infinite distance.
    const Case cases[] = {
        {"point, default mask", point(o, def, -inf, inf), {"front", "tie", "mid", "back"}},
        {"point, all layers", point(o, all, -inf, inf), {"front", "ignored", "tie", "mid", "back"}},
        {"point, depth 0..1", point(o, all, 0, 1), {"ignored", "tie", "mid"}},
        {"point, depth bound inclusive", point(o, all, -inf, -1), {"front"}},
        {"point, empty depth range", point(o, all, 3, 4), {}},
        {"point, single is front-most", NamesOf(Physics2D::OverlapPoint(o)), {"front"}},
        {"point, single within depth", NamesOf(Physics2D::OverlapPoint(o, all, 1, 2)), {"back"}},
        {"point, box corner only", point({0.9f, 0.9f}, def, -inf, inf), {"back"}},
        {"point, user layer in default mask", point({5, 0}, def, -inf, inf), {"user"}},
        {"point, user layer mask", point({5, 0}, pieces, -inf, inf), {"user"}},
        {"point, mask without the layer", point({5, 0}, defaultOnly, -inf, inf), {}},
        {"point, pieces mask at origin", point(o, pieces, -inf, inf), {}},
        {"point, along a turned box", point({11.2f, 1.2f}, def, -inf, inf), {"diamond"}},
        {"point, outside a turned box", point({11, 0}, def, -inf, inf), {}},
        {"circle, reaching two", circle({1.3f, 0}, 0.4f, def, -inf, inf), {"front", "back"}},
        {"circle, single", NamesOf(Physics2D::OverlapCircle({1.3f, 0}, 0.4f)), {"front"}},
        {"circle, depth excludes front", circle({1.3f, 0}, 0.4f, all, 0, inf), {"back"}},
        {"circle, layer mask", circle({4.2f, 0}, 0.4f, pieces, -inf, inf), {"user"}},
        {"circle, layer mask misses", circle({4.2f, 0}, 0.4f, defaultOnly, -inf, inf), {}},
        {"box, unturned misses", box({2.5f, 2.5f}, {5, 0.2f}, 0, def, -inf, inf), {}},
        {"box, turned reaches the corner", box({2.5f, 2.5f}, {5, 0.2f}, 45, def, -inf, inf), {"back"}},
        {"box, turned the other way misses", box({2.5f, 2.5f}, {5, 0.2f}, -45, def, -inf, inf), {}},
        {"box, covering the stack",
         box(o, {0.2f, 0.2f}, 30, all, -inf, 1),
         {"front", "ignored", "tie", "mid"}},
        {"box, single", NamesOf(Physics2D::OverlapBox({3.2f, 0}, {4, 0.2f}, 0)), {"user"}},
        {"box, single masked out", NamesOf(Physics2D::OverlapBox({3.2f, 0}, {4, 0.2f}, 0, defaultOnly)), {}},
        {"ray, all by distance",
         ray({-5, 0.2f}, {1, 0}, 20, def, -inf, inf),
         {"back", "front", "tie", "mid", "user", "diamond"}},
        {"ray, distance limit", ray({-5, 0.2f}, {1, 0}, 4.3f, def, -inf, inf), {"back", "front"}},
        {"ray, nearest", NamesOf(Physics2D::Raycast({-5, 0.2f}, {1, 0})), {"back"}},
        {"ray, nearest within depth",
         NamesOf(Physics2D::Raycast({-5, 0.2f}, {1, 0}, 20, all, -2, 0)),
         {"front"}},
        {"ray, layer mask", ray({-5, 0.2f}, {1, 0}, 20, pieces, -inf, inf), {"user"}},
        {"ray, unnormalised direction", ray({5, 5}, {0, -7}, 4.6f, def, -inf, inf), {"user"}},
        {"ray, pointing away", ray({5, 5}, {0, 1}, inf, def, -inf, inf), {}},
        {"ray, starting inside", ray(o, {1, 0}, 0.1f, def, -inf, inf), {"front", "tie", "mid", "back"}},
        {"ray, zero direction",
         ray(o, Vector2::Zero(), inf, def, -inf, inf),
         {"front", "tie", "mid", "back"}},
        {"ray, zero length", ray(o, {1, 0}, 0, all, 0, 1), {"ignored", "tie", "mid"}},
        {"ray, zero length on nothing", ray({3, 3}, Vector2::Zero(), inf, def, -inf, inf), {}},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the label tells
    // which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.label;
}

TEST_F(Physics2DQueryTest, RayHitsReportPointNormalDistanceAndFraction) {
    BuildScene();
    // The ray meets the left side of "back" at x -1, so the distance is -1 - (-5) = 4 and the
    // fraction is 4 / 20 = 0.2.
    RaycastHit2D box = Physics2D::Raycast({-5, 0.2f}, {1, 0}, 20);
    ASSERT_TRUE(box);
    EXPECT_EQ(box.point, Vector2(-1, 0.2f));
    EXPECT_EQ(box.normal, Vector2(-1, 0));
    EXPECT_FLOAT_EQ(box.distance, 4);
    EXPECT_FLOAT_EQ(box.fraction, 0.2f);

    // The top of the circle is at y 0.5, which is 4.5 below the start. The mask keeps the query to
    // the user layer.
    RaycastHit2D circle =
        Physics2D::Raycast({5, 5}, {0, -1}, Mathf::Infinity, LayerMask::GetMask({"Pieces"}));
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle.point, Vector2(5, 0.5f));
    EXPECT_EQ(circle.normal, Vector2(0, 1));
    EXPECT_FLOAT_EQ(circle.distance, 4.5f);
    EXPECT_FLOAT_EQ(circle.fraction, 0); // unbounded ray

    // Starting inside a shape gives the start as the point, distance 0, and the reversed direction
    // as the normal. That normal has unit length although the direction passed in is 2 long.
    RaycastHit2D inside = Physics2D::Raycast({0, 0}, {0, 2}, 1);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside.point, Vector2(0, 0));
    EXPECT_EQ(inside.normal, Vector2(0, -1));
    EXPECT_FLOAT_EQ(inside.distance, 0);

    EXPECT_FALSE(Physics2D::Raycast({-5, 5}, {1, 0}, 20));
}

TEST_F(Physics2DQueryTest, CollidersFollowTheirTransformAndFields) {
    GameObject* parent = GameObject::Create("parent");
    BoxCollider2D* box = Box("box", {0, 0, 0}, {1, 1});
    // The parent still sits at the origin with no turn or scale, so attaching the box leaves it
    // where it was.
    box->transform().SetParent(&parent->transform());
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0}), nullptr);

    box->size = {4, 1}; // a field change alone rebuilds the shape
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0}), box);
    // The offset moves the shape but not the transform: the box now spans y 1.5 to 2.5, so the
    // point at y 0 falls outside.
    box->offset = {0, 2};
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 2}), box);

    // The parent's scale and turn carry the child's box: local (1.5, 2) lands at (-2, 3).
    parent->transform().SetLocalScale({2, 1, 1});
    // Scale applies before the turn: (1.5, 2) becomes (3, 2), which the quarter turn carries to
    // (-2, 3).
    parent->transform().SetEulerAngles({0, 0, 90});
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 2}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({-2, 3}), box);
    // The half width of 2, doubled by the parent's scale, now points along world y. The box
    // therefore ends at y 4, between this probe and the next.
    EXPECT_EQ(Physics2D::OverlapPoint({-2, 3.9f}), box);
    EXPECT_EQ(Physics2D::OverlapPoint({-2, 4.1f}), nullptr);
    // The parent's z carries the child's depth to 7, inside the range 6 to 8 and outside 0 to 6.
    parent->transform().SetPosition({0, 0, 7});
    EXPECT_EQ(Physics2D::OverlapPoint({-2, 3}, Physics2D::AllLayers, 6, 8), box);
    EXPECT_EQ(Physics2D::OverlapPoint({-2, 3}, Physics2D::AllLayers, 0, 6), nullptr);

    // A circle's radius grows with the larger of its x and y scales.
    CircleCollider2D* circle = Circle("circle", {20, 0, 0}, 0.5f);
    // The radius becomes 0.5 * 3 = 1.5 in every direction, even along x where the scale is 1. The
    // edge is at x 21.5, between the two probes.
    circle->transform().SetLocalScale({1, 3, 1});
    EXPECT_EQ(Physics2D::OverlapPoint({21.4f, 0}), circle);
    EXPECT_EQ(Physics2D::OverlapPoint({21.6f, 0}), nullptr);
}

TEST_F(Physics2DQueryTest, SwitchedOffCollidersAreNotHitUntilSwitchedOn) {
    BoxCollider2D* box = Box("box", {0, 0, 0}, {1, 1});
    box->SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    box->SetEnabled(true);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), box);

    box->gameObject().SetActive(false);
    // With a zero direction this is a point test, so the same switches are checked through the ray
    // path as well.
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, Vector2::Zero()));
    box->gameObject().SetActive(true);
    EXPECT_TRUE(Physics2D::Raycast({0, 0}, Vector2::Zero()));

    // A body that is not simulated takes the collider on its own object out of queries, though
    // both the collider and the object remain switched on.
    auto* body = box->gameObject().AddComponent<Rigidbody2D>();
    body->simulated = false;
    EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 0}, 1).empty());
    body->simulated = true;
    EXPECT_EQ(Physics2D::OverlapCircleAll({0, 0}, 1).size(), 1u);

    // The collider is gone as soon as the call returns, with no frame in between. The box pointer
    // must not be used after this.
    DestroyImmediate(&box->gameObject());
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
}

TEST_F(Physics2DQueryTest, ConcavePolygonsAndDegenerateShapes) {
    auto* u = Make<PolygonCollider2D>("u", {0, 0, 0});
    u->points = {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}; // a U shape
    EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 2}), u);
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 2}), nullptr); // inside the notch
    EXPECT_EQ(Physics2D::OverlapPoint({3, 1.5f}), u);       // on the outline
    // The nearest arm of the U is 0.5 away on either side, so a radius of 0.4 fits in the notch
    // and 0.6 touches. A test against the convex hull would wrongly hit in both cases.
    EXPECT_EQ(Physics2D::OverlapCircle({1.5f, 2}, 0.4f), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircle({1.5f, 2}, 0.6f), u);
    RaycastHit2D hit = Physics2D::Raycast({1.5f, 5}, {0, -1});
    ASSERT_TRUE(hit);
    EXPECT_FLOAT_EQ(hit.distance, 4); // down the notch to its floor at y 1
    EXPECT_EQ(hit.normal, Vector2(0, 1));

    u->points = {{0, 0}, {1, 1}}; // fewer than three points: empty
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    // This ray runs straight along the two remaining points, so a shape still treated as a segment
    // would be hit.
    EXPECT_FALSE(Physics2D::Raycast({-1, -1}, {1, 1}));
}

TEST(LayerMaskTest, NamesAndMasks) {
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("TransparentFX"), 1);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("UI"), 5);
    // Unknown names give -1. So does the empty name, even though clearing a layer sets its name to
    // an empty string.
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    // The unknown name adds no bits and does not spoil the rest: 1 | 32 = 33.
    EXPECT_EQ(LayerMask::GetMask({"Default", "UI", "Nope"}), (1 << 0) | (1 << 5));
    EXPECT_EQ(LayerMask::DefaultRaycastLayers & (1 << 2), 0);
    // Together with the check above, this pins the default mask to every bit except bit 2, as -1
    // has all 32 bits set.
    EXPECT_EQ(LayerMask::DefaultRaycastLayers | (1 << 2), -1);

    // Has to exist before the refused rename so that its error is captured and counted.
    shelltest::LogCapture log;
    EXPECT_FALSE(LayerMask::SetLayerName(5, "Mine"));
    EXPECT_EQ(log.Count(LogType::Error, "not a user layer"), 1);
    EXPECT_EQ(LayerMask::LayerToName(5), "UI");
    ASSERT_TRUE(LayerMask::SetLayerName(31, "Top"));
    // Bit 31 is the sign bit of a 32-bit int, so the shift is done unsigned and the resulting mask
    // is negative.
    EXPECT_EQ(LayerMask::GetMask(std::vector<std::string>{"Top"}), static_cast<int>(1u << 31));
    EXPECT_EQ(LayerMask::LayerToName(31), "Top");
    // An empty name clears the layer again, which also keeps "Top" from leaking into other tests
    // through the shared table.
    EXPECT_TRUE(LayerMask::SetLayerName(31, ""));
    EXPECT_EQ(LayerMask::NameToLayer("Top"), -1);
    EXPECT_EQ(LayerMask::LayerToName(40), "");
    // Layer 32 is outside 0 to 31 and is refused even with every bit set; shifting a 32-bit value
    // by 32 would be undefined.
    EXPECT_FALSE(LayerMask::Contains(-1, 32));
    EXPECT_TRUE(LayerMask::Contains(-1, 31));
}

} // namespace
