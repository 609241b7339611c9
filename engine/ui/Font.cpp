// TrueType fonts through stb_truetype, and the glyph atlas they fill.
#include "engine/ui/Font.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/BuiltinFontData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stb/stb_truetype.h>

namespace engine {

// Turns font bytes into metrics and into glyph coverage packed in one growing CPU-side atlas. Open
// checks the bytes and sets up a Face, which Create or the world's built-in holder hands to a
// Font. GetGlyph looks in m_glyphs first; on a miss it asks Place for a spot, which may call
// Resize, and rasterizes into m_pixels. Atlas uploads m_pixels only while m_uploaded is false, so
// call it after requesting the glyphs of a draw. Texture coordinates handed out earlier hold only
// while AtlasVersion stays the same.
SHELL_DEFINE_TYPE(Font) {}

namespace {

constexpr int kInitialAtlas = 512;
constexpr int kMaxAtlas = 2048;
constexpr int kMaxPixelSize = 512;

// Reads big-endian, as sfnt files store their numbers. There is no bounds check: the caller must
// make sure that at + 3 lies inside the data.
uint32_t Be32(std::span<const uint8_t> d, size_t at) {
    return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | uint32_t(d[at + 3]);
}
uint16_t Be16(std::span<const uint8_t> d, size_t at) {
    return uint16_t(d[at] << 8 | d[at + 1]);
}

// The sfnt header and table directory lie inside the data, and every table does too.
bool CheckTables(std::span<const uint8_t> data, std::string& error) {
    if (data.size() < 12) {
        error = "too short for a font";
        return false;
    }
    uint32_t version = Be32(data, 0);
    if (version == 0x74746366u) { // 'ttcf'
        error = "font collections are not supported";
        return false;
    }
    if (version != 0x00010000u && version != 0x74727565u && version != 0x4F54544Fu) {
        error = "not a TrueType or OpenType font";
        return false;
    }
    size_t tables = Be16(data, 4);
    // Twelve header bytes plus sixteen per table, so 10 tables need 172 bytes. This must hold
    // before the loop below reads a directory entry.
    if (12 + tables * 16 > data.size()) {
        error = "the table directory is truncated";
        return false;
    }
    for (size_t i = 0; i < tables; ++i) {
        uint64_t offset = Be32(data, 12 + i * 16 + 8), length = Be32(data, 12 + i * 16 + 12);
        // The offset is tested first so that the subtraction can not wrap. With 1000 bytes, offset
        // 900 and length 200 fail because only 100 bytes remain.
        if (offset > data.size() || length > data.size() - offset) {
            error = "a table lies outside the file";
            return false;
        }
    }
    return true;
}

int ClampSize(int pixelSize) {
    return std::clamp(pixelSize, 1, kMaxPixelSize);
}

} // namespace

// stb_truetype keeps a pointer to the font bytes in info, so they must live as long as the face.
// data views either owned or bytes kept elsewhere.
struct Font::Face {
    std::vector<uint8_t> owned;
    std::span<const uint8_t> data;
    stbtt_fontinfo info{};
    float Scale(int pixelSize) const {
        return stbtt_ScaleForMappingEmToPixels(&info, float(ClampSize(pixelSize)));
    }
    int Glyph(uint32_t codepoint) const {
        // Index 0 is the font's missing-character glyph. Values beyond the Unicode range get it
        // without a lookup, which also keeps the cast to int in range.
        return codepoint > 0x10FFFF ? 0 : stbtt_FindGlyphIndex(&info, int(codepoint));
    }
};

// Keeps the built-in font of a world.
class BuiltinFontHolder : public WorldService {
public:
    explicit BuiltinFontHolder(World&) {
        std::string error;
        // The empty vector makes the face view the built-in bytes without a copy. On failure
        // m_font stays null, and GetDefault then returns null.
        std::unique_ptr<Font::Face> face = Font::Open(BuiltinFontData(), {}, error);
        if (face)
            m_font = std::make_unique<Font>(std::move(face), "Arial.ttf");
        else
            Log::Error("Font: the built-in font can not be read: " + error + ".");
    }
    Font* Get() const { return m_font.get(); }

private:
    std::unique_ptr<Font> m_font;
};

Font::Font(std::unique_ptr<Face> face, std::string name) : m_face(std::move(face)) {
    SetName(std::move(name));
    m_atlasSize = kInitialAtlas;
    m_pixels.assign(size_t(m_atlasSize) * size_t(m_atlasSize), 0);
}

Font::~Font() = default;

std::unique_ptr<Font::Face> Font::Open(std::span<const uint8_t> data, std::vector<uint8_t> owned,
                                       std::string& error) {
    auto face = std::make_unique<Face>();
    face->owned = std::move(owned);
    // The span is taken after the move, from the vector's final place. The table check comes
    // before stbtt_InitFont because that function is not told how long the data is.
    face->data = face->owned.empty() ? data : std::span<const uint8_t>(face->owned);
    if (!CheckTables(face->data, error))
        return nullptr;
    if (!stbtt_InitFont(&face->info, face->data.data(), 0)) {
        error = "required tables are missing";
        return nullptr;
    }
    return face;
}

Font* Font::Create(std::vector<uint8_t> ttf, std::string name) {
    std::string error;
    std::unique_ptr<Face> face = Open({}, std::move(ttf), error);
    if (!face) {
        Log::Error("Font: failed to load '" + name + "': " + error + ".");
        return nullptr;
    }
    return World::Current().Create<Font>(std::move(face), std::move(name));
}

Font* Font::GetDefault() {
    return World::Current().Service<BuiltinFontHolder>().Get();
}

bool Font::HasCharacter(uint32_t codepoint) const {
    return m_face->Glyph(codepoint) != 0;
}

FontLineMetrics Font::Metrics(int pixelSize) const {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&m_face->info, &ascent, &descent, &gap);
    // Converts font units to pixels: at 2048 units per em and size 16 the scale is 1/128, so an
    // ascent of 1920 gives 15 pixels.
    float s = m_face->Scale(pixelSize);
    return {float(ascent) * s, float(descent) * s, float(gap) * s};
}

