// A text label: UTF-8 text in a TrueType font (the built-in font unless set), at a font size in
// canvas units, with line spacing, one of nine alignments in the rectangle, wrapping or overflowing
// horizontally and truncating or overflowing vertically, in the graphic's colour. Rich-text tags are
// not interpreted (the flag is kept for scenes). The geometry is rebuilt when the text or its
// settings change, when the canvas's scale changes and when the font's atlas is rebuilt.
// Main thread.
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

#include <string>

namespace engine {

class Font;

class Text final : public Graphic {
    SHELL_OBJECT(Text, Graphic)
public:
    const std::string& GetText() const { return m_text; }
    void SetText(std::string text);
    // The font drawn with (the built-in font when none is set).
    Font* GetFont() const;
    void SetFont(Font* font);
    int FontSize() const { return m_fontSize; }
    void SetFontSize(int size);
    float LineSpacing() const { return m_lineSpacing; }
    void SetLineSpacing(float spacing);
    TextAnchor Alignment() const { return m_alignment; }
    void SetAlignment(TextAnchor alignment);
    HorizontalWrapMode HorizontalOverflow() const { return m_horizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode VerticalOverflow() const { return m_verticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    bool RichText() const { return m_richText; }
    void SetRichText(bool rich) { m_richText = rich; }

    // The size the text needs without wrapping (width) and with the current width (height).
    float PreferredWidth() const;
    float PreferredHeight() const;
    // Lines of the last layout.
    int LineCount() const { return m_lineCount; }

    Texture* MainTexture() const override;
    // The preferred size.
    void SetNativeSize() override;

    struct Reflection;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;
    bool GeometryStale() const override;

private:
    TextLayoutSettings Settings() const;
    float PixelsPerUnit() const;

    std::string m_text;
    Handle<Font> m_font;
    int m_fontSize = 14;
    float m_lineSpacing = 1.0f;
    TextAnchor m_alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode m_horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_verticalOverflow = VerticalWrapMode::Truncate;
    bool m_richText = true;

    int m_lineCount = 0;
    uint64_t m_builtAtlasVersion = 0;
    const Font* m_builtFont = nullptr;
    float m_builtScale = 0;
};

} // namespace engine
