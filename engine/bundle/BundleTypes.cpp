// Every type of this module that can be named in a scene, a prefab or a script.
#include "engine/bundle/BundleTypes.h"

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/TextAsset.h"

namespace engine {

void RegisterBundleTypes() {
    RegisterType<AssetBundle>();
    RegisterType<AssetBundleManifest>();
    RegisterType<TextAsset>();
}

} // namespace engine