float Font::Advance(uint32_t codepoint, int pixelSize) const {
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&m_face->info, m_face->Glyph(codepoint), &advance, &bearing);
    return float(advance) * m_face->Scale(pixelSize);
}

float Font::Kerning(uint32_t left, uint32_t right, int pixelSize) const {
    int k = stbtt_GetGlyphKernAdvance(&m_face->info, m_face->Glyph(left), m_face->Glyph(right));
    return float(k) * m_face->Scale(pixelSize);
}

bool Font::GetGlyph(uint32_t codepoint, int pixelSize, FontGlyph& out) {
    int size = ClampSize(pixelSize);
    // The clamped size is at most 512 and fits the low 16 bits, so no two pairs of codepoint and
    // size share a key.
    uint64_t key = uint64_t(codepoint) << 16 | uint64_t(size);
    auto it = m_glyphs.find(key);
    if (it == m_glyphs.end()) {
        const stbtt_fontinfo& info = m_face->info;
        int glyph = m_face->Glyph(codepoint);
        float scale = m_face->Scale(size);
        CachedGlyph c;
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        c.advance = float(advance) * scale;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // An empty glyph keeps a zero box, takes no atlas space and is still cached with its
        // advance.
        if (!stbtt_IsGlyphEmpty(&info, glyph))
            stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
        int w = x1 - x0, h = y1 - y0;
        if (w > 0 && h > 0) {
            int x = 0, y = 0;
            // Nothing has been cached and out is untouched here, so the same request can succeed
            // after ClearAtlas.
            if (!Place(w, h, x, y))
                return false;
            std::vector<uint8_t> bitmap(size_t(w) * size_t(h));
            stbtt_MakeGlyphBitmap(&info, bitmap.data(), w, h, w, scale, scale, glyph);
            // With y = 10 and h = 3, bitmap row 0 lands in atlas row 12 and row 2 in row 10.
            for (int row = 0; row < h; ++row) // the bitmap is top row first, the atlas bottom row first
                std::memcpy(&m_pixels[size_t(y + h - 1 - row) * size_t(m_atlasSize) + size_t(x)],
                            &bitmap[size_t(row) * size_t(w)], size_t(w));
            c.visible = true;
            c.x = x;
            c.y = y;
            c.width = w;
            c.height = h;
            c.left = float(x0);
            // stb_truetype's box has y pointing down: y0 = -12 and y1 = 3 give a height of 15 and
            // a bottom 3 pixels below the baseline.
            c.bottom = float(-y1);
            m_uploaded = false;
        }
        it = m_glyphs.emplace(key, c).first;
    }
    const CachedGlyph& c = it->second;
    // Divided on each call, not cached, because Resize changes the atlas size while the cached
    // pixel positions stay.
    const float s = float(m_atlasSize);
    out.visible = c.visible;
    out.advance = c.advance;
    out.box = Rect(c.left, c.bottom, float(c.width), float(c.height));
    out.uv = Rect(float(c.x) / s, float(c.y) / s, float(c.width) / s, float(c.height) / s);
    return true;
}

