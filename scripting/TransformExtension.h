// Setters of one coordinate of a transform's world or local position, its local scale, and a
// rectangle transform's anchored position and size; each keeps the other coordinates. Static;
// main thread.
#pragma once

namespace engine {
class RectTransform;
class Transform;
} // namespace engine

namespace shell {

class TransformExtension {
public:
    static void SetPosX(engine::Transform& t, float x);
    static void SetPosY(engine::Transform& t, float y);
    static void SetPosZ(engine::Transform& t, float z);
    static void SetLocalPosX(engine::Transform& t, float x);
    static void SetLocalPosY(engine::Transform& t, float y);
    static void SetLocalPosZ(engine::Transform& t, float z);
    static void SetLocalScaleX(engine::Transform& t, float x);
    static void SetLocalScaleY(engine::Transform& t, float y);
    static void SetLocalScaleZ(engine::Transform& t, float z);
    static void SetAnchoredPosX(engine::RectTransform& t, float x);
    static void SetAnchoredPosY(engine::RectTransform& t, float y);
    // The size delta's width and height.
    static void SetWidth(engine::RectTransform& t, float width);
    static void SetHeight(engine::RectTransform& t, float height);
};

} // namespace shell
