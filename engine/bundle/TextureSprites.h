// The named sprite rectangles a texture's import settings may cut it into (a sprite sheet kept as
// one image): {"sprites": [{"name": "idle_0", "rect": [x, y, width, height], "pivot": [0.5, 0.5],
// "pixelsPerUnit": 100}]}, rectangles in texture pixels from the bottom-left, pivot and pixels per
// unit optional. Resources::LoadAll(path, Sprite) returns them for such a texture. Main thread.
#pragma once

#include "engine/render/Sprite.h"

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {

class Texture2D;

// True when the settings name sprites.
bool HasTextureSprites(const nlohmann::json& settings);

// New world-owned sprites over the texture, in the order of the settings, each named as given. A
// malformed entry or a rectangle outside the texture is logged (under the resource's name) and left
// out.
std::vector<Sprite*> MakeTextureSprites(const nlohmann::json& settings, Texture2D& texture,
                                        const std::string& resourceName);

} // namespace engine