// Packs glyphs left to right in rows, leaving an empty pixel to the right and above so bilinear
// sampling does not pick up a neighbour.
bool Font::Place(int width, int height, int& x, int& y) {
    if (width + 1 > kMaxAtlas || height + 1 > kMaxAtlas)
        return false;
    for (;;) {
        // In a 512 atlas with the cursor at 500, a glyph 20 wide needs 521 and starts a new row
        // above the tallest glyph of this one.
        if (m_cursorX + width + 1 > m_atlasSize) {
            m_cursorY += m_rowHeight + 1;
            m_cursorX = 0;
            m_rowHeight = 0;
        }
        if (m_cursorY + height + 1 <= m_atlasSize && m_cursorX + width + 1 <= m_atlasSize)
            break;
        if (m_atlasSize >= kMaxAtlas)
            return false;
        // The cursor is kept, so packing goes on from the same place; the loop repeats until the
        // glyph fits or the size limit is reached.
        Resize(m_atlasSize * 2);
    }
    x = m_cursorX;
    y = m_cursorY;
    m_cursorX += width + 1;
    m_rowHeight = std::max(m_rowHeight, height);
    return true;
}

void Font::Resize(int size) {
    std::vector<uint8_t> pixels(size_t(size) * size_t(size), 0);
    // Rows are copied one by one because the row stride changes. Each pixel keeps its x and y, so
    // m_glyphs stays valid.
    for (int row = 0; row < m_atlasSize; ++row)
        std::memcpy(&pixels[size_t(row) * size_t(size)], &m_pixels[size_t(row) * size_t(m_atlasSize)],
                    size_t(m_atlasSize));
    m_pixels = std::move(pixels);
    m_atlasSize = size;
    m_uploaded = false;
    ++m_atlasVersion;
}

// Keeps the current atlas size. Glyphs handed out before are gone and must be requested again.
void Font::ClearAtlas() {
    m_glyphs.clear();
    std::fill(m_pixels.begin(), m_pixels.end(), uint8_t(0));
    m_cursorX = m_cursorY = m_rowHeight = 0;
    m_uploaded = false;
    ++m_atlasVersion;
}

Texture2D* Font::Atlas() {
    if (!m_atlas) {
        m_atlas = std::make_unique<Texture2D>(m_atlasSize, m_atlasSize, TextureFormat::Alpha8, false);
        m_atlas->SetName(Name() + " atlas");
        m_atlas->wrapMode = TextureWrapMode::Clamp;
        m_atlas->filterMode = FilterMode::Bilinear;
    }
    if (!m_uploaded) {
        // The texture must match m_pixels in size before the raw data is loaded. The object itself
        // is reused, so its pointer survives growth.
        if (m_atlas->Width() != m_atlasSize)
            m_atlas->Reinitialize(m_atlasSize, m_atlasSize);
        m_atlas->LoadRawTextureData(m_pixels);
        m_atlas->Apply(false);
        m_uploaded = true;
    }
    return m_atlas.get();
}

} // namespace engine
