// The painting game's art: a ladybug on a leaf (the picture the child paints into view), its striped
// silhouette (the cover that hints at it), the white card both lie on, and the round brush.
#include "sample/art/ArtWriter.h"

#include <cmath>

namespace sampleart {
namespace {

// Draws the ladybug picture layer by layer and builds its cover from the same shape functions on a
// canvas of the same size, so the two line up when laid over each other. Shapes are joined,
// clipped or turned in canvas coordinates, with y growing upwards, before a Fill colours them.
// Later fills lie over earlier ones, so the order of calls decides what stays visible.
constexpr int kPicture = 480;
constexpr Point kBug{250, 225};

Shape Leaf() {
    // A lens of two circles, 440 pixels tip to tip, turned along the diagonal.
    const Point c{240, 240};
    // The tips are where the circles cross, sqrt(251 * 251 - 121 * 121), about 220, to each side
    // of the centre; the half height is 251 - 121 = 130.
    Shape lens = Intersect(Circle({c.x, c.y + 121}, 251), Circle({c.x, c.y - 121}, 251));
    return Rotate(std::move(lens), c, 35);
}

Shape Head() {
    return Circle({kBug.x, kBug.y + 125}, 62);
}

Shape Body() {
    return Circle(kBug, 120);
}

// Legs and antennae, mirrored about the bug's axis.
Shape Limbs() {
    Shape limbs = Capsule({kBug.x - 18, kBug.y + 170}, {kBug.x - 45, kBug.y + 212}, 3);
    const Point legs[][2] = {
        {{-110, 25}, {-140, 45}}, {{-115, -15}, {-150, -20}}, {{-100, -65}, {-130, -90}}};
    for (const auto& leg : legs)
        limbs = Union(std::move(limbs), Capsule({kBug.x + leg[0].x, kBug.y + leg[0].y},
                                                {kBug.x + leg[1].x, kBug.y + leg[1].y}, 5));
    Shape ball = Circle({kBug.x - 45, kBug.y + 214}, 9);
    Shape half = Union(std::move(limbs), std::move(ball));
    // Only the left half is built; a point right of the axis is folded onto it, so x = 295 is
    // looked up at 205. Parts added right of the axis would never show.
    return [half](Point p) { return half({kBug.x - std::abs(p.x - kBug.x), p.y}); };
}

Shape Silhouette() {
    return Union(Union(Leaf(), Body()), Union(Head(), Limbs()));
}

void DrawLeaf(ArtCanvas& canvas) {
    canvas.Fill(Leaf(), Hex("#66BB6A"));
    const Point c{240, 240};
    Shape veins = Capsule({20, 240}, {460, 240}, 2.5f);
    for (float x : {120.0f, 200.0f, 280.0f, 360.0f})
        veins = Union(std::move(veins),
                      Union(Capsule({x, 240}, {x + 45, 300}, 2), Capsule({x, 240}, {x + 45, 180}, 2)));
    // The veins are laid out along the unturned leaf, so they need the same centre and angle as
    // Leaf to follow it.
    canvas.Fill(Intersect(Rotate(std::move(veins), c, 35), Grow(Leaf(), -10)), Hex("#43A047"));
    canvas.Fill(Ring(Leaf(), 6), Hex("#2E7D32"));
}

void DrawBug(ArtCanvas& canvas) {
    const engine::Color black = Hex("#212121"), white = Hex("#FFFFFF");
    // Limbs and head go first so that the body covers their inner ends: the legs start about 113,
    // 116 and 119 from its centre, inside its radius of 120.
    canvas.Fill(Limbs(), black);
    canvas.Fill(Head(), black);
    canvas.Fill(Body(), Hex("#E53935"));
    canvas.Fill(Ring(Body(), 6), black);
    canvas.Fill(Intersect(Capsule({kBug.x, kBug.y + 120}, {kBug.x, kBug.y - 120}, 2.5f), Body()), black);
    const Point spots[] = {{55, 30}, {70, -40}, {28, -88}};
    const float sizes[] = {24, 20, 16};
    for (int i = 0; i < 3; ++i)
        for (float side : {-1.0f, 1.0f})
            canvas.Fill(Circle({kBug.x + side * spots[i].x, kBug.y + spots[i].y}, sizes[i]), black);
    canvas.Fill(Rotate(Ellipse({kBug.x - 58, kBug.y + 80}, 26, 11), {kBug.x - 58, kBug.y + 80}, 40),
                engine::Color(1, 1, 1, 0.35f));
    for (float side : {-1.0f, 1.0f}) {
        canvas.Fill(Circle({kBug.x + side * 22, kBug.y + 162}, 12), white);
        canvas.Fill(Circle({kBug.x + side * 22 + 2, kBug.y + 164}, 5), black);
    }
    const Point mouth{kBug.x, kBug.y + 152};
    canvas.Fill(Intersect(Ring(Circle(mouth, 15), 4), [mouth](Point p) { return p.y - (mouth.y - 7); }),
                white);
}

ArtCanvas Picture() {
    ArtCanvas canvas(kPicture, kPicture);
    DrawLeaf(canvas);
    DrawBug(canvas);
    return canvas;
}

ArtCanvas Cover() {
    ArtCanvas canvas(kPicture, kPicture);
    Shape shape = Grow(Silhouette(), 3);
    canvas.Fill(shape, [](Point p) {
        // x + y is constant along a diagonal, so the colour changes with every 14 of it: a sum of
        // 10 gives the first colour, 20 the second.
        const bool stripe = int((p.x + p.y) / 14) % 2 == 0;
        return stripe ? Hex("#DAD5E8") : Hex("#CFC8E0");
    });
    canvas.Fill(Ring(shape, 5), Hex("#A79FC0"));
    return canvas;
}

ArtCanvas Card() {
    ArtCanvas canvas(580, 580);
    const Point c = canvas.Centre();
    // The shadow goes first so that the card hides all but the strip its shift leaves uncovered.
    canvas.Fill(RoundedBox({c.x + 4, c.y - 8}, 270, 270, 44), engine::Color(0.2f, 0.15f, 0.1f, 0.25f), 14);
    canvas.Fill(RoundedBox(c, 270, 270, 44), Hex("#FFFFFF"));
    canvas.Fill(Ring(RoundedBox(c, 262, 262, 38), 3), Hex("#F3E5C8"));
    return canvas;
}

ArtCanvas Brush() {
    ArtCanvas canvas(96, 96);
    canvas.Fill(Circle(canvas.Centre(), 44), Hex("#FFFFFF"), 4);
    return canvas;
}

} // namespace

void DrawPaintArt(ArtWriter& out) {
    out.Texture("games/paint/picture", Picture(), true);
    out.Sprite("games/paint/cover", Cover());
    out.Sprite("games/paint/card", Card());
    out.Texture("games/paint/brush", Brush());
}

} // namespace sampleart
