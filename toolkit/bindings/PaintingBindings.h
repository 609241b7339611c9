// The bindings of the painting family, under the namespace table PlumeUtils: Painter (with its
// PaintType) and ResizePainterQuad, RenderTexturePainter, Paint3D, and the coverage checkers with
// their check-data records. Each Open function adds one class or small family; OpenPaintingBindings
// adds them all. Arguments with defaults may be omitted. Main thread.
#pragma once

namespace engine::script {
class Bindings;
}

namespace shell {

void OpenPaintingBindings(engine::script::Bindings& bindings);

void OpenPainterBinding(engine::script::Bindings& bindings);              // Painter, ResizePainterQuad
void OpenRenderTexturePainterBinding(engine::script::Bindings& bindings); // RenderTexturePainter
void OpenPaint3DBinding(engine::script::Bindings& bindings);              // Paint3D
void OpenCheckerBindings(engine::script::Bindings& bindings); // checkers, ScribbleCheckData, PainterCheckData

} // namespace shell
