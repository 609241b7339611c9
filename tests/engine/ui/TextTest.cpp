// Text: the built-in font, fonts from data (and data that is not a font), UTF-8 decoding, line
// breaking, truncation and alignment, and rasterizing at the canvas's scale.
#include "engine/ui/Text.h"

#include "UiTest.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/BuiltinFontData.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/VertexHelper.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Covers text from font bytes to glyph quads. Fonts and UTF-8 decoding are checked directly, and
// line breaking by calling LayoutText with a rectangle measured in glyph advances, so the expected
// line counts do not depend on the face's exact widths. The remaining tests put a Text component
// on the fixture's canvas, run a frame so that its geometry is built, and read the quads from its
// canvas renderer. Each visible glyph makes four vertices, placed relative to the rectangle's
// pivot.
class TextTest : public uitest::UiTest {
protected:
    Canvas* canvas = MakeCanvas("canvas");

    // The horizontal extent of the glyph quads.
    static std::pair<float, float> Extent(const VertexHelper& g) {
        // The start values are inverted so that the first vertex replaces both; geometry without
        // vertices would return them unchanged.
        float lo = 1e9f, hi = -1e9f;
        for (const Vector3& p : g.positions) {
            lo = std::min(lo, p.x);
            hi = std::max(hi, p.x);
        }
        return {lo, hi};
    }
};

TEST_F(TextTest, BuiltInFontIsReadyToUse) {
    Font* font = Font::GetDefault();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->Name(), "Arial.ttf");
    EXPECT_EQ(Font::GetDefault(), font);
    EXPECT_TRUE(font->HasCharacter('A'));
    EXPECT_FALSE(font->HasCharacter(0x4E2D)) << "the bundled face has no CJK glyphs";
    FontLineMetrics m = font->Metrics(100);
    EXPECT_GT(m.ascent, 70);
    // Descent is negative because it is measured from the baseline, below which it lies.
    EXPECT_LT(m.descent, -10);
    EXPECT_GT(font->Advance('W', 100), font->Advance('i', 100));
}

TEST_F(TextTest, DataThatIsNotAFontIsRefused) {
    std::span<const uint8_t> good = BuiltinFontData();
    // 40 bytes hold the 12-byte header and fewer than two 16-byte table records, so the directory
    // itself is cut short.
    std::vector<uint8_t> truncated(good.begin(), good.begin() + 40);
    std::vector<uint8_t> tableOutside(good.begin(), good.end());
    // Half the file keeps the directory whole, but a table it lists now ends beyond the data.
    tableOutside.resize(tableOutside.size() / 2);
    std::vector<uint8_t> collection = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 0};
    struct Case {
        std::vector<uint8_t> data;
        const char* error;
    };
    const Case cases[] = {
        {{1, 2, 3}, "too short"},
        {std::vector<uint8_t>(64, 'x'), "not a TrueType"},
        {collection, "font collections are not supported"},
        {truncated, "the table directory is truncated"},
        {tableOutside, "a table lies outside the file"},
    };
    for (const Case& c : cases) {
        // Clearing first makes the count below cover this case's message alone.
        log.Clear();
        EXPECT_EQ(Font::Create(c.data, "bad.ttf"), nullptr);
        EXPECT_EQ(log.Count(LogType::Error, std::string("Font: failed to load 'bad.ttf': ") + c.error), 1)
            << c.error;
    }
    Font* copy = Font::Create(std::vector<uint8_t>(good.begin(), good.end()), "copy.ttf");
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, Font::GetDefault());
}

TEST(TextDecode, Utf8BecomesCodepointsAndBadBytesReplacementCharacters) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"),
              std::u32string({U'a', 0xE9, 0x4E2D, 0x1F600}));
    // The literal is split because a hex escape takes in every hex digit that follows, and the b
    // would be read as part of it. The lone lead byte at the end lacks its continuation and
    // becomes a replacement character too.
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "b\xC3"),
              std::u32string({0xFFFD, U'b', 0xFFFD}));
    EXPECT_EQ(DecodeUtf8("\xC0\x80"), std::u32string({0xFFFD, 0xFFFD})) << "overlong forms";
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), std::u32string({0xFFFD, 0xFFFD, 0xFFFD})) << "surrogates";
}

