// Rectangle normalising and intersection, and the random order of RandomSort.
#include "scripting/MathUtil.h"

#include <chrono>
#include <random>

namespace shell {

// Normalises rectangles, tests them for overlap and shuffles indices, keeping no state between
// calls. Intersect takes its rectangles by value, so flipping them leaves the caller's untouched:
// x 10 with width -4 becomes x 6 with width 4.
void MathUtil::FlipNegative(engine::Rect& r) {
    if (r.width < 0) {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0) {
        r.y += r.height;
        r.height = -r.height;
    }
}

bool MathUtil::Intersect(engine::Rect a, engine::Rect b) {
    FlipNegative(a);
    FlipNegative(b);
    return a.xMax() > b.xMin() && a.xMin() < b.xMax() && a.yMin() < b.yMax() && a.yMax() > b.yMin();
}

std::vector<size_t> MathUtil::RandomOrder(size_t count) {
    auto seed = std::chrono::steady_clock::now().time_since_epoch().count();
    std::mt19937_64 generator(static_cast<uint64_t>(seed));
    std::vector<size_t> order;
    order.reserve(count);
    std::vector<bool> used(count, false);
    if (count == 0)
        return order;
    // Count 0 has to be gone by here, since count - 1 would wrap to the largest size_t.
    std::uniform_int_distribution<size_t> draw(0, count - 1);
    // Redraws pile up towards the end: the last free index takes count draws on average.
    while (order.size() < count) {
        size_t index = draw(generator);
        if (used[index])
            continue;
        used[index] = true;
        order.push_back(index);
    }
    return order;
}

} // namespace shell
