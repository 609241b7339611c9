// pugixml reads the sheet; numbers go through std::from_chars (no locale).
#include "assets/SpriteSheet.h"

#include "engine/core/World.h"
#include "engine/render/Texture2D.h"

#include <charconv>
#include <pugixml.hpp>

namespace shell {
namespace {

// Turns sprite sheet XML into sprites in two steps that share only the element list.
// ParseSpriteSheet reads the elements, using Number for the four numeric attributes, and throws at
// the first bad one, so a faulty sheet yields no list at all. MakeSheetSprites then cuts the
// texture by that list and files the sprites by name.
float Number(const pugi::xml_node& element, const char* attribute, size_t index) {
    pugi::xml_attribute value = element.attribute(attribute);
    std::string where = "sprite sheet element " + std::to_string(index + 1);
    if (!value)
        throw SpriteSheetError(where + " has no \"" + attribute + "\" attribute");
    std::string_view text = value.value();
    float number = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text has to be consumed: "12px" stops after 12 and is refused, as is an empty
    // value.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        throw SpriteSheetError(where + ": \"" + attribute + "\" is not a number: '" + std::string(text) +
                               "'");
    return number;
}

} // namespace

std::vector<SheetSprite> ParseSpriteSheet(std::string_view xml) {
    pugi::xml_document document;
    pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed)
        throw SpriteSheetError(std::string("the sprite sheet is not XML: ") + parsed.description() +
                               " at offset " + std::to_string(parsed.offset));
    std::vector<SheetSprite> elements;
    for (pugi::xml_node element : document.document_element().children()) {
        // Comments and text between elements are skipped, so the index in error messages counts
        // elements only.
        if (element.type() != pugi::node_element)
            continue;
        size_t index = elements.size();
        if (!element.attribute("name"))
            throw SpriteSheetError("sprite sheet element " + std::to_string(index + 1) +
                                   " has no \"name\" attribute");
        elements.push_back({element.attribute("name").value(), Number(element, "x", index),
                            Number(element, "y", index), Number(element, "width", index),
                            Number(element, "height", index)});
    }
    return elements;
}

void MakeSheetSprites(const std::vector<SheetSprite>& elements, engine::Texture2D& texture,
                      engine::SpriteMeshType meshType,
                      std::map<std::string, engine::Handle<engine::Sprite>>& out) {
    for (const SheetSprite& element : elements) {
        std::string name = element.name;
        for (char& c : name)
            if (c == '/')
                c = '_';
        // The sheet measures y from the top, the rectangle from the bottom: in a texture 256 high,
        // y 10 and height 50 give 256 - 50 - 10 = 196.
        engine::Rect rect(element.x, float(texture.Height()) - element.height - element.y, element.width,
                          element.height);
        engine::Sprite* sprite = engine::Sprite::Create(&texture, rect, {0.5f, 0.5f}, 100.0f, 1, meshType);
        if (!sprite)
            continue;
        sprite->SetName(name);
        // Looked up by the changed name, so "a/b" and "a_b" share a slot. An element without a
        // sprite never gets here and leaves an earlier one in place.
        engine::Handle<engine::Sprite>& slot = out[name];
        // The map is the way to reach the earlier sprite, so it is destroyed before its handle is
        // overwritten.
        if (engine::Sprite* replaced = slot.Get())
            engine::DestroyImmediate(replaced);
        slot = sprite;
    }
}

} // namespace shell
