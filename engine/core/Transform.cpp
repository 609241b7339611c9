// Transform hierarchy and pose, with the world matrix cached per transform and invalidated down the
// subtree whenever a local pose or a parent changes.
#include "engine/core/Transform.h"

#include "engine/core/Scene.h"
#include "engine/core/TreeWalk.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace engine {

// Keeps each transform's local pose and its place in the tree, and works out world values on
// demand. The pose setters, world ones included, write local fields and call MarkDirty;
// LocalToWorldMatrix rebuilds the cached matrix at the next read. Position comes from that matrix,
// whereas Rotation and LossyScale walk up the parents each time. An object without a parent is
// listed among its scene's roots instead, so SetParent has to keep parent link, child lists, root
// list and scene pointers in step.
SHELL_DEFINE_TYPE(Transform) {}

Transform::Transform() = default;
Transform::~Transform() = default;

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount())
        throw std::out_of_range("Transform child out of bounds");
    return Children()[static_cast<size_t>(index)];
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->m_parent)
        t = t->m_parent;
    return t;
}

// Walks the path one name at a time from this transform. Empty names and "." are skipped, so "/A",
// "A/" and "A" give the same result and "" gives this transform; ".." above a root gives null.
// Among children of the same name the first one not waiting to be destroyed is taken, and later
// ones are not tried if the rest of the path fails.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (name.empty() || name == ".")
            continue;
        if (name == "..") {
            t = t->m_parent;
            if (!t)
                return nullptr;
            continue;
        }
        const Transform* next = nullptr;
        for (Transform* child : t->Children())
            if (child->gameObject().Name() == name && !child->gameObject().IsDestroyPending()) {
                next = child;
                break;
            }
        if (!next)
            return nullptr;
        t = next;
    }
    return const_cast<Transform*>(t);
}

// A transform counts as its own child here, which is what makes SetParent refuse to put one under
// itself.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == ancestor)
            return true;
    return false;
}

void Transform::RemoveChild(Transform* child) {
    m_children.Remove(child);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent)
        return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Cannot make '" + gameObject().Name() + "' a child of its own descendant.");
        return;
    }
    // Read before the links change, since afterwards the same calls would go through the new
    // parent.
    Vector3 worldPos, worldScale;
    Quaternion worldRot;
    if (worldPositionStays) { // each walks up the whole chain of parents
        worldPos = Position();
        worldRot = Rotation();
        worldScale = LossyScale();
    }

    GameObject& go = gameObject();
    auto moveSubtreeToScene = [](Transform* root, Scene* scene) {
        WalkTree(*root, [scene](Transform& t) {
            t.gameObject().m_scene = scene;
            return WalkStep::Into;
        });
    };
    if (m_parent)
        m_parent->RemoveChild(this);
    else if (go.m_scene)
        go.m_scene->m_roots.Remove(&go);
    m_parent = parent;
    // Under a parent, the whole moved subtree takes over the parent's scene. On detaching, the
    // object keeps its scene and goes to the end of that scene's roots.
    if (parent) {
        parent->m_children.PushBack(this);
        moveSubtreeToScene(this, parent->gameObject().m_scene);
    } else if (go.m_scene) {
        go.m_scene->m_roots.PushBack(&go);
    }
    if (worldPositionStays) {
        if (parent) {
            Quaternion parentRot = parent->Rotation();
            m_localRotation = (Quaternion::Inverse(parentRot) * worldRot).Normalized();
            m_localPosition = parent->InverseTransformPoint(worldPos);
            // Divides the parent's scale out: a world scale of 6 under a parent scale of 2 gives
            // 3. An axis where the parent has 0 gets 0, which avoids a division by zero.
            Vector3 ps = parent->LossyScale();
            m_localScale = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                            ps.z != 0 ? worldScale.z / ps.z : 0};
        } else {
            m_localPosition = worldPos;
            m_localRotation = worldRot;
            m_localScale = worldScale;
        }
    }
    MarkDirty();
    go.UpdateActiveInHierarchy(parent ? parent->gameObject().ActiveInHierarchy() : true);
}

int Transform::GetSiblingIndex() const {
    int index = -1;
    if (m_parent)
        index = m_parent->m_children.IndexOf(this);
    else if (Scene* s = gameObject().GetScene())
        index = s->m_roots.IndexOf(&gameObject());
    return std::max(index, 0);
}

