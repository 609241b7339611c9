// Text layout: UTF-8 text broken into lines (at line feeds, and at spaces, or inside a word that is
// too long, when wrapping), lines aligned in a rectangle, and the glyph quads of the font's atlas
// emitted into UI geometry. Sizes are canvas units; glyphs are rasterized at the font size times the
// canvas's pixels per unit, so text stays sharp on scaled canvases. Plain functions; main thread.
#pragma once

#include "engine/core/Math.h"

#include <string>
#include <string_view>

namespace engine {

class Font;
class VertexHelper;

enum class TextAnchor : int {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
enum class HorizontalWrapMode : int { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : int { Truncate = 0, Overflow = 1 };

struct TextLayoutSettings {
    int fontSize = 14;
    float lineSpacing = 1.0f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate; // Truncate drops lines that do not fit
    Rect rect;
    float pixelsPerUnit = 1.0f;
};

struct TextLayoutResult {
    int lineCount = 0;    // lines after breaking
    int visibleLines = 0; // lines kept after truncation
    Vector2 size;         // widest line and the height of all lines
    bool atlasFull = false;
};

// Invalid UTF-8 bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// Lays the text out; with vh, adds one quad per visible glyph in the colour.
TextLayoutResult LayoutText(Font& font, std::u32string_view text, const TextLayoutSettings& settings,
                            Color color, VertexHelper* vh);

} // namespace engine
