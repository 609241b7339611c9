// The shared coverage check: grid building, reset, covering, strokes and progress.
#include "toolkit/painting/CoverageChecker.h"

#include "engine/log/Log.h"
#include "engine/render/Texture2D.h"
#include "toolkit/painting/TouchLocation.h"

#include <algorithm>
#include <limits>

namespace shell {

using engine::Vector2;
using engine::Vector3;

// Measures how much of a picture has been rubbed over by taking check points out of a list as
// touches pass. Start finds the painter and calls Reset, which takes the total from the record and
// the reach from the painter's brush; Progress compares the points still listed with that total.
// The live list is the record's own or a private copy, as Reset decides, and is reached through
// Points(). SetDataByTexture fills a new record and ends in a Reset.
SHELL_DEFINE_TYPE(CoverageChecker) {}

namespace {

// Moves (in order) the points of `from` within radius of p to the end of `to` (or drops them).
void TakeNear(std::vector<Vector2>& from, std::vector<Vector2>* to, Vector2 p, float radius) {
    // The comparison is strict, so a zero radius takes nothing.
    auto near = [&](Vector2 q) { return Vector2::Distance(q, p) < radius; };
    if (to)
        std::copy_if(from.begin(), from.end(), std::back_inserter(*to), near);
    from.erase(std::remove_if(from.begin(), from.end(), near), from.end());
}

} // namespace

void CoverageChecker::Start() {
    FindPainter();
    Reset();
}

std::vector<Vector2>& CoverageChecker::Points() {
    if (m_sharesData)
        if (std::vector<Vector2>* shared = DataPoints())
            return *shared;
    return m_ownPoints;
}

const std::vector<Vector2>& CoverageChecker::CheckPoints() const {
    return const_cast<CoverageChecker*>(this)->Points();
}

void CoverageChecker::Reset() {
    if (std::vector<Vector2>* data = DataPoints()) {
        // With a shared list, points covered earlier are already gone from the record: after 40 of
        // 100 are covered, a Reset counts 60 and progress starts again at 0. With canResetData the
        // record stays whole and the copy is refilled.
        m_totalCount = int(data->size());
        m_sharesData = !canResetData;
        m_ownPoints = canResetData ? *data : std::vector<Vector2>();
        m_removePoints.clear();
    }
    engine::Texture* brush = nullptr;
    float scale = 1;
    // Half the brush size in local units: 0.5 / 100 pixels per unit is 0.005, so 64 pixels at
    // scale 1 give 0.32. Without a brush the former size stays.
    if (PainterBrush(brush, scale))
        m_lerpSize = {scale * float(brush->Width()) * 0.005f, scale * float(brush->Height()) * 0.005f};
}

void CoverageChecker::SetDataByTexture(engine::Texture* texture, engine::Texture* penTexture,
                                       float brushScale, int minAlpha) {
    auto* picture = texture && texture->IsA(engine::Texture2D::StaticType())
                        ? static_cast<engine::Texture2D*>(texture)
                        : nullptr;
    bool argb = picture && picture->Format() == engine::TextureFormat::ARGB32;
    if (!picture || !picture->IsReadable() || (!argb && picture->Format() != engine::TextureFormat::RGBA32)) {
        engine::Log::Error(Type().name + ".SetDataByTexture: the picture must be a readable 32-bit texture.");
        return;
    }
    // The grid step is a quarter of the scaled brush: 64 pixels at scale 0.5 give 8.
    float stepXf = penTexture ? float(penTexture->Width()) * brushScale * 0.25f : 0;
    float stepYf = penTexture ? float(penTexture->Height()) * brushScale * 0.25f : 0;
    // Negated so that NaN fails as well. A step below 1 would be cut to 0 and divide by zero in
    // the modulo below; the upper bound keeps the conversion to int in range.
    if (!(stepXf >= 1 && stepYf >= 1 && stepXf < 1e6f && stepYf < 1e6f)) {
        engine::Log::Error(
            Type().name +
            ".SetDataByTexture: the brush must be at least 4 pixels wide and high after scaling.");
        return;
    }
    const int stepX = int(stepXf), stepY = int(stepYf); // whole parts
    std::vector<Vector2>& points = NewData(Vector2(float(stepX), float(stepY)));
    const std::vector<uint8_t>& raw = picture->GetRawTextureData();
    int width = picture->Width(), height = picture->Height();
    size_t alphaByte = argb ? 0 : 3;
    for (size_t i = 0; i + 4 <= raw.size(); i += 4) {
        int x = int((i / 4) % size_t(width)), y = int((i / 4) / size_t(width));
        // An alpha equal to minAlpha is left out. In a picture 256 wide, the pixel x = 8 becomes
        // (8 - 128) * 0.01 = -1.2.
        if (raw[i + alphaByte] > uint8_t(minAlpha) && x % stepX == 0 && y % stepY == 0)
            points.emplace_back(float(x - width / 2) * 0.01f, float(y - height / 2) * 0.01f);
    }
    // Reset counts the record's points, so it has to follow the filling.
    Reset();
}

bool CoverageChecker::LocalPoint(Vector3 screenPos, engine::Camera* camera, Vector2& local) const {
    Vector3 p;
    if (!ScreenToLocal(CameraOrMain(camera), transform(), screenPos, p))
        return false;
    local = Vector2(p);
    return true;
}

float CoverageChecker::Radius() const {
    return 0.75f * std::min(m_lerpSize.x, m_lerpSize.y);
}

// Points move between the live list and m_removePoints, so a reversed click can bring back what a
// click took. Points covered by a Drawing stroke are dropped and cannot be brought back this way.
void CoverageChecker::ClickDraw(Vector3 screenPos, engine::Camera* camera, bool isReverse) {
    Vector2 p;
    if (!LocalPoint(screenPos, camera, p))
        return;
    if (isReverse)
        TakeNear(m_removePoints, &Points(), p, Radius());
    else
        TakeNear(Points(), &m_removePoints, p, Radius());
}

// Tells whether ClickDraw with the same arguments would move a point, without moving it.
bool CoverageChecker::CheckPosValid(Vector3 screenPos, engine::Camera* camera, bool isReverse) {
    Vector2 p;
    if (!LocalPoint(screenPos, camera, p))
        return false;
    const std::vector<Vector2>& points = isReverse ? m_removePoints : Points();
    float radius = Radius();
    return std::any_of(points.begin(), points.end(),
                       [&](Vector2 q) { return Vector2::Distance(q, p) < radius; });
}

void CoverageChecker::Drawing(Vector3 screenPos, engine::Camera* camera) {
    Vector2 c;
    if (!LocalPoint(screenPos, camera, c))
        return;
    // The first point of a stroke is its own predecessor, so the segment has no length and covers
    // nothing until the finger moves. EndDraw clears the flag, which keeps the next stroke from
    // being joined to this one.
    if (!m_isDown) {
        m_prevMousePosition = c;
        m_isDown = true;
    }
    CoverSegment(Vector2(m_prevMousePosition), c);
    m_prevMousePosition = c;
}

void CoverageChecker::CoverSegment(Vector2 p, Vector2 c) {
    float d = Vector2::Distance(p, c);
    float step = std::min(m_lerpSize.x, m_lerpSize.y);
    if (!(d > 0) || !(step > 0))
        return; // a zero step would never reach c
    float radius = 0.75f * step;
    // A step too small to walk the segment in a bounded number of samples (or to advance at all in
    // float) is widened; the radius stays that of the brush.
    constexpr float kMaxSamplesPerSegment = 65536;
    step = std::max(step, d / kMaxSamplesPerSegment);
    std::vector<Vector2>& points = Points();
    // Samples start at p and stop short of c, where the next segment begins: d = 1 and step 0.32
    // give 0, 0.32, 0.64 and 0.96. Neighbouring circles overlap, as the radius is more than half
    // the step.
    for (float s = 0; s < d; s += step)
        TakeNear(points, nullptr, p + (c - p) * (s / d), radius);
}

float CoverageChecker::Progress() const {
    if (m_totalCount == 0)
        return std::numeric_limits<float>::quiet_NaN(); // 0 / 0
    // With 200 points in total and 50 left this gives 0.75.
    return 1.0f - float(CheckPoints().size()) / float(m_totalCount);
}

} // namespace shell
