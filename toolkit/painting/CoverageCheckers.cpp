// The two coverage checkers: their records, painters and brushes.
#include "toolkit/painting/CoverageCheckers.h"

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "toolkit/painting/Painter.h"
#include "toolkit/painting/RenderTexturePainter.h"

namespace shell {

// Supplies what the shared coverage check leaves open: the record that holds the points and the
// brush that sets the reach. The two checkers treat their records alike and differ in the brush,
// which comes from a RenderTexturePainter's penTex or from the main texture of a Painter's penMat.
// The base class calls FindPainter in Start before its Reset asks for the brush.
SHELL_DEFINE_TYPE(PaintCompleteChecker) {
    type.Field("checkData", &PaintCompleteChecker::checkData);
    // canResetData is declared in the base class, so its member pointer has the base's type and is
    // cast to the subclass being registered.
    type.Field<bool>("canResetData",
                     static_cast<bool PaintCompleteChecker::*>(&CoverageChecker::canResetData));
    type.Field("m_painter", &PaintCompleteChecker::m_painter);
}

SHELL_DEFINE_TYPE(PainterProgressChecker) {
    type.Field("checkData", &PainterProgressChecker::checkData);
    type.Field<bool>("canResetData",
                     static_cast<bool PainterProgressChecker::*>(&CoverageChecker::canResetData));
    type.Field("m_painter", &PainterProgressChecker::m_painter);
}

namespace {

// Puts a new record into the slot and leaves the former one untouched for others that hold it. The
// returned reference points into the new record and is valid as long as that lives.
template <class Data>
std::vector<engine::Vector2>& MakeData(engine::Handle<Data>& slot, engine::Vector2 gridSize) {
    Data* data = engine::World::Current().Create<Data>();
    data->gridSize = gridSize;
    slot = data;
    return data->checkPoints;
}

// The outputs are written only when there is a brush, so the caller's values survive a false
// result.
bool BrushOf(engine::Texture* brush, float scale, engine::Texture*& outBrush, float& outScale) {
    if (!brush)
        return false;
    outBrush = brush;
    outScale = scale;
    return true;
}

} // namespace

// Null tells Reset to leave the lists and the total as they are.
std::vector<engine::Vector2>* PaintCompleteChecker::DataPoints() {
    return checkData ? &checkData->checkPoints : nullptr;
}

std::vector<engine::Vector2>& PaintCompleteChecker::NewData(engine::Vector2 gridSize) {
    return MakeData(checkData, gridSize);
}

bool PaintCompleteChecker::PainterBrush(engine::Texture*& brush, float& brushScale) const {
    return m_painter && BrushOf(m_painter->penTex.Get(), m_painter->brushScale, brush, brushScale);
}

// Run from Start, this replaces a painter stored in the field by the lookup's result.
void PaintCompleteChecker::FindPainter() {
    m_painter = GetComponent<RenderTexturePainter>();
}

std::vector<engine::Vector2>* PainterProgressChecker::DataPoints() {
    return checkData ? &checkData->checkPoints : nullptr;
}

std::vector<engine::Vector2>& PainterProgressChecker::NewData(engine::Vector2 gridSize) {
    return MakeData(checkData, gridSize);
}

// A painter without a pen material counts as having no brush; the material is tested before its
// texture is read.
bool PainterProgressChecker::PainterBrush(engine::Texture*& brush, float& brushScale) const {
    return m_painter && m_painter->penMat &&
           BrushOf(m_painter->penMat->MainTexture(), m_painter->brushScale, brush, brushScale);
}

void PainterProgressChecker::FindPainter() {
    m_painter = GetComponent<Painter>();
}

} // namespace shell