TEST_F(TextTest, LinesBreakAtSpacesAndTooLongWords) {
    Font& font = *Font::GetDefault();
    TextLayoutSettings s;
    s.fontSize = 20;
    float word = font.Advance('m', 20) * 4; // "mmmm"
    // The width is 2.5 words, or ten m's. Two words and a space fit and the third wraps, while an
    // unbroken run of twelve m's has to be split. The height of 1000 leaves ample room for the
    // four lines of the longest case.
    s.rect = Rect(0, 0, word * 2.5f, 1000);
    struct Case {
        const char* text;
        HorizontalWrapMode mode;
        int lines;
    };
    const Case cases[] = {
        {"mmmm mmmm mmmm", HorizontalWrapMode::Wrap, 2}, {"mmmm mmmm mmmm", HorizontalWrapMode::Overflow, 1},
        {"mmmmmmmmmmmm", HorizontalWrapMode::Wrap, 2}, // broken inside the word
        {"mm\nmm\n\nmm", HorizontalWrapMode::Wrap, 4},   {"", HorizontalWrapMode::Wrap, 1},
    };
    for (const Case& c : cases) {
        s.horizontalOverflow = c.mode;
        EXPECT_EQ(LayoutText(font, DecodeUtf8(c.text), s, Color::White(), nullptr).lineCount, c.lines)
            << c.text;
    }
    s.horizontalOverflow = HorizontalWrapMode::Overflow;
    TextLayoutResult r = LayoutText(font, DecodeUtf8("mmmm   "), s, Color::White(), nullptr);
    EXPECT_NEAR(r.size.x, word, 1e-3f) << "trailing spaces do not count";
}

TEST_F(TextTest, TruncationAndAlignmentPlaceTheGlyphs) {
    GameObject* go = MakeUi("label", &canvas->gameObject(), {0, 0}, {0, 0}, {200, 200}, {300, 60});
    auto* text = go->AddComponent<Text>();
    text->SetFontSize(24);
    text->SetText("one\ntwo\nthree");
    Frame();
    // All three lines are counted even though the third is not drawn.
    EXPECT_EQ(text->LineCount(), 3);
    const VertexHelper& g = text->canvasRenderer()->Geometry();
    EXPECT_EQ(g.VertexCount(), 4 * 6) << "only the lines that fit the 60-unit height";

    text->SetAlignment(TextAnchor::UpperRight);
    Frame();
    auto [lo, hi] = Extent(text->canvasRenderer()->Geometry());
    // The rectangle is 300 wide with its pivot in the middle, so its right edge is at 150. The
    // tolerance allows for the gap between a glyph's outline and its advance.
    EXPECT_NEAR(hi, 150, 2.0f) << "right edge of the rectangle";
    text->SetAlignment(TextAnchor::MiddleCenter);
    text->SetVerticalOverflow(VerticalWrapMode::Overflow);
    Frame();
    // The structured bindings name the parts of a pair held by value, so they can be assigned
    // again through std::tie.
    std::tie(lo, hi) = Extent(text->canvasRenderer()->Geometry());
    EXPECT_NEAR(lo + hi, 0, 2.0f) << "centred";
    // With vertical overflow the third line is drawn as well: 3 + 3 + 5 letters. Line breaks make
    // no quads.
    EXPECT_EQ(text->canvasRenderer()->Geometry().VertexCount(), 4 * 11);
    EXPECT_GT(text->PreferredHeight(), 60);
    text->SetNativeSize();
    EXPECT_NEAR(Rt(go).SizeDelta().x, text->PreferredWidth(), 1e-3f);
}

TEST_F(TextTest, GlyphsAreRasterizedAtTheCanvasScale) {
    GameObject* go = MakeUi("label", &canvas->gameObject(), {0, 0}, {0, 0}, {200, 200}, {300, 60});
    auto* text = go->AddComponent<Text>();
    text->SetFontSize(20);
    text->SetText("H");
    Frame();
    auto heightInAtlas = [&] {
        // Geometry and atlas height are fetched anew in each call, since both may differ after the
        // rescale. Vertices 0 and 1 are the bottom and top of the quad's left side, so their v
        // difference times the atlas height is the glyph's height in pixels.
        const VertexHelper& g = text->canvasRenderer()->Geometry();
        float atlas = float(Font::GetDefault()->Atlas()->Height());
        return (g.uvs[1].y - g.uvs[0].y) * atlas;
    };
    auto heightOnCanvas = [&] {
        const VertexHelper& g = text->canvasRenderer()->Geometry();
        return g.positions[1].y - g.positions[0].y;
    };
    float pixels1 = heightInAtlas(), units1 = heightOnCanvas();
    canvas->SetScaleFactor(3);
    Frame();
    // The tolerance absorbs rounding to whole pixels, which does not scale exactly by three.
    EXPECT_NEAR(heightInAtlas(), pixels1 * 3, 3.0f) << "three times the pixels";
    EXPECT_NEAR(heightOnCanvas(), units1, 0.5f) << "the same size in canvas units";
}

} // namespace