void Transform::SetSiblingIndex(int index) {
    if (m_parent)
        m_parent->m_children.MoveTo(this, index);
    else if (Scene* s = gameObject().GetScene())
        s->m_roots.MoveTo(&gameObject(), index);
    MarkDirty(); // draw order depends on it
}

void Transform::SetAsLastSibling() {
    // Far past the end on purpose: MoveTo clamps it to the last position.
    SetSiblingIndex(1 << 30);
}

void Transform::DetachChildren() {
    // A copy, because each SetParent takes a child out of the list.
    std::vector<Transform*> children = Children();
    for (Transform* c : children)
        c->SetParent(nullptr, true);
}

// A dirty transform's descendants are dirty too (only this marks, only LocalToWorldMatrix cleans, and
// it cleans ancestors first), so the walk stops at descendants already marked: marking every object
// of a deep tree in turn stays linear.
void Transform::MarkDirty() {
    // This transform gets a new version and a callback on each call, even if already dirty; a
    // descendant gets them only if it was clean.
    WalkTree(*this, [this](Transform& t) {
        if (&t != this && t.m_dirty)
            return WalkStep::Skip;
        t.m_dirty = true;
        ++t.m_version;
        t.OnTransformChanged();
        return WalkStep::Into;
    });
}

void Transform::SetLocalPosition(Vector3 p) {
    m_localPosition = p;
    MarkDirty();
}

void Transform::SetLocalRotation(Quaternion q) {
    m_localRotation = q.Normalized();
    MarkDirty();
}

void Transform::SetLocalScale(Vector3 s) {
    m_localScale = s;
    MarkDirty();
}

const Matrix4x4& Transform::LocalToWorldMatrix() const {
    if (!m_dirty)
        return m_localToWorld;
    // A clean transform has clean ancestors: refresh this one and its dirty ancestors, top down.
    std::vector<const Transform*> chain;
    // With a clean A above a dirty B above a dirty C, the chain is C, B. Read backwards, B is
    // built on A's cached matrix and then C on B's.
    for (const Transform* t = this; t && t->m_dirty; t = t->m_parent)
        chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Transform* t = *it;
        Matrix4x4 local = Matrix4x4::TRS(t->m_localPosition, t->m_localRotation, t->m_localScale);
        t->m_localToWorld = t->m_parent ? t->m_parent->m_localToWorld * local : local;
        t->m_dirty = false;
    }
    return m_localToWorld;
}

Vector3 Transform::Position() const {
    const Matrix4x4& m = LocalToWorldMatrix();
    return {m(0, 3), m(1, 3), m(2, 3)};
}

void Transform::SetPosition(Vector3 p) {
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(p) : p;
    MarkDirty();
}

Quaternion Transform::Rotation() const {
    Quaternion q = m_localRotation;
    // Each parent multiplies from the left, so the product runs from the root down to the local
    // rotation.
    for (const Transform* t = m_parent; t; t = t->m_parent)
        q = t->m_localRotation * q;
    return q;
}

void Transform::SetRotation(Quaternion q) {
    // Solves world = parent * local for local.
    m_localRotation = (m_parent ? Quaternion::Inverse(m_parent->Rotation()) * q : q).Normalized();
    MarkDirty();
}

// Multiplies axis by axis and ignores rotation, so with a rotated child under an unevenly scaled
// parent the result only approximates the scale in the matrix.
Vector3 Transform::LossyScale() const {
    Vector3 s = m_localScale;
    for (const Transform* t = m_parent; t; t = t->m_parent)
        s = Vector3::Scale(s, t->m_localScale);
    return s;
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    SetRotation(q);
    SetPosition(p);
}

void Transform::Translate(Vector3 delta, bool relativeToSelf) {
    SetPosition(Position() + (relativeToSelf ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vector3 eulerDegrees, bool relativeToSelf) {
    Quaternion r = Quaternion::Euler(eulerDegrees);
    // Multiplying on the right turns about the transform's own axes, on the left about the
    // world's.
    if (relativeToSelf)
        SetLocalRotation(m_localRotation * r);
    else
        SetRotation(r * Rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    SetRotation(Quaternion::LookRotation(target - Position(), up));
}

} // namespace engine
