// The transform of a scene object: local pose, the parent/children hierarchy with sibling order,
// and world matrices cached until the pose of the object or an ancestor changes. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SlotList.h"

#include <string_view>
#include <vector>

namespace engine {

class Transform : public Component {
    SHELL_OBJECT(Transform, Component)
public:
    Transform();
    ~Transform() override;

    // Hierarchy.
    Transform* Parent() const { return m_parent; }
    // worldPositionStays keeps the world pose (the engine default); false keeps the local pose.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(m_children.Size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& Children() const { return m_children.Items(); }
    Transform* Root();
    // Relative path of child names ("a/b/c"); null if any step is missing. Inactive children count.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    // Local pose.
    Vector3 LocalPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 p);
    Quaternion LocalRotation() const { return m_localRotation; }
    void SetLocalRotation(Quaternion q);
    Vector3 LocalEulerAngles() const { return m_localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    Vector3 LocalScale() const { return m_localScale; }
    void SetLocalScale(Vector3 s);

    // World pose.
    Vector3 Position() const;
    void SetPosition(Vector3 p);
    Quaternion Rotation() const;
    void SetRotation(Quaternion q);
    Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 LossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 Right() const { return Rotation() * Vector3::Right(); }
    Vector3 Up() const { return Rotation() * Vector3::Up(); }
    Vector3 Forward() const { return Rotation() * Vector3::Forward(); }

    const Matrix4x4& LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return LocalToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return WorldToLocalMatrix().MultiplyPoint3x4(p); }
    // Rotation only.
    Vector3 TransformDirection(Vector3 d) const { return Rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(Rotation()) * d; }
    // Rotation and scale.
    Vector3 TransformVector(Vector3 v) const { return LocalToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(Vector3 v) const { return WorldToLocalMatrix().MultiplyVector(v); }

    void Translate(Vector3 delta, bool relativeToSelf = true);
    void Rotate(Vector3 eulerDegrees, bool relativeToSelf = true);
    void LookAt(Vector3 target, Vector3 up = Vector3::Up());

    unsigned UpdateMask() const override { return 0; }

    // Bumped whenever the world matrix of this transform changes (renderers and physics cache on it).
    uint64_t Version() const { return m_version; }

protected:
    bool CanBeDisabled() const override { return false; }
    // Called when the pose of this transform or an ancestor changed.
    virtual void OnTransformChanged() {}
    // Called on the new transform when it replaces an old one, so subclasses can copy more.
    virtual void CopyFrom(const Transform& /*old*/) {}
    void MarkDirty();

private:
    friend class GameObject;
    friend class World;
    void RemoveChild(Transform* child);

    Transform* m_parent = nullptr;
    struct ChildSlot {
        static size_t& Of(Transform* t) { return t->m_siblingSlot; }
    };
    SlotList<Transform, ChildSlot> m_children;
    size_t m_siblingSlot = 0; // in the parent's child list
    Vector3 m_localPosition;
    Quaternion m_localRotation;
    Vector3 m_localScale{1, 1, 1};
    mutable Matrix4x4 m_localToWorld;
    mutable bool m_dirty = true;
    uint64_t m_version = 1;
};

} // namespace engine
