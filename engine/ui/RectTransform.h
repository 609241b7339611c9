// The transform of a UI element: a rectangle placed in its parent's rectangle by anchors (fractions
// of the parent's rectangle), a pivot (a fraction of its own), the anchored position (pivot relative
// to the anchor reference point) and the size delta (its size beyond the anchors' span). The local
// position follows from these; moving the element by its local position updates the anchored
// position, and when a parent's rectangle changes its children keep their anchored positions.
// A parent that is not a rect transform counts as a rectangle of size zero. Main thread.
#pragma once

#include "engine/core/Transform.h"

namespace engine {

class RectTransform final : public Transform {
    SHELL_OBJECT(RectTransform, Transform)
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform();

    Vector2 AnchorMin() const { return m_anchorMin; }
    void SetAnchorMin(Vector2 v);
    Vector2 AnchorMax() const { return m_anchorMax; }
    void SetAnchorMax(Vector2 v);
    Vector2 AnchoredPosition() const { return m_anchoredPosition; }
    void SetAnchoredPosition(Vector2 v);
    Vector2 SizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(Vector2 v);
    Vector2 Pivot() const { return m_pivot; }
    void SetPivot(Vector2 v);
    // The lower-left corner relative to the lower-left anchor, and the upper-right corner relative
    // to the upper-right anchor. Setting one moves that corner only.
    Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 v);
    Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 v);

    // The rectangle in local space (the pivot is the origin).
    Rect GetRect() const;
    // Corners in local and in world space: bottom-left, top-left, top-right, bottom-right.
    void GetLocalCorners(Vector3 corners[4]) const;
    void GetWorldCorners(Vector3 corners[4]) const;

    // Sets the size along one axis, keeping the anchors (the size delta absorbs the difference).
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one edge of the parent, at an inset from it, with the given size along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Reflection access to the layout fields (defined with the type).
    struct Reflection;

protected:
    void OnTransformChanged() override;
    void CopyFrom(const Transform& old) override;

private:
    Rect ParentRect() const;
    Vector2 AnchorReference() const;
    // Places the local position where the anchored position says.
    void ApplyLocalPosition();
    // Re-places the rect-transform descendants after this rectangle changed.
    void ApplyChildrenLayout();
    void LayoutChanged();
    // Takes the anchored position from the local position (someone moved the transform).
    void SyncFromLocal();

    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_anchoredPosition;
    Vector2 m_sizeDelta{100.0f, 100.0f};
    Vector2 m_pivot{0.5f, 0.5f};
    Vector3 m_appliedLocal;
    HandleBase m_layoutParent;
    bool m_applying = false;
};

// The object's rect transform; a plain transform is replaced by one first (keeping the hierarchy and
// local pose).
RectTransform& EnsureRectTransform(GameObject& go);

} // namespace engine
