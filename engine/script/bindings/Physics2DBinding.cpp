// Engine.Physics2D: the point, circle, box and ray queries over the 2D colliders, each with an
// optional layer mask and depth range; ray hits reach scripts as RaycastHit2D tables. Main thread.
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/PhysicsBindings.h"
#include "engine/script/bindings/PhysicsValues.h"

#include <optional>

namespace engine::script {

// Turns 2D physics queries into script functions and their ray hits into Lua tables. Each query
// lambda unwraps its PlanePoint arguments, fills in omitted options through the small helpers and
// calls the matching Physics2D function. Results that are ray hits come back through this Push,
// which leaves one new table on the Lua stack.
void Marshal<RaycastHit2D>::Push(lua_State* L, const RaycastHit2D& hit) {
    // The 5 presizes the hash part for the five fields below and should follow their count, though
    // Lua grows the table if it is too small. Each PushField pushes a value and then pops it into
    // the table, so the table is on top again for the next call.
    lua_createtable(L, 0, 5);
    PushField(L, "collider", hit.collider);
    PushField(L, "point", hit.point);
    PushField(L, "normal", hit.normal);
    PushField(L, "distance", hit.distance);
    PushField(L, "fraction", hit.fraction);
}

namespace {

using Mask = std::optional<int>;
using Depth = std::optional<float>;

// Only an absent mask becomes the default. An explicit 0 counts as a value and is passed on
// unchanged.
int MaskOf(Mask mask) {
    return mask.value_or(Physics2D::DefaultRaycastLayers);
}
// The two depth bounds default separately, so a script that gives only a minimum leaves the upper
// side open. The lower default is the negated limit and the upper one is the limit itself.
float MinDepth(Depth depth) {
    return depth.value_or(-Physics2D::NoDepthLimit);
}
float MaxDepth(Depth depth) {
    return depth.value_or(Physics2D::NoDepthLimit);
}

} // namespace

void OpenPhysics2DBinding(Bindings& bindings) {
    // Optional arguments are positional, and mask comes before the depths in each query. A Vector3
    // point such as (1, 2, 3) is queried at (1, 2); its z does not act as a depth filter, which
    // has to be given through minDepth and maxDepth.
    bindings.Static("Engine", "Physics2D")
        .Constant("DefaultRaycastLayers", Physics2D::DefaultRaycastLayers)
        .Constant("AllLayers", Physics2D::AllLayers)
        .StaticMethod("OverlapPoint",
                      [](PlanePoint p, Mask mask, Depth minDepth, Depth maxDepth) {
                          return Physics2D::OverlapPoint(p.value, MaskOf(mask), MinDepth(minDepth),
                                                         MaxDepth(maxDepth));
                      })
        .StaticMethod("OverlapPointAll",
                      [](PlanePoint p, Mask mask, Depth minDepth, Depth maxDepth) {
                          return Physics2D::OverlapPointAll(p.value, MaskOf(mask), MinDepth(minDepth),
                                                            MaxDepth(maxDepth));
                      })
        .StaticMethod("OverlapCircle",
                      [](PlanePoint p, float radius, Mask mask, Depth minDepth, Depth maxDepth) {
                          return Physics2D::OverlapCircle(p.value, radius, MaskOf(mask), MinDepth(minDepth),
                                                          MaxDepth(maxDepth));
                      })
        .StaticMethod("OverlapCircleAll",
                      [](PlanePoint p, float radius, Mask mask, Depth minDepth, Depth maxDepth) {
                          return Physics2D::OverlapCircleAll(p.value, radius, MaskOf(mask),
                                                             MinDepth(minDepth), MaxDepth(maxDepth));
                      })
        .StaticMethod("OverlapBox",
                      [](PlanePoint p, Vector2 size, float angle, Mask mask, Depth minDepth, Depth maxDepth) {
                          return Physics2D::OverlapBox(p.value, size, angle, MaskOf(mask), MinDepth(minDepth),
                                                       MaxDepth(maxDepth));
                      })
        .StaticMethod("OverlapBoxAll",
                      [](PlanePoint p, Vector2 size, float angle, Mask mask, Depth minDepth, Depth maxDepth) {
                          return Physics2D::OverlapBoxAll(p.value, size, angle, MaskOf(mask),
                                                          MinDepth(minDepth), MaxDepth(maxDepth));
                      })
        // Always a hit table: its collider is nil when the ray hit nothing.
        .StaticMethod("Raycast",
                      [](PlanePoint origin, PlanePoint direction, std::optional<float> distance, Mask mask,
                         Depth minDepth, Depth maxDepth) {
                          // The third script argument is the distance, not the mask, so
                          // Raycast(origin, direction, 8) limits the length to 8 and still uses
                          // the default layers. Without a distance the ray is unbounded.
                          return Physics2D::Raycast(origin.value, direction.value,
                                                    distance.value_or(Mathf::Infinity), MaskOf(mask),
                                                    MinDepth(minDepth), MaxDepth(maxDepth));
                      })
        .StaticMethod("RaycastAll", [](PlanePoint origin, PlanePoint direction, std::optional<float> distance,
                                       Mask mask, Depth minDepth, Depth maxDepth) {
            // Uses the same defaults as Raycast, so both consider the same ray and layers when
            // given the same arguments.
            return Physics2D::RaycastAll(origin.value, direction.value, distance.value_or(Mathf::Infinity),
                                         MaskOf(mask), MinDepth(minDepth), MaxDepth(maxDepth));
        });
}

} // namespace engine::script
