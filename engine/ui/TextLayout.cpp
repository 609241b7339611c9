// Line breaking, alignment and glyph quads.
#include "engine/ui/TextLayout.h"

#include "engine/ui/Font.h"
#include "engine/ui/VertexHelper.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

// Turns UTF-8 text into lines and positioned glyph quads. DecodeUtf8 yields code points,
// BreakLines splits them at newlines and, when wrapping, at spaces, and LayoutText measures the
// lines and emits quads only if given a vertex helper. Glyphs are measured at a pixel size and
// scaled back by unitsPerPixel, so layout stays in canvas units while rasterization follows the
// canvas scale.
std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the number of continuation bytes: 0xC3 gives 1, 0xE2
        // gives 2, 0xF0 gives 3. A stray continuation byte such as 0x80 gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + size_t(extra) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps only the payload bits of the lead byte. For 0xC3 0xA9 that is 3, and the loop then
        // forms (3 << 6) | 0x29 = 0xE9.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            unsigned char next = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((next >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        static const char32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms, values past the Unicode range and surrogates. Only one byte is
        // skipped, so the rest is examined again: 0xC0 0x80 yields two replacement characters.
        if (!ok || cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

namespace {

// Measures text in canvas units for one font and pixel size. A previous character of 0 means the
// start of a line, where no kerning applies. It holds a reference, so the font must outlive it.
struct Measure {
    Font& font;
    int pixelSize;
    float unitsPerPixel;
    float Advance(char32_t cp, char32_t previous) const {
        float a = font.Advance(cp, pixelSize);
        if (previous)
            a += font.Kerning(previous, cp, pixelSize);
        return a * unitsPerPixel;
    }
    // Width without trailing spaces.
    float Width(std::u32string_view line) const {
        size_t end = line.size();
        while (end > 0 && line[end - 1] == U' ')
            --end;
        float w = 0;
        for (size_t i = 0; i < end; ++i)
            w += Advance(line[i], i ? line[i - 1] : 0);
        return w;
    }
};

// Fills lines greedily, one character at a time. At least one line is returned: empty text gives
// one empty line, and a trailing newline adds another.
std::vector<std::u32string> BreakLines(std::u32string_view text, const Measure& m, bool wrap,
                                       float maxWidth) {
    std::vector<std::u32string> lines;
    size_t start = 0;
    while (true) {
        size_t end = text.find(U'\n', start);
        std::u32string_view paragraph =
            text.substr(start, end == std::u32string_view::npos ? end : end - start);
        std::u32string line;
        float width = 0;
        for (char32_t cp : paragraph) {
            if (cp == U'\r')
                continue;
            float advance = m.Advance(cp, line.empty() ? 0 : line.back());
            // The first character of a line is placed even if it is too wide, so a very narrow
            // rectangle still makes progress. Spaces may run past the edge, as Width ignores them
            // at the end of a line.
            if (wrap && !line.empty() && cp != U' ' && width + advance > maxWidth) {
                size_t space = line.find_last_of(U' ');
                // Carries the unfinished word to the next line. With unit advances and a width of
                // 4, "ab cd" overflows at d: "ab " is pushed and "c" starts the next line. A word
                // without a space before it is split at the overflowing character.
                if (space != std::u32string::npos) {
                    std::u32string rest = line.substr(space + 1);
                    line.erase(space + 1);
                    lines.push_back(std::move(line));
                    line = std::move(rest);
                } else {
                    lines.push_back(std::move(line));
                    line.clear();
                }
                // Measured afresh because the carried word's first character no longer has a left
                // neighbour to kern against; the pending advance is recomputed for the same
                // reason.
                width = 0;
                for (size_t i = 0; i < line.size(); ++i)
                    width += m.Advance(line[i], i ? line[i - 1] : 0);
                advance = m.Advance(cp, line.empty() ? 0 : line.back());
            }
            line.push_back(cp);
            width += advance;
        }
        lines.push_back(std::move(line));
        if (end == std::u32string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

} // namespace

TextLayoutResult LayoutText(Font& font, std::u32string_view text, const TextLayoutSettings& s, Color color,
                            VertexHelper* vh) {
    TextLayoutResult result;
    float ppu = s.pixelsPerUnit > 0 ? s.pixelsPerUnit : 1.0f;
    // Font size 14 at 1.5 pixels per unit gives 21 pixels and 14/21 units per pixel. Beyond the
    // 512 pixel cap, unitsPerPixel grows instead, so the text keeps its size in canvas units.
    int pixelSize = std::clamp(int(std::lround(float(std::max(s.fontSize, 1)) * ppu)), 1, 512);
    Measure m{font, pixelSize, float(std::max(s.fontSize, 1)) / float(pixelSize)};
    FontLineMetrics metrics = font.Metrics(pixelSize);
    float ascent = metrics.ascent * m.unitsPerPixel;
    float lineHeight = metrics.LineHeight() * m.unitsPerPixel * s.lineSpacing;

    bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    std::vector<std::u32string> lines = BreakLines(text, m, wrap, s.rect.width);
    result.lineCount = static_cast<int>(lines.size());
    int visible = result.lineCount;
    // The small tolerance keeps a line that fits exactly from being lost to rounding, such as a
    // ratio of 2.9999 for three lines. Lines that fit only partly are dropped.
    if (s.verticalOverflow == VerticalWrapMode::Truncate && lineHeight > 0)
        visible = std::min(visible, int(std::floor(s.rect.height / lineHeight + 1e-3f)));
    result.visibleLines = std::max(visible, 0);

    std::vector<float> widths;
    for (const auto& line : lines) {
        widths.push_back(m.Width(line));
        result.size.x = std::max(result.size.x, widths.back());
    }
    // Counts all lines, including truncated ones, so the preferred height is what the whole text
    // needs.
    result.size.y = float(result.lineCount) * lineHeight;
    if (!vh)
        return result;

    // Columns vary fastest: value 5 gives column 2 and row 1, which is right-aligned and
    // vertically centred.
    int column = static_cast<int>(s.alignment) % 3, row = static_cast<int>(s.alignment) / 3;
    // Uses the visible lines only, so the drawn block is what gets aligned. Two lines of 20
    // centred on y = 0 start at top 20.
    float block = float(result.visibleLines) * lineHeight;
    float top = row == 0   ? s.rect.yMax()
                : row == 1 ? s.rect.Center().y + block * 0.5f
                           : s.rect.yMin() + block;
    // Snap pens to whole rasterized pixels so glyphs land on the pixel grid.
    auto snap = [&](float v) { return std::round(v / m.unitsPerPixel) * m.unitsPerPixel; };
    for (int i = 0; i < result.visibleLines; ++i) {
        const std::u32string& line = lines[size_t(i)];
        float w = widths[size_t(i)];
        float x = column == 0   ? s.rect.xMin()
                  : column == 1 ? s.rect.Center().x - w * 0.5f
                                : s.rect.xMax() - w;
        // Only the line's start and baseline are snapped; the pen then accumulates advances and
        // kerning without further rounding here.
        x = snap(x);
        float baseline = snap(top - ascent - float(i) * lineHeight);
        for (size_t k = 0; k < line.size(); ++k) {
            char32_t cp = line[k];
            if (k > 0)
                x += font.Kerning(line[k - 1], cp, pixelSize) * m.unitsPerPixel;
            FontGlyph g;
            if (!font.GetGlyph(cp, pixelSize, g)) {
                // Tells the caller that the quads are incomplete. The loop goes on with the
                // remaining glyphs, and OnPopulateMesh clears the atlas in response.
                result.atlasFull = true;
                continue;
            }
            // Glyphs with nothing to draw emit no quad but still advance the pen.
            if (g.visible) {
                Rect box(x + g.box.x * m.unitsPerPixel, baseline + g.box.y * m.unitsPerPixel,
                         g.box.width * m.unitsPerPixel, g.box.height * m.unitsPerPixel);
                vh->AddRect(box, g.uv, color);
            }
            x += g.advance * m.unitsPerPixel;
        }
    }
    return result;
}

} // namespace engine
