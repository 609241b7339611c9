/*
 * Clears away the previous content and then brings up a canvas that uncovers itself. Start runs
 * the teardown to its end before it requests the loading bundle, and the bundle's callback builds
 * the canvas and starts the fade. The end of the fade activates the canvas's "Script" child, which
 * is where control leaves this code.
 */
#include "launch/MainAppLoadingPage.h"

#include "assets/AssetBundleManager.h"
#include "assets/AudioManager.h"
#include "assets/ResManager.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "launch/GlobalManager.h"
#include "platform/PluginManager.h"
#include "scripting/LuaManager.h"
#include "scripting/Messenger.h"
#include "scripting/Util.h"

namespace shell {

SHELL_DEFINE_TYPE(MainAppLoadingPage) {}

void MainAppLoadingPage::Start() {
    // Must come before the load: the loading bundle is not among the two that TearDown keeps, so
    // one loaded earlier would be open to disposal.
    TearDown();
    AssetBundleManager::Instance()->LoadAsset(kLoadingBundle,
                                              [](engine::AssetBundle* bundle) { ShowLoadingCanvas(bundle); });
}

void MainAppLoadingPage::TearDown() {
    // The managers fetched with InstanceOrNull are skipped when they do not exist, so tearing down
    // does not create them.
    if (GlobalManager* global = GlobalManager::InstanceOrNull()) {
        global->onAppResume.Clear();
        global->onInterstitialWillShow.Clear();
    }
    PluginManager::Instance()->RemoveAllAds();
    Util::SendCanShowInterstitialAd(false);
    if (AssetBundleManager* bundles = AssetBundleManager::InstanceOrNull())
        bundles->DisposeAll({kCommonBundle, kMusicBundle});
    if (ResManager* resources = ResManager::InstanceOrNull())
        resources->DisposeAll(false);
    // Sounds are stopped only when there was a script host to close; the message listeners below
    // are dropped in either case.
    if (LuaManager* lua = LuaManager::InstanceOrNull()) {
        lua->Close();
        engine::World::Current().Destroy(&lua->gameObject());
        AudioManager::Instance()->StopAll(false);
    }
    Messenger::Cleanup();
}

void MainAppLoadingPage::ShowLoadingCanvas(engine::AssetBundle* bundle) {
    const engine::GameObject* prefab =
        bundle ? bundle->LoadAsset<engine::GameObject>("LoadingCanvas") : nullptr;
    if (!prefab)
        return;
    engine::GameObject* canvas = engine::Instantiate(*prefab);
    if (!canvas)
        return;
    engine::World::Current().DontDestroyOnLoad(canvas);
    canvas->SetName("[MainAppLoading]");
    engine::Transform* blockChild = canvas->transform().Find("Block");
    engine::Image* block = blockChild ? blockChild->gameObject().GetComponent<engine::Image>() : nullptr;
    // "Script" is activated only by the fade's completion, so a canvas without a "Block" image
    // stays up with that child untouched.
    if (!block)
        return;
    block->gameObject().SetActive(true);
    // Handles rather than raw pointers, since the canvas may be destroyed while the tween is
    // pending; each is checked again when the callback runs.
    engine::Handle<engine::GameObject> loading(canvas);
    engine::Handle<engine::Image> blockImage(block);
    // The delay and the fade add up to about 0.4 seconds before the callback runs. A fully
    // transparent image can still catch touches, hence the raycast switch there, and unused assets
    // are unloaded before "Script" becomes active.
    engine::DOFade(*block, 0.0f, 0.3f).SetDelay(0.1f).OnComplete([loading, blockImage] {
        if (engine::Image* image = blockImage.Get())
            image->SetRaycastTarget(false);
        engine::Resources::UnloadUnusedAssets();
        if (engine::GameObject* go = loading.Get())
            if (engine::Transform* script = go->transform().Find("Script"))
                script->gameObject().SetActive(true);
    });
}

} // namespace shell
