// One-coordinate setters over the transform's and the rectangle transform's own setters.
#include "scripting/TransformExtension.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace shell {

namespace {

// Changes one coordinate by reading the whole vector, replacing a component in a copy and writing
// the vector back through the transform's setter. With does the replacing: (1, 2, 3) with axis 1
// and value 9 gives (1, 9, 3). Setting two coordinates through these functions therefore costs two
// full reads and writes.
engine::Vector3 With(engine::Vector3 v, int axis, float value) {
    (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
    return v;
}

// Axis 0 is x and every other value falls to y, so callers pass only 0 or 1.
engine::Vector2 With(engine::Vector2 v, int axis, float value) {
    (axis == 0 ? v.x : v.y) = value;
    return v;
}

} // namespace

// Getter and setter must be of the same space. Under a rotated parent, a change of world x alone
// can alter several local coordinates.
void TransformExtension::SetPosX(engine::Transform& t, float x) {
    t.SetPosition(With(t.Position(), 0, x));
}
void TransformExtension::SetPosY(engine::Transform& t, float y) {
    t.SetPosition(With(t.Position(), 1, y));
}
void TransformExtension::SetPosZ(engine::Transform& t, float z) {
    t.SetPosition(With(t.Position(), 2, z));
}

void TransformExtension::SetLocalPosX(engine::Transform& t, float x) {
    t.SetLocalPosition(With(t.LocalPosition(), 0, x));
}
void TransformExtension::SetLocalPosY(engine::Transform& t, float y) {
    t.SetLocalPosition(With(t.LocalPosition(), 1, y));
}
void TransformExtension::SetLocalPosZ(engine::Transform& t, float z) {
    t.SetLocalPosition(With(t.LocalPosition(), 2, z));
}

void TransformExtension::SetLocalScaleX(engine::Transform& t, float x) {
    t.SetLocalScale(With(t.LocalScale(), 0, x));
}
void TransformExtension::SetLocalScaleY(engine::Transform& t, float y) {
    t.SetLocalScale(With(t.LocalScale(), 1, y));
}
void TransformExtension::SetLocalScaleZ(engine::Transform& t, float z) {
    t.SetLocalScale(With(t.LocalScale(), 2, z));
}

void TransformExtension::SetAnchoredPosX(engine::RectTransform& t, float x) {
    t.SetAnchoredPosition(With(t.AnchoredPosition(), 0, x));
}
void TransformExtension::SetAnchoredPosY(engine::RectTransform& t, float y) {
    t.SetAnchoredPosition(With(t.AnchoredPosition(), 1, y));
}

// The size delta holds the width in x and the height in y, hence axis 0 here and 1 in SetHeight.
void TransformExtension::SetWidth(engine::RectTransform& t, float width) {
    t.SetSizeDelta(With(t.SizeDelta(), 0, width));
}
void TransformExtension::SetHeight(engine::RectTransform& t, float height) {
    t.SetSizeDelta(With(t.SizeDelta(), 1, height));
}

} // namespace shell
