// Walks of transform trees with an explicit stack instead of recursion: a script or a downloaded
// scene can build a chain of objects far deeper than the C stack allows recursive calls. Main
// thread; the visitor must not change the tree's structure (collect first, then act).
#pragma once

#include "engine/core/Transform.h"

#include <vector>

namespace engine {

enum class WalkStep { Into, Skip, Stop }; // visit the children, skip them, or end the walk

// Pre-order, children in order: the order a recursive walk would visit.
// visit(Transform&) -> WalkStep.
template <class Visit> void WalkTree(Transform& root, Visit&& visit) {
    std::vector<Transform*> stack{&root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        WalkStep step = visit(*t);
        if (step == WalkStep::Stop)
            return;
        if (step == WalkStep::Skip)
            continue;
        const std::vector<Transform*>& children = t->Children();
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}

} // namespace engine
