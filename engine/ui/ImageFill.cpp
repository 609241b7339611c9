// Filled-image geometry. Radial fills are worked out in the unit square: the points where the sweep's
// start and end rays leave the square, with the square's corners in between, make a fan around the
// sweep's centre; positions and texture coordinates follow linearly from the unit square.
#include "engine/ui/ImageFill.h"

#include "engine/ui/VertexHelper.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Appends the visible part of a partly filled quad to the caller's mesh. AddFilledQuad clamps the
// amount and picks the shape: nothing at 0, the whole quad at 1, otherwise a cropped strip or a
// triangle fan built by AddRadial. Shapes are described in the unit square and mapped to positions
// and texture coordinates by the same fractions, so the picture is cut off rather than squeezed.
// No state is kept between calls.
constexpr float kTwoPi = 2.0f * Mathf::PI;

struct Mapping {
    Rect rect, uv;
    Vector3 Position(Vector2 s) const { return {rect.x + s.x * rect.width, rect.y + s.y * rect.height, 0}; }
    Vector2 Uv(Vector2 s) const { return {uv.x + s.x * uv.width, uv.y + s.y * uv.height}; }
};

// Where the ray from c at angle a (radians) leaves the unit square.
Vector2 Exit(Vector2 c, float a) {
    float dx = std::cos(a), dy = std::sin(a);
    float t = 1e9f;
    if (dx > 1e-6f)
        t = std::min(t, (1.0f - c.x) / dx);
    else if (dx < -1e-6f)
        t = std::min(t, -c.x / dx);
    if (dy > 1e-6f)
        t = std::min(t, (1.0f - c.y) / dy);
    else if (dy < -1e-6f)
        t = std::min(t, -c.y / dy);
    return {Mathf::Clamp01(c.x + dx * t), Mathf::Clamp01(c.y + dy * t)};
}

void AddRadial(VertexHelper& vh, const Mapping& m, Color color, Vector2 centre, float lowDegrees,
               float rangeDegrees, float amount, bool clockwise) {
    float sweep = amount * rangeDegrees * Mathf::Deg2Rad;
    float direction = clockwise ? -1.0f : 1.0f;
    // A clockwise sweep begins at the high end of the range and runs down, so both directions
    // cover the same range.
    float start = (clockwise ? lowDegrees + rangeDegrees : lowDegrees) * Mathf::Deg2Rad;

    std::vector<std::pair<float, Vector2>> boundary; // (angle travelled from the start, point)
    boundary.emplace_back(0.0f, Exit(centre, start));
    const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (Vector2 corner : corners) {
        Vector2 d = corner - centre;
        if (d.SqrMagnitude() < 1e-12f)
            continue;
        float travelled = (std::atan2(d.y, d.x) - start) * direction;
        // Brings the angle into 0 to 2π. For a clockwise half fill from the bottom, the start is
        // 270° and corner (0, 0) lies at -135°, giving 405° and then 45°.
        travelled = std::fmod(travelled, kTwoPi);
        if (travelled < 0)
            travelled += kTwoPi;
        // Corners lying on the start or end ray are left out, since Exit already supplies those
        // points.
        if (travelled > 1e-5f && travelled < sweep - 1e-5f)
            boundary.emplace_back(travelled, corner);
    }
    boundary.emplace_back(sweep, Exit(centre, start + direction * sweep));
    // The corners come in a fixed order, but the fan needs them by angle travelled. The two ends
    // stay in place; both are always present, so the range is valid even without corners.
    std::sort(boundary.begin() + 1, boundary.end() - 1,
              [](const auto& a, const auto& b) { return a.first < b.first; });

    int first = vh.VertexCount();
    vh.AddVert(m.Position(centre), color, m.Uv(centre));
    for (const auto& [angle, p] : boundary)
        vh.AddVert(m.Position(p), color, m.Uv(p));
    // Triangle i joins the centre to boundary points i and i + 1, counted from 1, so n points give
    // n - 1 triangles.
    for (int i = 1; i < static_cast<int>(boundary.size()); ++i)
        vh.AddTriangle(first, first + i, first + i + 1);
}

} // namespace

void AddFilledQuad(VertexHelper& vh, const Rect& rect, const Rect& uv, Color color, FillMethod method,
                   int origin, float amount, bool clockwise) {
    amount = Mathf::Clamp01(amount);
    if (amount <= 0.0f)
        return;
    Mapping m{rect, uv};
    auto strip = [&](Vector2 lo, Vector2 hi) {
        Rect r(rect.x + lo.x * rect.width, rect.y + lo.y * rect.height, (hi.x - lo.x) * rect.width,
               (hi.y - lo.y) * rect.height);
        Rect u(uv.x + lo.x * uv.width, uv.y + lo.y * uv.height, (hi.x - lo.x) * uv.width,
               (hi.y - lo.y) * uv.height);
        vh.AddRect(r, u, color);
    };
    if (amount >= 1.0f) {
        strip({0, 0}, {1, 1});
        return;
    }
    switch (method) {
    case FillMethod::Horizontal:
        // With origin 1 and amount 0.25 the strip spans 0.75 to 1, the last quarter of the width.
        // Any other origin fills from the left.
        origin == 1 ? strip({1 - amount, 0}, {1, 1}) : strip({0, 0}, {amount, 1});
        return;
    case FillMethod::Vertical:
        origin == 1 ? strip({0, 1 - amount}, {1, 1}) : strip({0, 0}, {1, amount});
        return;
    case FillMethod::Radial90: {
        static const Vector2 centres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        static const float lows[4] = {0, -90, 180, 90};
        int o = std::clamp(origin, 0, 3);
        AddRadial(vh, m, color, centres[o], lows[o], 90, amount, clockwise);
        return;
    }
    case FillMethod::Radial180: {
        static const Vector2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        static const float lows[4] = {0, -90, 180, 90};
        int o = std::clamp(origin, 0, 3);
        AddRadial(vh, m, color, centres[o], lows[o], 180, amount, clockwise);
        return;
    }
    case FillMethod::Radial360: {
        static const float starts[4] = {-90, 0, 90, 180};
        int o = std::clamp(origin, 0, 3);
        AddRadial(vh, m, color, {0.5f, 0.5f}, starts[o], 360, amount, clockwise);
        return;
    }
    }
}

} // namespace engine
