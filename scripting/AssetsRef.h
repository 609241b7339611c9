// AssetsRef: the record of references a designer fills in for a script bridge, handed unchanged to
// the script's "Awake" (the host never reads it). A component, so that scene and prefab JSON can fill
// it and a bridge refers to it by path ({"ref": "", "component": "AssetsRef"}); its lists hold
// checked handles. Main thread.
#pragma once

#include "engine/core/Component.h"

#include <string>
#include <vector>

namespace engine {
class AudioClip;
class Material;
class Sprite;
class TextAsset;
class Texture;
} // namespace engine

namespace shell {

class LuaBridge;

class AssetsRef final : public engine::Component {
    SHELL_OBJECT(AssetsRef, Component)
public:
    std::vector<engine::Handle<LuaBridge>> luaComps;
    std::vector<engine::Handle<engine::GameObject>> gameObjects;
    std::vector<engine::Handle<engine::Texture>> textures;
    std::vector<engine::Handle<engine::Material>> materials;
    std::vector<engine::Handle<engine::Sprite>> sprites;
    std::vector<engine::Handle<engine::AudioClip>> audioClips;
    std::vector<engine::Handle<engine::TextAsset>> textAssets;
    std::vector<std::string> values;
    std::vector<engine::Handle<engine::Object>> uobjects;

    unsigned UpdateMask() const override { return 0; }
};

} // namespace shell
