// The coverage check both checkers share: check points on a grid over the opaque part of a picture
// (built from its raw pixel data), removed where the finger passes within 0.75 of the brush's
// smaller half-size; Progress is the share removed. Touches come from the same script calls as the
// painter's (ClickDraw, Drawing, EndDraw). The points belong to the check data record or, with
// canResetData, to the checker's own copy. Subclasses name the record and the painter. Main thread.
#pragma once

#include "engine/core/Component.h"

#include <vector>

namespace engine {
class Camera;
class Texture;
} // namespace engine

namespace shell {

class CoverageChecker : public engine::Behaviour {
    SHELL_OBJECT(CoverageChecker, engine::Behaviour)
public:
    bool canResetData;

    // New check data from a readable 32-bit picture, the brush and its scale, then Reset.
    void SetDataByTexture(engine::Texture* texture, engine::Texture* penTexture, float brushScale,
                          int minAlpha = 10);
    void Reset();
    // Covers (reversed: uncovers) the points near one touch.
    void ClickDraw(engine::Vector3 screenPos, engine::Camera* camera = nullptr, bool isReverse = false);
    bool CheckPosValid(engine::Vector3 screenPos, engine::Camera* camera = nullptr, bool isReverse = false);
    // Adds a stroke point and covers the points along the segment from the previous one.
    void Drawing(engine::Vector3 screenPos, engine::Camera* camera = nullptr);
    void EndDraw() { m_isDown = false; }
    // 1 - uncovered / total (not a number with no points).
    float Progress() const;

    int TotalCount() const { return m_totalCount; }
    engine::Vector2 LerpSize() const { return m_lerpSize; }
    const std::vector<engine::Vector2>& CheckPoints() const;
    const std::vector<engine::Vector2>& RemovePoints() const { return m_removePoints; }

    void Start() override;
    unsigned UpdateMask() const override { return 0; }

protected:
    explicit CoverageChecker(bool canResetDataDefault) : canResetData(canResetDataDefault) {}
    CoverageChecker() : CoverageChecker(false) {}

    // The check data's point list (null without check data).
    virtual std::vector<engine::Vector2>* DataPoints() = 0;
    // Makes a new, empty check data record the checker's own and returns its point list.
    virtual std::vector<engine::Vector2>& NewData(engine::Vector2 gridSize) = 0;
    // The painter's brush texture and scale; false without painter or brush.
    virtual bool PainterBrush(engine::Texture*& brush, float& brushScale) const = 0;
    virtual void FindPainter() = 0;

private:
    std::vector<engine::Vector2>& Points();
    bool LocalPoint(engine::Vector3 screenPos, engine::Camera* camera, engine::Vector2& local) const;
    float Radius() const;
    void CoverSegment(engine::Vector2 p, engine::Vector2 c);

    bool m_isDown = false;
    engine::Vector3 m_prevMousePosition;
    engine::Vector2 m_lerpSize;
    int m_totalCount = 0;
    // m_checkPoints: the own copy, or (m_sharesData) the check data's list.
    std::vector<engine::Vector2> m_ownPoints;
    bool m_sharesData = false;
    std::vector<engine::Vector2> m_removePoints;
};

} // namespace shell
