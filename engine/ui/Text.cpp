// Text labels.
#include "engine/ui/Text.h"

#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

// Draws a string as glyph quads through LayoutText and remembers what the mesh was built from.
// Setters that affect the layout mark the vertices dirty. OnPopulateMesh decodes and lays out the
// text, then records the font, scale and atlas version, which GeometryStale compares with the
// current ones to notice changes made outside the label. The preferred sizes run the same layout
// without a vertex helper, so measuring emits no geometry.
struct Text::Reflection {
    static void Describe(TypeBuilder<Text>& type) {
        auto dirty = [](Text& t) { t.SetVerticesDirty(); };
        type.Field("text", &Text::m_text, dirty);
        type.Field("font", &Text::m_font, dirty);
        type.Field("fontSize", &Text::m_fontSize, dirty);
        type.Field("lineSpacing", &Text::m_lineSpacing, dirty);
        type.Field("alignment", &Text::m_alignment, dirty);
        type.Field("horizontalOverflow", &Text::m_horizontalOverflow, dirty);
        type.Field("verticalOverflow", &Text::m_verticalOverflow, dirty);
        // Has no dirty callback because the layout does not read this flag.
        type.Field("richText", &Text::m_richText);
    }
};

SHELL_DEFINE_TYPE(Text) {
    Text::Reflection::Describe(type);
}

void Text::SetText(std::string text) {
    if (text == m_text)
        return;
    m_text = std::move(text);
    SetVerticesDirty();
}

Font* Text::GetFont() const {
    // The fallback is chosen on each call and not stored, so m_font stays empty until a font is
    // set.
    return m_font.Get() ? m_font.Get() : Font::GetDefault();
}

void Text::SetFont(Font* font) {
    m_font = font;
    SetVerticesDirty();
}

void Text::SetFontSize(int size) {
    SetDirtying(m_fontSize, size);
}
void Text::SetLineSpacing(float spacing) {
    SetDirtying(m_lineSpacing, spacing);
}
void Text::SetAlignment(TextAnchor alignment) {
    SetDirtying(m_alignment, alignment);
}
void Text::SetHorizontalOverflow(HorizontalWrapMode mode) {
    SetDirtying(m_horizontalOverflow, mode);
}
void Text::SetVerticalOverflow(VerticalWrapMode mode) {
    SetDirtying(m_verticalOverflow, mode);
}

float Text::PixelsPerUnit() const {
    Canvas* canvas = GetCanvas();
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

TextLayoutSettings Text::Settings() const {
    TextLayoutSettings s;
    s.fontSize = m_fontSize;
    s.lineSpacing = m_lineSpacing;
    s.alignment = m_alignment;
    s.horizontalOverflow = m_horizontalOverflow;
    s.verticalOverflow = m_verticalOverflow;
    s.rect = rectTransform().GetRect();
    s.pixelsPerUnit = PixelsPerUnit();
    return s;
}

float Text::PreferredWidth() const {
    Font* font = GetFont();
    if (!font)
        return 0;
    TextLayoutSettings s = Settings();
    // Without wrapping, only newlines break the text, so the result is the width of its longest
    // line whatever the rectangle's width.
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    return LayoutText(*font, DecodeUtf8(m_text), s, m_color, nullptr).size.x;
}

float Text::PreferredHeight() const {
    Font* font = GetFont();
    if (!font)
        return 0;
    return LayoutText(*font, DecodeUtf8(m_text), Settings(), m_color, nullptr).size.y;
}

void Text::SetNativeSize() {
    RectTransform& rt = rectTransform();
    // With both anchors at one point their span is zero, so the size delta set below is the actual
    // size.
    rt.SetAnchorMax(rt.AnchorMin());
    rt.SetSizeDelta({PreferredWidth(), rt.SizeDelta().y});
    rt.SetSizeDelta({rt.SizeDelta().x, PreferredHeight()}); // the height at the new width
}

Texture* Text::MainTexture() const {
    Font* font = GetFont();
    return font ? font->Atlas() : nullptr;
}

bool Text::GeometryStale() const {
    const Font* font = GetFont();
    // m_builtFont is only compared, never dereferenced, so it need not point to a living font. The
    // atlas version is checked only when there is a font.
    return font != m_builtFont || (font && font->AtlasVersion() != m_builtAtlasVersion) ||
           PixelsPerUnit() != m_builtScale;
}

void Text::OnPopulateMesh(VertexHelper& vh) {
    Font* font = GetFont();
    // Recorded before the early return; otherwise a label built without a font could keep
    // reporting stale geometry.
    m_builtFont = font;
    m_builtScale = PixelsPerUnit();
    m_lineCount = 0;
    if (!font)
        return;
    std::u32string text = DecodeUtf8(m_text);
    TextLayoutSettings settings = Settings();
    TextLayoutResult result;
    // A full atlas is started afresh with this text's glyphs; an atlas that grew meanwhile moved the
    // glyphs laid out before, so the layout runs again. Other text rebuilds on the version change.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Drops the quads of the previous attempt, whose atlas coordinates may no longer hold.
        vh.Clear();
        uint64_t before = font->AtlasVersion();
        result = LayoutText(*font, text, settings, m_color, &vh);
        if (result.atlasFull)
            font->ClearAtlas();
        else if (font->AtlasVersion() == before)
            break;
    }
    m_lineCount = result.lineCount;
    // Read after the loop, so atlas changes caused by this label's own layout do not make it stale
    // again.
    m_builtAtlasVersion = font->AtlasVersion();
}

} // namespace engine
