// The painting family's registration: its components, records and shaders.
#include "engine/core/TypeInfo.h"
#include "toolkit/ToolkitTypes.h"
#include "toolkit/painting/CoverageCheckers.h"
#include "toolkit/painting/Paint3D.h"
#include "toolkit/painting/PaintShaders.h"
#include "toolkit/painting/Painter.h"
#include "toolkit/painting/RenderTexturePainter.h"
#include "toolkit/painting/ResizePainterQuad.h"

namespace shell {

// Enters the painters, the quad resizer, the check data and the progress checkers in the engine's
// type registry one by one, then has RegisterPaintShaders add the shaders, so a single call sets
// up the whole painting family.
void RegisterPaintingTypes() {
    engine::RegisterType<Painter>();
    engine::RegisterType<ResizePainterQuad>();
    engine::RegisterType<RenderTexturePainter>();
    engine::RegisterType<Paint3D>();
    engine::RegisterType<ScribbleCheckData>();
    engine::RegisterType<PainterCheckData>();
    engine::RegisterType<PaintCompleteChecker>();
    engine::RegisterType<PainterProgressChecker>();
    RegisterPaintShaders();
}

} // namespace shell
