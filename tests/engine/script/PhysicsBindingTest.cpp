// The physics classes as scripts see them: the 2D queries with their masks and depth ranges and the
// hit tables they return, collider and body settings written by scripts and seen by the physics, the
// 3D ray queries (mesh hits included), layer masks, and a real contact's Collision2D as a table.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Mesh.h"
#include "engine/script/Bindings.h"
#include "engine/script/bindings/PhysicsBindings.h"
#include "engine/script/bindings/PhysicsValues.h"
#include "tests/engine/script/ScriptFixture.h"

#include <any>
#include <gmock/gmock.h>
#include <lua.hpp>
#include <optional>

using namespace engine;
using testing::HasSubstr;

namespace scripttest {

// Keeps the first collision its object is told about.
class CollisionCatcher : public Behaviour {
    SHELL_OBJECT(CollisionCatcher, Behaviour)
public:
    // A copy, so it stays readable after the message has been delivered. It is empty until the
    // first collision, and later ones do not overwrite it.
    std::optional<Collision2D> first;
    void Awake() override {
        // The payload must hold a Collision2D; any other type would make any_cast throw
        // std::bad_any_cast.
        RegisterMessageHandler("OnCollisionEnter2D", [this](const std::any& payload) {
            if (!first)
                first = std::any_cast<const Collision2D&>(payload);
        });
    }
};
SHELL_DEFINE_TYPE(CollisionCatcher) {}

class PhysicsBindingTest : public ScriptTest {
protected:
    PhysicsBindingTest() {
        // Built on first use and then shared by the tests of this process; each test installs the
        // same set into its own state. The pointer to const keeps a test from changing it for the
        // next one.
        static const auto bindings = [] {
            auto b = std::make_shared<script::Bindings>();
            script::OpenPhysicsBindings(*b);
            return std::shared_ptr<const script::Bindings>(std::move(b));
        }();
        // EXPECT rather than ASSERT, since a fatal assertion returns from the function with a
        // value and cannot be used in a constructor. In the script, a hit is a Lua table whose
        // collider is read, and anything else is taken as the collider itself.
        EXPECT_TRUE(lua.Install(bindings).LogIfError());
        // names(list): the object names of colliders or hits, joined by commas.
        Run(R"(
            function names(list)
                local out = {}
                for i, c in ipairs(list) do
                    out[i] = (type(c) == 'table' and c.collider or c).gameObject.name
                end
                return table.concat(out, ',')
            end
        )");
    }
    // Places the object and sets its layer before the component is added, so the collider starts
    // out with its final position and layer. The pointer returned is the component, through which
    // a test can go on to set the shape.
    template <class C> C* Make(const char* name, Vector3 position, int layer = 0) {
        GameObject* go = GameObject::Create(name);
        go->transform().SetPosition(position);
        go->SetLayer(layer);
        return go->AddComponent<C>();
    }
};

TEST_F(PhysicsBindingTest, TwoDimensionalQueriesReturnCollidersAndHitTables) {
    // Front and back overlap around the origin and differ in depth (-1 and 2), while ui stands
    // apart at x = 5 on layer 5. This lets the cases below separate depth, layer and distance.
    Make<CircleCollider2D>("front", {0, 0, -1})->radius = 1;
    Make<BoxCollider2D>("back", {0, 0, 2})->size = {2, 2};
    Make<BoxCollider2D>("ui", {5, 0, 0}, 5);
    // Overlap lists come in order of depth: front at -1, ui at 0, back at 2. Rays go by distance
    // instead, so ui comes last, and front precedes back although both begin at x = -1. The flat
    // box at x = 3 spans 0.8 to 5.2 and meets all three; turned by 90 degrees it spans only 2.5 to
    // 3.5 and meets none. A missed ray still gives a hit table, with a nil collider.
    struct Case {
        const char* expression;
        const char* result;
    } cases[] = {
        {"P.OverlapPoint(V2(0, 0)).gameObject.name", "front"},
        {"P.OverlapPoint(Engine.Vector3(0, 0, 99)).gameObject.name", "front"}, // z dropped
        {"names(P.OverlapPointAll(V2(0, 0)))", "front,back"},
        {"names(P.OverlapPointAll(V2(0, 0), P.AllLayers, 0, 5))", "back"},
        {"P.OverlapPoint(V2(5, 0)).gameObject.name", "ui"},
        {"P.OverlapPoint(V2(5, 0), Engine.LayerMask.GetMask('Default'))", "nil"},
        {"P.OverlapCircle(V2(4.2, 0), 0.5).gameObject.name", "ui"},
        {"names(P.OverlapCircleAll(V2(2.5, 0), 3))", "front,ui,back"},
        {"names(P.OverlapBoxAll(V2(3, 0), V2(4.4, 1), 0))", "front,ui,back"},
        {"P.OverlapBox(V2(3, 0), V2(4.4, 1), 90)", "nil"},
        {"names(P.RaycastAll(V2(-5, 0), V2(1, 0)))", "front,back,ui"},
        {"#P.RaycastAll(V2(-5, 0), V2(1, 0), 5)", "2"},
        {"P.Raycast(V2(-5, 3), V2(1, 0)).collider", "nil"},
    };
    // Globals, because locals would not survive into the separate chunks evaluated below.
    Run("P, V2 = Engine.Physics2D, Engine.Vector2");
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.result) << c.expression;

