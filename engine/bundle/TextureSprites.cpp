// Sprite rectangles of texture settings, read with the importers' JSON helpers.
#include "engine/bundle/TextureSprites.h"

#include "engine/bundle/ImportJson.h"
#include "engine/log/Log.h"
#include "engine/render/Texture2D.h"

#include <nlohmann/json.hpp>

namespace engine {

// Cuts a texture into the named sprites its settings list. HasTextureSprites is the gate: it
// accepts only a non-empty array, and MakeTextureSprites relies on it before indexing the
// settings. Each entry then goes through MakeOne, which either returns a finished sprite or null
// with a reason, so one bad entry does not cost the others.
bool HasTextureSprites(const nlohmann::json& settings) {
    auto it = settings.find("sprites");
    return it != settings.end() && it->is_array() && !it->empty();
}

namespace {

// Checks and reads the whole entry before creating the sprite, so a malformed one fails without
// leaving a sprite behind.
Sprite* MakeOne(const nlohmann::json& entry, Texture2D& texture, std::string& error) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
        !entry.contains("rect")) {
        error = "it needs a \"name\" text and a \"rect\"";
        return nullptr;
    }
    // These values stand when the optional members are absent: a centred pivot and 100 pixels per
    // unit.
    float rect[4] = {}, pivot[2] = {0.5f, 0.5f}, pixelsPerUnit = 100;
    if (!bundle::ReadNumbers(entry["rect"], 4, rect, "\"rect\"", error))
        return nullptr;
    if (entry.contains("pivot") && !bundle::ReadNumbers(entry["pivot"], 2, pivot, "\"pivot\"", error))
        return nullptr;
    if (entry.contains("pixelsPerUnit") &&
        !bundle::ReadNumber(entry["pixelsPerUnit"], pixelsPerUnit, "\"pixelsPerUnit\"", error))
        return nullptr;
    Sprite* sprite = Sprite::Create(&texture, Rect(rect[0], rect[1], rect[2], rect[3]),
                                    Vector2(pivot[0], pivot[1]), pixelsPerUnit);
    if (!sprite) {
        error = "its rectangle does not fit the texture";
        return nullptr;
    }
    sprite->SetName(entry["name"].get<std::string>());
    return sprite;
}

} // namespace

std::vector<Sprite*> MakeTextureSprites(const nlohmann::json& settings, Texture2D& texture,
                                        const std::string& resourceName) {
    std::vector<Sprite*> sprites;
    if (!HasTextureSprites(settings))
        return sprites;
    const nlohmann::json& list = settings["sprites"];
    // Failures are logged by one-based position and the loop goes on: if the second of three
    // entries is malformed, the log says "Sprite 2" and the result holds the first and third.
    for (size_t i = 0; i < list.size(); ++i) {
        std::string error;
        if (Sprite* sprite = MakeOne(list[i], texture, error))
            sprites.push_back(sprite);
        else
            Log::Error("Sprite " + std::to_string(i + 1) + " of the texture '" + resourceName +
                       "': " + error + ".");
    }
    return sprites;
}

} // namespace engine
