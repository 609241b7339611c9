// Rectangle helpers (normalising and the strict intersection test) and the shuffle of the script
// utility library. Static; main thread.
#pragma once

#include "engine/core/Math.h"

#include <cstddef>
#include <vector>

namespace shell {

class MathUtil {
public:
    // A negative width or height is made positive by moving the origin by it.
    static void FlipNegative(engine::Rect& r);
    // Both normalised first; rectangles that only touch at an edge do not intersect.
    static bool Intersect(engine::Rect a, engine::Rect b);

    // A new array with the elements in a random order (a time-seeded generator; an index already
    // used is drawn again until every index is used).
    template <class T> static std::vector<T> RandomSort(const std::vector<T>& array) {
        std::vector<T> out;
        out.reserve(array.size());
        for (size_t index : RandomOrder(array.size()))
            out.push_back(array[index]);
        return out;
    }

    // The indices 0..count-1 in the random order RandomSort uses.
    static std::vector<size_t> RandomOrder(size_t count);
};

} // namespace shell
