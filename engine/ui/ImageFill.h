// Geometry of partly filled images: a horizontal or vertical strip, or a radial sweep around a
// corner (90 degrees), an edge's middle (180) or the centre (360), starting from an origin and
// turning clockwise or counter-clockwise. Plain functions; main thread.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class VertexHelper;

enum class FillMethod : int { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

// Origins by method: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top; Radial90 0 bottom-left,
// 1 top-left, 2 top-right, 3 bottom-right; Radial180 0 bottom, 1 left, 2 top, 3 right; Radial360
// 0 bottom, 1 right, 2 top, 3 left.
// Adds the filled part of the quad `rect` (texture coordinates `uv`) to vh; amount 0 to 1.
void AddFilledQuad(VertexHelper& vh, const Rect& rect, const Rect& uv, Color color, FillMethod method,
                   int origin, float amount, bool clockwise);

} // namespace engine
