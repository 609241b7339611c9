// The XML sprite sheet of the resource manager: a "TextureAtlas" document whose child elements each
// describe one sprite by the attributes "name", "x", "y", "width" and "height" (pixels, origin at the
// image's top-left corner), and the sprites made from it on the sheet's texture. Main thread.
// Depends on pugixml and engine/render.
#pragma once

#include "engine/render/Sprite.h"

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// A sheet that does not parse, an element without one of the five attributes, or a number that
// does not read.
class SpriteSheetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct SheetSprite {
    std::string name; // as written
    float x = 0, y = 0, width = 0, height = 0;
};

// The elements in document order; throws SpriteSheetError.
std::vector<SheetSprite> ParseSpriteSheet(std::string_view xml);

// One sprite per element on the texture: named after the element with every "/" replaced by "_",
// rectangle (x, texture height - height - y, width, height), pivot at its centre, 100 pixels per unit,
// extrusion 1. A later element of the same name replaces the earlier; an element whose rectangle
// leaves the texture is logged and left out.
void MakeSheetSprites(const std::vector<SheetSprite>& elements, engine::Texture2D& texture,
                      engine::SpriteMeshType meshType,
                      std::map<std::string, engine::Handle<engine::Sprite>>& out);

} // namespace shell
