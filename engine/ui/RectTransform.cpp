// Rect transform layout: rectangle from anchors, pivot and size delta; local position from the
// anchored position; children re-placed when a rectangle changes.
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/TreeWalk.h"

namespace engine {

namespace {

// Keeps two descriptions of a place in step: the layout fields (anchors, pivot, size delta,
// anchored position) and the transform's local position. Setters write a field and push the result
// down to the local position, to the descendants, or both; OnTransformChanged works the other way
// when the position or parent was changed elsewhere. m_appliedLocal and m_layoutParent hold the
// last agreed state, which shows whether such a change happened, and m_applying mutes the callback
// during a push. Rectangles are not stored but computed up the parent chain on demand.
bool SameExactly(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

struct RectTransform::Reflection {
    static void Describe(TypeBuilder<RectTransform>& type) {
        // One hook serves all the fields, so it runs the full layout even where a setter needs
        // only half.
        auto changed = [](RectTransform& t) { t.LayoutChanged(); };
        type.Field("anchorMin", &RectTransform::m_anchorMin, changed);
        type.Field("anchorMax", &RectTransform::m_anchorMax, changed);
        type.Field("anchoredPosition", &RectTransform::m_anchoredPosition, changed);
        type.Field("sizeDelta", &RectTransform::m_sizeDelta, changed);
        type.Field("pivot", &RectTransform::m_pivot, changed);
    }
};

SHELL_DEFINE_TYPE(RectTransform) {
    RectTransform::Reflection::Describe(type);
}

RectTransform::RectTransform() = default;

void RectTransform::SetAnchorMin(Vector2 v) {
    m_anchorMin = v;
    LayoutChanged();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    m_anchorMax = v;
    LayoutChanged();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    m_anchoredPosition = v;
    // The rectangle's size and pivot are unchanged, so children keep their local positions.
    ApplyLocalPosition();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    m_sizeDelta = v;
    // The anchor reference does not depend on the size delta, so only the children need placing
    // again.
    ApplyChildrenLayout();
}

void RectTransform::SetPivot(Vector2 v) {
    m_pivot = v;
    LayoutChanged();
}

Vector2 RectTransform::OffsetMin() const {
    return m_anchoredPosition - Vector2::Scale(m_sizeDelta, m_pivot);
}

Vector2 RectTransform::OffsetMax() const {
    return m_anchoredPosition + Vector2::Scale(m_sizeDelta, Vector2::One() - m_pivot);
}

// Moves the lower-left corner and keeps the upper-right one. With x position 10, width 100 and
// pivot 0.5 the offsets are -40 and 60; setting -20 gives width 80 and position 20, and the upper
// offset is still 60.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 offset = v - OffsetMin();
    m_sizeDelta -= offset;
    m_anchoredPosition += Vector2::Scale(offset, Vector2::One() - m_pivot);
    LayoutChanged();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 offset = v - OffsetMax();
    m_sizeDelta += offset;
    m_anchoredPosition += Vector2::Scale(offset, m_pivot);
    LayoutChanged();
}

Rect RectTransform::ParentRect() const {
    if (auto* parent = dynamic_cast<const RectTransform*>(Parent()))
        return parent->GetRect();
    return {};
}

// In local space, with the pivot at the origin. A parent 400 wide, anchors 0.25 to 0.75 and size
// delta 20 give a width of 220; with pivot 0.5, x is -110.
Rect RectTransform::GetRect() const {
    Vector2 parentSize = ParentRect().Size();
    Vector2 size = Vector2::Scale(parentSize, m_anchorMax - m_anchorMin) + m_sizeDelta;
    return {-m_pivot.x * size.x, -m_pivot.y * size.y, size.x, size.y};
}

// The point in the parent's space from which the anchored position is measured: the pivot's
// fraction of the way between the anchors.
Vector2 RectTransform::AnchorReference() const {
    Rect parent = ParentRect();
    Vector2 anchorPivot = m_anchorMin + Vector2::Scale(m_anchorMax - m_anchorMin, m_pivot);
    return parent.Position() + Vector2::Scale(parent.Size(), anchorPivot);
}

// Order: lower left, upper left, upper right, lower right.
void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
    Rect r = GetRect();
    corners[0] = {r.x, r.y, 0};
    corners[1] = {r.x, r.y + r.height, 0};
    corners[2] = {r.x + r.width, r.y + r.height, 0};
    corners[3] = {r.x + r.width, r.y, 0};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    GetLocalCorners(corners);
    const Matrix4x4& m = LocalToWorldMatrix();
    for (int i = 0; i < 4; ++i)
        corners[i] = m.MultiplyPoint3x4(corners[i]);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    Vector2 delta = m_sizeDelta;
    // GetRect solved for the size delta: for size 300 under a parent of 400 with anchors 0.5
    // apart, 300 - 200 = 100.
    delta[i] = size - ParentRect().Size()[i] * (m_anchorMax[i] - m_anchorMin[i]);
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    float anchor = fromEnd ? 1.0f : 0.0f;
    m_anchorMin[axis] = anchor;
    m_anchorMax[axis] = anchor;
    m_sizeDelta[axis] = size;
    // Places the pivot so that the near side sits `inset` inside the edge. For Right, inset 10,
    // size 100 and pivot 0.5 it is -60, putting the right side at -10.
    m_anchoredPosition[axis] =
        fromEnd ? -inset - size * (1.0f - m_pivot[axis]) : inset + size * m_pivot[axis];
    LayoutChanged();
}

void RectTransform::LayoutChanged() {
    ApplyLocalPosition();
    ApplyChildrenLayout();
}

void RectTransform::ApplyLocalPosition() {
    Vector3 local = LocalPosition();
    Vector2 reference = AnchorReference();
    local.x = reference.x + m_anchoredPosition.x;
    local.y = reference.y + m_anchoredPosition.y;
    m_appliedLocal = local;
    m_layoutParent.Assign(Parent());
    // An unchanged position is not set again; z is carried over from the current one.
    if (!SameExactly(local, LocalPosition())) {
        m_applying = true;
        SetLocalPosition(local);
        m_applying = false;
    }
}

// Down every line of rect transforms below this one (without recursion: UI trees can be deep).
void RectTransform::ApplyChildrenLayout() {
    WalkTree(*this, [this](Transform& t) {
        if (&t == this)
            return WalkStep::Into;
        // Below a plain transform nothing depends on this rectangle, as ParentRect looks only at
        // the direct parent, so that branch is skipped.
        auto* rt = dynamic_cast<RectTransform*>(&t);
        if (!rt)
            return WalkStep::Skip;
        rt->ApplyLocalPosition();
        return WalkStep::Into;
    });
}

// The inverse of ApplyLocalPosition: local x 30 with a reference of -100 becomes anchored x 130.
void RectTransform::SyncFromLocal() {
    Vector3 local = LocalPosition();
    m_anchoredPosition = Vector2(local.x, local.y) - AnchorReference();
    m_appliedLocal = local;
    m_layoutParent.Assign(Parent());
}

void RectTransform::OnTransformChanged() {
    if (m_applying)
        return;
    // Tested before the position, because a new parent changes the anchor reference even when the
    // local position stays the same.
    if (m_layoutParent.GetObject() != Parent()) {
        // Re-parented: the local position was kept or recomputed by the hierarchy; the rectangle
        // may have changed with the new parent, so the children follow.
        SyncFromLocal();
        ApplyChildrenLayout();
    } else if (!SameExactly(LocalPosition(), m_appliedLocal)) {
        // Only the place moved, not the size, so the children stay as they are.
        SyncFromLocal();
    }
}

// Copies the layout fields alone; no layout runs here. A plain transform has none, so the current
// values stay.
void RectTransform::CopyFrom(const Transform& old) {
    if (auto* rt = dynamic_cast<const RectTransform*>(&old)) {
        m_anchorMin = rt->m_anchorMin;
        m_anchorMax = rt->m_anchorMax;
        m_anchoredPosition = rt->m_anchoredPosition;
        m_sizeDelta = rt->m_sizeDelta;
        m_pivot = rt->m_pivot;
    }
}

RectTransform& EnsureRectTransform(GameObject& go) {
    if (auto* rt = dynamic_cast<RectTransform*>(&go.transform()))
        return *rt;
    go.AddComponent<RectTransform>();
    // Read again because adding the component replaces the object's transform; references to the
    // old one must not be kept.
    return static_cast<RectTransform&>(go.transform());
}

} // namespace engine
