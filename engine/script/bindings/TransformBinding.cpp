// Engine.Transform and Engine.Space: the hierarchy, local and world pose, and conversions between
// local and world space. Main thread.
#include "engine/core/Transform.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/CoreBindings.h"

namespace engine::script {

namespace {

// Binds the transform hierarchy, pose and space conversions, mostly by registering the engine's
// member functions directly. Lambdas fill in where scripts may pass three separate numbers in
// place of a vector, or leave out trailing arguments; each packs its arguments and calls the same
// engine function as the vector form. The enum here exists for scripts alone: the engine functions
// take a bool, so Space arguments are converted on the way in. LookAt with a transform reads the
// target's position once, at the call, and does not follow it later.
enum class Space { World = 0, Self = 1 };

// Translate and Rotate take a flag that is true for the transform's own space, so World gives
// false and Self gives true.
bool SelfSpace(Space space) {
    return space == Space::Self;
}

} // namespace

void OpenTransformBinding(Bindings& bindings) {
    bindings.Enum<Space>("Engine", "Space", {{"World", Space::World}, {"Self", Space::Self}});

    // The parent setter and the short form of SetParent both call the one-argument SetParent, so
    // they treat the child's position alike. Properties given a getter alone, such as root,
    // lossyScale and forward, have no setter for scripts to use.
    bindings
        .Class<Transform>("Engine")
        // Hierarchy.
        .Property("parent", &Transform::Parent, [](Transform& t, Transform* parent) { t.SetParent(parent); })
        .Property("root", &Transform::Root)
        .Property("childCount", &Transform::ChildCount)
        .Method(
            "SetParent", [](Transform& t, Transform* parent) { t.SetParent(parent); },
            [](Transform& t, Transform* parent, bool worldPositionStays) {
                // Passes the script's choice on explicitly, where the short form leaves it to the
                // engine function.
                t.SetParent(parent, worldPositionStays);
            })
        .Method("GetChild", &Transform::GetChild)
        .Method("Find", &Transform::Find)
        .Method("IsChildOf", &Transform::IsChildOf)
        .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
        .Method("SetSiblingIndex", &Transform::SetSiblingIndex)
        .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
        .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
        .Method("DetachChildren", &Transform::DetachChildren)
        // Pose.
        .Property("position", &Transform::Position, &Transform::SetPosition)
        .Property("localPosition", &Transform::LocalPosition, &Transform::SetLocalPosition)
        .Property("rotation", &Transform::Rotation, &Transform::SetRotation)
        .Property("localRotation", &Transform::LocalRotation, &Transform::SetLocalRotation)
        .Property("eulerAngles", &Transform::EulerAngles, &Transform::SetEulerAngles)
        .Property("localEulerAngles", &Transform::LocalEulerAngles, &Transform::SetLocalEulerAngles)
        .Property("localScale", &Transform::LocalScale, &Transform::SetLocalScale)
        .Property("lossyScale", &Transform::LossyScale)
        .Property("right", &Transform::Right)
        .Property("up", &Transform::Up)
        .Property("forward", &Transform::Forward)
        .Method("SetPosition", &Transform::SetPosition,
                [](Transform& t, float x, float y, float z) {
                    // The braces build a Vector3, so SetPosition(1, 2, 3) does the same as passing
                    // the vector (1, 2, 3).
                    t.SetPosition({x, y, z});
                })
        .Method("SetLocalPosition", &Transform::SetLocalPosition,
                [](Transform& t, float x, float y, float z) {
                    t.SetLocalPosition({x, y, z});
                })
        .Method("SetLocalScale", &Transform::SetLocalScale,
                [](Transform& t, float x, float y, float z) {
                    t.SetLocalScale({x, y, z});
                })
        .Method("SetPositionAndRotation", &Transform::SetPositionAndRotation)
        .Method(
            "Translate", [](Transform& t, Vector3 d) { t.Translate(d); },
            [](Transform& t, Vector3 d, Space s) { t.Translate(d, SelfSpace(s)); },
            [](Transform& t, float x, float y, float z) {
                // With no Space argument the flag is left out as well, so the engine function's
                // own default decides the space; a change to that default would change what
                // scripts get.
                t.Translate({x, y, z});
            },
            [](Transform& t, float x, float y, float z, Space s) {
                // Here the space is explicit: Space.World passes false and Space.Self passes true,
                // whatever the engine's default is.
                t.Translate({x, y, z}, SelfSpace(s));
            })
        .Method(
            "Rotate", [](Transform& t, Vector3 e) { t.Rotate(e); },
            [](Transform& t, Vector3 e, Space s) { t.Rotate(e, SelfSpace(s)); },
            [](Transform& t, float x, float y, float z) {
                // The three numbers are packed in x, y, z order into the same Euler vector that
                // the one-argument form takes.
                t.Rotate({x, y, z});
            },
            [](Transform& t, float x, float y, float z, Space s) {
                t.Rotate({x, y, z}, SelfSpace(s));
            })
        .Method(
            "LookAt", [](Transform& t, const Transform& target) { t.LookAt(target.Position()); },
            [](Transform& t, const Transform& target, Vector3 up) { t.LookAt(target.Position(), up); },
            [](Transform& t, Vector3 target) { t.LookAt(target); },
            [](Transform& t, Vector3 target, Vector3 up) { t.LookAt(target, up); })
        // Space conversions.
        .Method("TransformPoint", &Transform::TransformPoint,
                [](const Transform& t, float x, float y, float z) {
                    // Of the conversions, only the two for points also accept three numbers; those
                    // for directions and vectors are registered in their vector form alone.
                    return t.TransformPoint({x, y, z});
                })
        .Method("InverseTransformPoint", &Transform::InverseTransformPoint,
                [](const Transform& t, float x, float y, float z) {
                    return t.InverseTransformPoint({x, y, z});
                })
        .Method("TransformDirection", &Transform::TransformDirection)
        .Method("InverseTransformDirection", &Transform::InverseTransformDirection)
        .Method("TransformVector", &Transform::TransformVector)
        .Method("InverseTransformVector", &Transform::InverseTransformVector);
}

} // namespace engine::script
