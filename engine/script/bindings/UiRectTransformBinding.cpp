// Engine.UI.RectTransform with its Axis and Edge enums: the offsets, the local rectangle, the corners
// and sizing against the anchors or a parent edge (anchors, pivot, anchored position and size delta
// are its reflected fields, which re-lay the element when set). Main thread.
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/UiBindings.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace engine::script {

namespace {

std::vector<Vector3> Corners(const RectTransform& rt, bool world) {
    Vector3 corners[4];
    if (world)
        rt.GetWorldCorners(corners);
    else
        rt.GetLocalCorners(corners);
    return {corners, corners + 4};
}

// Scripts pass a table of four that the call fills in place, or take the returned list.
void FillCorners(LuaAny table, const std::vector<Vector3>& corners) {
    if (lua_type(table.L, table.index) != LUA_TTABLE)
        throw ScriptError("the corners go into a table");
    for (size_t i = 0; i < corners.size(); ++i) {
        Marshal<Vector3>::Push(table.L, corners[i]);
        lua_rawseti(table.L, table.index, static_cast<int>(i + 1));
    }
}

} // namespace

void OpenRectTransformBinding(Bindings& bindings) {
    using Axis = RectTransform::Axis;
    using Edge = RectTransform::Edge;
    bindings.Class<RectTransform>("Engine.UI")
        .Enum<Axis>("Axis", {{"Horizontal", Axis::Horizontal}, {"Vertical", Axis::Vertical}})
        .Enum<Edge>(
            "Edge",
            {{"Left", Edge::Left}, {"Right", Edge::Right}, {"Top", Edge::Top}, {"Bottom", Edge::Bottom}})
        .Property("offsetMin", &RectTransform::OffsetMin, &RectTransform::SetOffsetMin)
        .Property("offsetMax", &RectTransform::OffsetMax, &RectTransform::SetOffsetMax)
        .Property("rect", &RectTransform::GetRect)
        .Method(
            "GetWorldCorners", [](const RectTransform& rt) { return Corners(rt, true); },
            [](const RectTransform& rt, LuaAny table) { FillCorners(table, Corners(rt, true)); })
        .Method(
            "GetLocalCorners", [](const RectTransform& rt) { return Corners(rt, false); },
            [](const RectTransform& rt, LuaAny table) { FillCorners(table, Corners(rt, false)); })
        .Method("SetSizeWithCurrentAnchors", &RectTransform::SetSizeWithCurrentAnchors)
        .Method("SetInsetAndSizeFromParentEdge", &RectTransform::SetInsetAndSizeFromParentEdge);
}

} // namespace engine::script
