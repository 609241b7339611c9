// PlumeUtils.PaintCompleteChecker and PlumeUtils.PainterProgressChecker (checkData and canResetData
// are their reflected fields), and the records PlumeUtils.ScribbleCheckData and
// PlumeUtils.PainterCheckData with their constructors.
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/script/ClassBuilder.h"
#include "toolkit/bindings/PaintingBindings.h"
#include "toolkit/painting/CoverageCheckers.h"
#include "toolkit/painting/Painter.h"
#include "toolkit/painting/RenderTexturePainter.h"

#include <optional>

namespace shell {

using engine::Camera;
using engine::Texture;
using engine::Vector3;

namespace {

// Exposes the two coverage checkers and their data records to scripts through one template for
// each kind. OpenChecker requires both checker classes to offer the same members, so scripts can
// use either in the same way, and OpenRecord gives a record its constructor. OpenCheckerBindings
// instantiates them, records first.
template <class Checker> void OpenChecker(engine::script::Bindings& bindings) {
    bindings.Class<Checker>("PlumeUtils")
        .Property("Progress", &Checker::Progress)
        .Property("painter", &Checker::GetPainter)
        .Method(
            "SetDataByTexture",
            [](Checker& c, Texture* texture, Texture* pen, float brushScale, std::optional<int> minAlpha) {
                // Only a missing argument becomes 10; an explicit 0 is passed on as 0.
                c.SetDataByTexture(texture, pen, brushScale, minAlpha.value_or(10));
            })
        .Method("Reset", &Checker::Reset)
        .Method("ClickDraw",
                [](Checker& c, Vector3 pos, Camera* camera, std::optional<bool> reverse) {
                    c.ClickDraw(pos, camera, reverse.value_or(false));
                })
        .Method("CheckPosValid",
                [](Checker& c, Vector3 pos, Camera* camera, std::optional<bool> reverse) {
                    // The default matches the one in ClickDraw, so leaving out reverse means the
                    // same when testing a position as when drawing there.
                    return c.CheckPosValid(pos, camera, reverse.value_or(false));
                })
        .Method("Drawing", [](Checker& c, Vector3 pos, Camera* camera) { c.Drawing(pos, camera); })
        .Method("EndDraw", &Checker::EndDraw);
}

template <class Data> void OpenRecord(engine::script::Bindings& bindings) {
    // The world is looked up when a script constructs the record, not when the binding is opened,
    // so a current world must exist at that moment.
    bindings.Class<Data>("PlumeUtils").Constructor([]() { return engine::World::Current().Create<Data>(); });
}

} // namespace

void OpenCheckerBindings(engine::script::Bindings& bindings) {
    OpenRecord<ScribbleCheckData>(bindings);
    OpenRecord<PainterCheckData>(bindings);
    OpenChecker<PaintCompleteChecker>(bindings);
    OpenChecker<PainterProgressChecker>(bindings);
}

} // namespace shell
