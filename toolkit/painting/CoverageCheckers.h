// PlumeUtils.PaintCompleteChecker (beside a RenderTexturePainter: its pen texture penTex, check data
// ScribbleCheckData, canResetData false by default) and PlumeUtils.PainterProgressChecker (beside a
// Painter: the main texture of its pen material, PainterCheckData, canResetData true). Both run the
// shared coverage check of CoverageChecker. Main thread.
#pragma once

#include "toolkit/painting/CheckData.h"
#include "toolkit/painting/CoverageChecker.h"
#include "toolkit/painting/Painter.h"
#include "toolkit/painting/RenderTexturePainter.h"

namespace shell {

class PaintCompleteChecker : public CoverageChecker {
    SHELL_OBJECT(PaintCompleteChecker, CoverageChecker)
public:
    PaintCompleteChecker() : CoverageChecker(false) {}

    engine::Handle<ScribbleCheckData> checkData;
    engine::Handle<RenderTexturePainter> m_painter;

    RenderTexturePainter* GetPainter() const { return m_painter.Get(); }

protected:
    std::vector<engine::Vector2>* DataPoints() override;
    std::vector<engine::Vector2>& NewData(engine::Vector2 gridSize) override;
    bool PainterBrush(engine::Texture*& brush, float& brushScale) const override;
    void FindPainter() override;
};

class PainterProgressChecker : public CoverageChecker {
    SHELL_OBJECT(PainterProgressChecker, CoverageChecker)
public:
    PainterProgressChecker() : CoverageChecker(true) {}

    engine::Handle<PainterCheckData> checkData;
    engine::Handle<Painter> m_painter;

    Painter* GetPainter() const { return m_painter.Get(); }

protected:
    std::vector<engine::Vector2>* DataPoints() override;
    std::vector<engine::Vector2>& NewData(engine::Vector2 gridSize) override;
    bool PainterBrush(engine::Texture*& brush, float& brushScale) const override;
    void FindPainter() override;
};

} // namespace shell