    // The direction (2, 0) is normalised, so the distance is in world units: from x = -5 to the
    // circle's edge at x = -1 is 4, and 4 of the allowed 10 gives the fraction 0.4. hit is global
    // so that it can be looked at again after the collider is gone.
    Run(R"(
        hit = P.Raycast(V2(-5, 0), V2(2, 0), 10)
        assert(hit.collider.gameObject.name == 'front' and hit.point == V2(-1, 0) and hit.normal == V2(-1, 0))
        assert(math.abs(hit.distance - 4) < 1e-5 and math.abs(hit.fraction - 0.4) < 1e-5)
    )");
    // The hit table keeps its reference to the destroyed collider, which IsNull must recognise.
    // The next ray passes the empty place and finds the box behind it.
    DestroyImmediate(GameObject::Find("front"));
    EXPECT_EQ(Eval("IsNull(hit.collider)"), "true");
    EXPECT_EQ(Eval("P.Raycast(V2(-5, 0), V2(1, 0)).collider.gameObject.name"), "back");
    EXPECT_THAT(ErrorOf("P.OverlapPoint('here')"),
                HasSubstr("invalid arguments to method: Physics2D.OverlapPoint"));
    EXPECT_THAT(ErrorOf("P.OverlapCircle(V2(0, 0))"),
                HasSubstr("invalid arguments to method: Physics2D.OverlapCircle"));
}

