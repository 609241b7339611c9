// Every type of this module that can be named in a scene, a prefab or a script.
#include "assets/AssetsTypes.h"

#include "assets/AssetBundleManager.h"
#include "assets/AudioManager.h"
#include "assets/ResAsset.h"
#include "assets/ResManager.h"

namespace shell {

void RegisterAssetsTypes() {
    engine::RegisterType<AssetBundleManager>();
    engine::RegisterType<AudioManager>();
    engine::RegisterType<ResAsset>();
    engine::RegisterType<ResManager>();
}

} // namespace shell
