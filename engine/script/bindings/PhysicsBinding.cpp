// Engine.Physics and Engine.Ray: the 3D ray queries, each with an optional distance and layer mask.
// A hit reaches scripts as a RaycastHit table; Raycast gives nil when the ray hits nothing. Main
// thread.
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/PhysicsBindings.h"
#include "engine/script/bindings/PhysicsValues.h"
#include "engine/script/bindings/ValueText.h"

#include <optional>

namespace engine::script {

// Gives scripts a Ray value and the 3D ray queries, along with the table form of a hit. Both ways
// of calling a query, with a Ray or with an origin and a direction, end in the same local Raycast
// or RaycastAll, where the defaults for distance and mask are applied. Hits then pass through this
// Push, one new table each.
void Marshal<RaycastHit>::Push(lua_State* L, const RaycastHit& hit) {
    lua_createtable(L, 0, 7);
    PushField(L, "collider", hit.collider);
    PushField(L, "point", hit.point);
    PushField(L, "normal", hit.normal);
    PushField(L, "distance", hit.distance);
    PushField(L, "triangleIndex", hit.triangleIndex);
    PushField(L, "barycentricCoordinate", hit.barycentricCoordinate);
    PushField(L, "textureCoord", hit.textureCoord);
}

namespace {

using Distance = std::optional<float>;
using Mask = std::optional<int>;

// Converts the engine's bool and output parameter into an optional, so a script never sees a hit
// whose fields were not filled in.
std::optional<RaycastHit> Raycast(const Ray& ray, Distance distance, Mask mask) {
    RaycastHit hit;
    if (!Physics::Raycast(ray, hit, distance.value_or(Mathf::Infinity),
                          mask.value_or(Physics::DefaultRaycastLayers)))
        return std::nullopt;
    return hit;
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, Distance distance, Mask mask) {
    return Physics::RaycastAll(ray, distance.value_or(Mathf::Infinity),
                               mask.value_or(Physics::DefaultRaycastLayers));
}

} // namespace

void OpenPhysicsBinding(Bindings& bindings) {
    // Assigning direction stores the normalized vector, so (0, 3, 4) becomes (0, 0.6, 0.8). The
    // getter returns a copy, so a script has to assign a whole vector to change the direction.
    // Origin is a plain field and is stored as given.
    bindings.Value<Ray>("Engine", "Ray")
        .Constructor([](Vector3 origin, Vector3 direction) { return Ray(origin, direction); })
        .Field("origin", &Ray::origin)
        .Property(
            "direction", [](const Ray& r) { return r.direction; },
            [](Ray& r, Vector3 direction) { r.direction = direction.Normalized(); })
        .Method("GetPoint", &Ray::GetPoint)
        .ToString([](const Ray& r) {
            return FloatsText("Origin: ", {r.origin.x, r.origin.y, r.origin.z}) +
                   FloatsText(", Dir: ", {r.direction.x, r.direction.y, r.direction.z});
        });

    // The overloads differ in their leading arguments, one Ray or two Vector3 values, and distance
    // comes before mask in both. A single number after the ray is therefore a distance.
    bindings.Static("Engine", "Physics")
        .Constant("DefaultRaycastLayers", Physics::DefaultRaycastLayers)
        .Constant("AllLayers", Physics::AllLayers)
        .StaticProperty("queriesHitBackfaces", &Physics::QueriesHitBackfaces,
                        &Physics::SetQueriesHitBackfaces)
        .StaticMethod(
            "Raycast",
            [](const Ray& ray, Distance distance, Mask mask) { return Raycast(ray, distance, mask); },
            [](Vector3 origin, Vector3 direction, Distance distance, Mask mask) {
                // Building a Ray here keeps the defaults in one place, the local Raycast.
                return Raycast(Ray(origin, direction), distance, mask);
            })
        .StaticMethod(
            "RaycastAll",
            [](const Ray& ray, Distance distance, Mask mask) { return RaycastAll(ray, distance, mask); },
            [](Vector3 origin, Vector3 direction, Distance distance, Mask mask) {
                return RaycastAll(Ray(origin, direction), distance, mask);
            });
}

} // namespace engine::script