TEST_F(PhysicsBindingTest, ScriptsSetCollidersAndBodiesThatThePhysicsSees) {
    auto* box = Make<BoxCollider2D>("piece", {0, 0, 0});
    // Size (4, 1) with offset (0, 2) covers x from -2 to 2 and y from 1.5 to 2.5, so (1.9, 2.4) is
    // inside and the object's own origin is not. rawequal checks that a component comes back as
    // the same Lua object however it is reached.
    Run(R"(
        local go = Engine.GameObject.Find('piece')
        local box = go:GetComponent(Engine.BoxCollider2D)
        box.size = Engine.Vector2(4, 1)
        box.offset = Engine.Vector2(0, 2)
        box.isTrigger = true
        assert(box:OverlapPoint(Engine.Vector3(1.9, 2.4, 0)) and not box:OverlapPoint(Engine.Vector2(0, 0)))
        local body = go:AddComponent(Engine.Rigidbody2D)
        body.bodyType = Engine.RigidbodyType2D.Kinematic
        assert(body.isKinematic and rawequal(box.attachedRigidbody, body))
        body.isKinematic = false
        local poly = Engine.GameObject('poly'):AddComponent(Engine.PolygonCollider2D)
        poly.points = {Engine.Vector2(10, 0), Engine.Vector2(12, 0), Engine.Vector2(11, 2)}
        assert(#poly.points == 3 and poly.points[3] == Engine.Vector2(11, 2))
        circle = Engine.GameObject('circle'):AddComponent(Engine.CircleCollider2D)
        circle.radius = 0.25
        circle.transform.position = Engine.Vector3(-3, 0, 0)
    )");
    EXPECT_EQ(box->size, Vector2(4, 1));
    EXPECT_TRUE(box->isTrigger);
    // Clearing isKinematic in the script turned the Kinematic body into a Dynamic one.
    EXPECT_EQ(box->AttachedRigidbody()->bodyType, RigidbodyType2D::Dynamic);
    // At y = 1 the triangle reaches from x = 10.5 to 11.5, so this point is inside.
    EXPECT_EQ(Physics2D::OverlapPoint({11, 1})->gameObject().Name(), "poly");
    // The point is 0.2 from the centre at x = -3, just within the radius of 0.25.
    EXPECT_EQ(Physics2D::OverlapPoint({-3.2f, 0})->gameObject().Name(), "circle");
    // A disabled collider drops out of the queries, so the same point now finds nothing.
    Run("circle.enabled = false");
    EXPECT_EQ(Physics2D::OverlapPoint({-3.2f, 0}), nullptr);
}

TEST_F(PhysicsBindingTest, RayQueriesInThreeDimensions) {
    // Box and sphere stand behind one another on the z axis; the quad is moved to x = 3 so that
    // rays along the axis miss it.
    Make<BoxCollider>("box", {0, 0, 5});
    auto* sphere = Make<SphereCollider>("sphere", {0, 0, 10});
    Mesh* quad = world->Create<Mesh>();
    quad->SetVertices({{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}});
    quad->SetUv({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // The diagonal from corner 0 to corner 2 splits the quad: triangle 0 is the upper left half,
    // triangle 1 the lower right.
    quad->SetTriangles({0, 3, 2, 0, 2, 1});
    Make<MeshCollider>("quad", {3, 0, 5})->sharedMesh = quad;
    // The ray's direction (0, 0, 2) is normalised to length 1. The box is hit at z = 4.5, so a
    // limit of 4 falls short and gives nil, unlike the 2D miss. On the quad, (3.5, -0.5) is (0.5,
    // -0.5) from its centre: the lower right half, hence triangle 1, with texture coordinates (1.5
    // / 2, 0.5 / 2) = (0.75, 0.25). A hit on the box has triangle index -1. With radius 3 the
    // sphere begins at z = 7, beyond a limit of 5.
    Run(R"(
        local V3 = Engine.Vector3
        local ray = Engine.Ray(V3(0, 0, 0), V3(0, 0, 2))
        assert(ray.direction == V3(0, 0, 1) and ray:GetPoint(3) == V3(0, 0, 3))
        local hit = Engine.Physics.Raycast(ray)
        assert(hit.collider.gameObject.name == 'box' and hit.point == V3(0, 0, 4.5))
        assert(hit.normal == V3(0, 0, -1))
        assert(math.abs(hit.distance - 4.5) < 1e-5 and hit.triangleIndex == -1)
        assert(Engine.Physics.Raycast(V3(0, 0, 0), V3(0, 0, 1), 4) == nil)
        assert(Engine.Physics.Raycast(ray, 100, Engine.LayerMask.GetMask('Water')) == nil)
        assert(names(Engine.Physics.RaycastAll(ray)) == 'box,sphere')
        local onMesh = Engine.Physics.Raycast(V3(3.5, -0.5, 0), V3(0, 0, 1))
        assert(onMesh.collider.gameObject.name == 'quad' and onMesh.triangleIndex == 1)
        assert((onMesh.textureCoord - Engine.Vector2(0.75, 0.25)).magnitude < 1e-5)
        sphere = Engine.GameObject.Find('sphere'):GetComponent(Engine.SphereCollider)
        sphere.radius = 3
        assert(math.abs(sphere:Raycast(ray, 100).distance - 7) < 1e-5 and sphere:Raycast(ray, 5) == nil)
        local body = sphere.gameObject:AddComponent(Engine.Rigidbody)
        body.isKinematic = true
        assert(rawequal(sphere.attachedRigidbody, body))
    )");
    EXPECT_EQ(sphere->radius, 3.0f);
    // A start point without a direction fits none of the accepted argument lists.
    EXPECT_THAT(ErrorOf("Engine.Physics.Raycast(Engine.Vector3.zero)"),
                HasSubstr("invalid arguments to method: Physics.Raycast"));
}

TEST_F(PhysicsBindingTest, LayerMasksByName) {
    // A mask has bit n set for layer n: Default is 0 and UI is 5, so 1 + 32 = 33; Ignore Raycast
    // is 2 and Water is 4, so 4 + 16 = 20. Unknown names add no bit, and the names may come as
    // separate arguments or as one table. A layer number out of range gives an empty name.
    struct Case {
        const char* expression;
        const char* result;
    } cases[] = {
        {"Engine.LayerMask.GetMask('Default', 'UI')", "33"},
        {"Engine.LayerMask.GetMask({'Water', 'nothing', 'Ignore Raycast'})", "20"},
        {"Engine.LayerMask.GetMask('nothing')", "0"},
        {"Engine.LayerMask.NameToLayer('UI')", "5"},
        {"Engine.LayerMask.NameToLayer('nothing')", "-1"},
        {"Engine.LayerMask.LayerToName(4)", "Water"},
        {"Engine.LayerMask.LayerToName(40) == ''", "true"},
        {"Engine.Physics2D.DefaultRaycastLayers == Engine.Physics.DefaultRaycastLayers", "true"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.result) << c.expression;
}

TEST_F(PhysicsBindingTest, ARealCollisionReachesScriptsAsATable) {
    // The box of height 2 centred at 1.25 reaches down to 0.25, while the ground's top is at 0.5.
    // They overlap by 0.25 from the start, so one short frame is enough for a contact.
    auto* faller = Make<BoxCollider2D>("faller", {0, 1.25f, 0});
    faller->size = {2, 2};
    faller->gameObject().AddComponent<Rigidbody2D>();
    // The catcher sits on the faller, so collider means the ground and otherCollider the faller.
    // Only the faller has a body, which is why the script finds rigidbody nil.
    auto* catcher = faller->gameObject().AddComponent<CollisionCatcher>();
    Make<BoxCollider2D>("ground", {0, 0, 0})->size = {10, 1};
    Frame(0.02);
    // Stops here without a collision, as the next line dereferences it.
    ASSERT_TRUE(catcher->first);
    // Converts the collision directly and stores it as a global, so the table's content is checked
    // apart from how messages reach scripts. lua_setglobal pops the pushed value again.
    script::Marshal<Collision2D>::Push(lua.L(), *catcher->first);
    lua_setglobal(lua.L(), "collision");
    // The normal (0, 1) points up from the ground towards the faller, and a negative separation
    // means that the shapes overlap. Contact points may lie anywhere within 0.3 of the ground's
    // top at 0.5.
    Run(R"(
        local c = collision
        assert(c.collider.gameObject.name == 'ground' and c.otherCollider.gameObject.name == 'faller')
        assert(c.gameObject.name == 'ground' and c.rigidbody == nil)
        assert(rawequal(c.otherRigidbody, c.otherCollider.attachedRigidbody))
        assert(#c.contacts > 0)
        for _, p in ipairs(c.contacts) do
            assert(p.normal == Engine.Vector2(0, 1) and p.separation < 0 and math.abs(p.point.y - 0.5) < 0.3)
        end
    )");
}

} // namespace scripttest
