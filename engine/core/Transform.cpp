// Transform hierarchy and pose, with the world matrix cached per transform and invalidated down the
// subtree whenever a local pose or a parent changes.
#include "engine/core/Transform.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace engine {

SHELL_DEFINE_TYPE(Transform) {}

Transform::Transform() = default;
Transform::~Transform() = default;

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount())
        throw std::out_of_range("Transform child out of bounds");
    return m_children[static_cast<size_t>(index)];
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->m_parent)
        t = t->m_parent;
    return t;
}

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
        for (Transform* child : t->m_children)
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

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == ancestor)
            return true;
    return false;
}

void Transform::RemoveChild(Transform* child) {
    std::erase(m_children, child);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent)
        return;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Cannot make '" + gameObject().Name() + "' a child of its own descendant.");
        return;
    }
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();

    GameObject& go = gameObject();
    auto moveSubtreeToScene = [](auto& self, Transform* t, Scene* scene) -> void {
        t->gameObject().m_scene = scene;
        for (Transform* c : t->m_children)
            self(self, c, scene);
    };
    if (m_parent)
        m_parent->RemoveChild(this);
    else if (go.m_scene)
        std::erase(go.m_scene->m_roots, &go);
    m_parent = parent;
    if (parent) {
        parent->m_children.push_back(this);
        moveSubtreeToScene(moveSubtreeToScene, this, parent->gameObject().m_scene);
    } else if (go.m_scene) {
        go.m_scene->m_roots.push_back(&go);
    }
    if (worldPositionStays) {
        if (parent) {
            Quaternion parentRot = parent->Rotation();
            m_localRotation = (Quaternion::Inverse(parentRot) * worldRot).Normalized();
            m_localPosition = parent->InverseTransformPoint(worldPos);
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
    const std::vector<Transform*>* list = nullptr;
    std::vector<Transform*> roots;
    if (m_parent) {
        list = &m_parent->m_children;
    } else if (Scene* s = gameObject().GetScene()) {
        for (GameObject* r : s->RootGameObjects())
            roots.push_back(&r->transform());
        list = &roots;
    }
    if (!list)
        return 0;
    auto it = std::find(list->begin(), list->end(), this);
    return it == list->end() ? 0 : static_cast<int>(it - list->begin());
}

template <class T> static void MoveTo(std::vector<T*>& list, T* item, int index) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return;
    list.erase(it);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, item);
}

void Transform::SetSiblingIndex(int index) {
    if (m_parent)
        MoveTo(m_parent->m_children, this, index);
    else if (Scene* s = gameObject().GetScene())
        MoveTo(s->m_roots, &gameObject(), index);
    MarkDirty(); // draw order depends on it
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

void Transform::DetachChildren() {
    auto children = m_children;
    for (Transform* c : children)
        c->SetParent(nullptr, true);
}

void Transform::MarkDirty() {
    m_dirty = true;
    ++m_version;
    OnTransformChanged();
    for (Transform* c : m_children)
        c->MarkDirty();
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
    if (m_dirty) {
        Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
        m_localToWorld = m_parent ? m_parent->LocalToWorldMatrix() * local : local;
        m_dirty = false;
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
    for (const Transform* t = m_parent; t; t = t->m_parent)
        q = t->m_localRotation * q;
    return q;
}

void Transform::SetRotation(Quaternion q) {
    m_localRotation = (m_parent ? Quaternion::Inverse(m_parent->Rotation()) * q : q).Normalized();
    MarkDirty();
}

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
    if (relativeToSelf)
        SetLocalRotation(m_localRotation * r);
    else
        SetRotation(r * Rotation());
}

void Transform::LookAt(Vector3 target, Vector3 up) {
    SetRotation(Quaternion::LookRotation(target - Position(), up));
}

} // namespace engine
