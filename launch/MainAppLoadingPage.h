// MainAppLoadingPage: the loading screen between contents. When it starts it tears down what the
// previous content left (listeners, ads, asset bundles except the main app's common and music
// bundles, resources, the Lua host and its sounds, message listeners), then shows the loading
// canvas "[MainAppLoading]", kept across scene loads, and fades its "Block" image away. Main thread.
// Depends on launch (GlobalManager), platform, scripting, assets.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class AssetBundle;
}

namespace shell {

class MainAppLoadingPage final : public engine::Behaviour {
    SHELL_OBJECT(MainAppLoadingPage, engine::Behaviour)
public:
    // The bundles kept loaded across loading screens.
    static constexpr const char* kCommonBundle = "mainapp/mainapp_comm.shell3d";
    static constexpr const char* kMusicBundle = "mainapp/mainapp_bgm.shell3d";
    static constexpr const char* kLoadingBundle = "mainapp/mainapp_loadingpage_assets.shell3d";

    void Start() override;
    unsigned UpdateMask() const override { return 0; }

private:
    static void TearDown();
    static void ShowLoadingCanvas(engine::AssetBundle* bundle);
};

} // namespace shell
