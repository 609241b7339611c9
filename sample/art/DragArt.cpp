// The drag game's art: three smiling pieces (a star, a heart and a ball), a dashed outline of each
// (the drop targets), the shelf the outlines sit on and the grass the pieces start on; and the
// white confetti piece both games' cheer tints.
#include "sample/art/ArtWriter.h"

#include <cmath>
#include <numbers>

namespace sampleart {
namespace {

struct PieceLook {
    const char* name;
    const char* fill;
    const char* edge;
};

constexpr PieceLook kPieces[] = {
    {"star", "#FFCA28", "#F57F17"},
    {"heart", "#F06292", "#AD1457"},
    {"ball", "#4FC3F7", "#0277BD"},
};

// The piece's outline shape, about 160 pixels across at scale 1.
Shape PieceShape(const std::string& name, Point c, float scale) {
    if (name == "star")
        return Grow(Star(c, 80 * scale - 8, 38 * scale - 8), 8);
    if (name == "heart")
        return Heart({c.x, c.y + 6 * scale}, 74 * scale);
    return Circle(c, 76 * scale);
}

void DrawFace(ArtCanvas& canvas, Point c) {
    const engine::Color dark = Hex("#3E2723");
    for (float side : {-1.0f, 1.0f}) {
        canvas.Fill(Circle({c.x + side * 18, c.y + 12}, 8), dark);
        canvas.Fill(Circle({c.x + side * 18 + 2, c.y + 15}, 2.5f), Hex("#FFFFFF"));
    }
    const Point mouth{c.x, c.y + 2};
    canvas.Fill(Intersect(Ring(Circle(mouth, 16), 4), [mouth](Point p) { return p.y - (mouth.y - 8); }),
                dark);
}

ArtCanvas Piece(const PieceLook& look) {
    ArtCanvas canvas(180, 180);
    const Point c = canvas.Centre();
    Shape shape = PieceShape(look.name, c, 1);
    canvas.Fill(shape, Hex(look.fill));
    canvas.Fill(Rotate(Ellipse({c.x - 26, c.y + 34}, 18, 9), {c.x - 26, c.y + 34}, 30),
                engine::Color(1, 1, 1, 0.5f));
    canvas.Fill(Ring(shape, 6), Hex(look.edge));
    DrawFace(canvas, {c.x, c.y - 8});
    return canvas;
}

// A pale copy of the shape with a dashed rim: where the piece belongs.
ArtCanvas Slot(const PieceLook& look) {
    ArtCanvas canvas(200, 200);
    const Point c = canvas.Centre();
    Shape shape = PieceShape(look.name, c, 1.06f);
    canvas.Fill(shape, engine::Color(1, 1, 1, 0.55f));
    const engine::Color rim = Hex("#6D7A99");
    canvas.Fill(Ring(shape, 5), [c, rim](Point p) {
        const float turn = std::atan2(p.y - c.y, p.x - c.x) / (2 * std::numbers::pi_v<float>);
        const bool dash = std::fmod(turn * 28 + 28, 1.0f) < 0.6f;
        return dash ? rim : engine::Color(rim.r, rim.g, rim.b, 0.25f);
    });
    return canvas;
}

ArtCanvas Shelf() {
    ArtCanvas canvas(680, 300);
    const Point c = canvas.Centre();
    Shape board = RoundedBox(c, 330, 140, 30);
    canvas.Fill(board, [](Point p) { return int(p.y / 56) % 2 ? Hex("#E0B57E") : Hex("#D8AB72"); });
    canvas.Fill(Ring(board, 6), Hex("#A1754A"));
    return canvas;
}

ArtCanvas Grass() {
    ArtCanvas canvas(720, 300);
    Shape hills = [](Point p) { return p.y - (250 + 18 * std::sin(p.x / 45)); };
    canvas.Fill(hills, Hex("#8BC34A"));
    canvas.Fill([](Point p) { return p.y - (170 + 12 * std::sin(p.x / 70 + 1)); }, Hex("#7CB342"));
    return canvas;
}

} // namespace

void DrawDragArt(ArtWriter& out) {
    for (const PieceLook& look : kPieces) {
        out.Sprite(std::string("games/drag/") + look.name, Piece(look));
        out.Sprite(std::string("games/drag/") + look.name + "_slot", Slot(look));
    }
    out.Sprite("games/drag/shelf", Shelf());
    out.Sprite("games/drag/grass", Grass());
}

void DrawCheerArt(ArtWriter& out) {
    ArtCanvas confetti(24, 24);
    confetti.Fill(RoundedBox(confetti.Centre(), 10, 7, 3), Hex("#FFFFFF"));
    out.Texture("games/cheer/confetti", confetti);
}

} // namespace sampleart
