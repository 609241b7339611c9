// A TrueType font for UI text (stb_truetype): metrics, advances and a glyph atlas that fills as text
// asks for glyphs. An engine object; main thread.
#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture2D;

struct FontLineMetrics {
    float ascent = 0;  // above the baseline, pixels
    float descent = 0; // below the baseline, negative
    float lineGap = 0;
    float LineHeight() const { return ascent - descent + lineGap; }
};

// A glyph placed relative to the pen on the baseline, in pixels (y up), with its atlas rectangle.
struct FontGlyph {
    bool visible = false; // false for empty glyphs such as spaces
    Rect box;
    Rect uv;
    float advance = 0;
};

// The atlas is an Alpha8 texture (sampled as white with the glyph's coverage). It grows up to
// 2048 x 2048 and is cleared when full; each change that moves existing glyphs bumps its version, so
// text rebuilds. The font data is checked for a sane table directory before use (fonts come from the
// app's own content; stb_truetype is not meant for hostile files). The engine's built-in font is
// named "Arial.ttf" (the bundled face is DejaVu Sans).
class Font final : public Object {
    SHELL_OBJECT(Font, Object)
public:
    struct Face;
    // Use Create (or GetDefault); the face comes from the font data.
    Font(std::unique_ptr<Face> face, std::string name);
    ~Font() override;

    // A world-owned font from TrueType data; null (logged) when the data is not a usable font.
    static Font* Create(std::vector<uint8_t> ttf, std::string name);
    // The current world's built-in font.
    static Font* GetDefault();

    bool HasCharacter(uint32_t codepoint) const;
    FontLineMetrics Metrics(int pixelSize) const;
    float Advance(uint32_t codepoint, int pixelSize) const;
    float Kerning(uint32_t left, uint32_t right, int pixelSize) const;
    // The glyph at that size, rasterized into the atlas on first use; false when the atlas is full
    // (clear it and ask again). Sizes are clamped to 1..512 pixels.
    bool GetGlyph(uint32_t codepoint, int pixelSize, FontGlyph& out);

    // The atlas texture, with every glyph added so far.
    Texture2D* Atlas();
    uint64_t AtlasVersion() const { return m_atlasVersion; }
    void ClearAtlas();

private:
    static std::unique_ptr<Face> Open(std::span<const uint8_t> data, std::vector<uint8_t> owned,
                                      std::string& error);
    friend class BuiltinFontHolder;
    bool Place(int width, int height, int& x, int& y);
    void Resize(int size);

    struct CachedGlyph {
        bool visible = false;
        int x = 0, y = 0, width = 0, height = 0; // atlas pixels
        float left = 0, bottom = 0;              // box offset from the pen
        float advance = 0;
    };
    std::unique_ptr<Face> m_face;
    std::unordered_map<uint64_t, CachedGlyph> m_glyphs;
    int m_atlasSize = 512;
    std::vector<uint8_t> m_pixels; // Alpha8, bottom row first
    int m_cursorX = 0, m_cursorY = 0, m_rowHeight = 0;
    bool m_uploaded = false;
    uint64_t m_atlasVersion = 1;
    std::unique_ptr<Texture2D> m_atlas;
};

} // namespace engine
