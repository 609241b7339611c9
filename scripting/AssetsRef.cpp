// AssetsRef's reflected lists.
#include "scripting/AssetsRef.h"

#include "engine/audio/AudioClip.h"
#include "engine/bundle/TextAsset.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "scripting/LuaBridge.h"

namespace shell {

// Registers the nine lists of AssetsRef for reflection, each under its member's own name, which is
// how scene and prefab data reach them; renaming a string here would cut off data that still uses
// the old name.
SHELL_DEFINE_TYPE(AssetsRef) {
    type.Field("luaComps", &AssetsRef::luaComps)
        .Field("gameObjects", &AssetsRef::gameObjects)
        .Field("textures", &AssetsRef::textures)
        .Field("materials", &AssetsRef::materials)
        .Field("sprites", &AssetsRef::sprites)
        .Field("audioClips", &AssetsRef::audioClips)
        .Field("textAssets", &AssetsRef::textAssets)
        .Field("values", &AssetsRef::values)
        .Field("uobjects", &AssetsRef::uobjects);
}

} // namespace shell
