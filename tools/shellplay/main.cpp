// shellplay: runs an app package (its build list's first scene) headless or in a window.
#include "engine/device/Device.h"
#include "engine/io/Folders.h"
#include "engine/log/Log.h"
#include "engine/script/Bindings.h"
#include "scripting/bindings/ScriptBindings.h"
#include "tools/shellplay/PlayerOptions.h"
#include "tools/shellplay/Runtime.h"

#include <cstdio>
#include <filesystem>

namespace {

// Applies the options to the engine's folders and device facts; false (logged) if they are unusable.
bool ConfigureEngine(const shellplay::PlayerOptions& o) {
    std::error_code ec;
    if (!std::filesystem::is_directory(o.app, ec)) {
        engine::Log::Error("shellplay: the app package '" + o.app + "' is not a folder.");
        return false;
    }
    engine::AppFolders::SetPackagePath(std::filesystem::absolute(o.app).lexically_normal().string());
    if (!o.dataFolder.empty())
        engine::AppFolders::SetPersistentDataPath(o.dataFolder);
    if (!o.cacheFolder.empty())
        engine::AppFolders::SetTemporaryCachePath(o.cacheFolder);
    auto language = engine::SystemLanguageFromName(o.language);
    if (!language) {
        engine::Log::Error("shellplay: unknown language '" + o.language + "'.");
        return false;
    }
    engine::Device::SetLanguage(*language);
    engine::Device::SetScreenSize(o.screenWidth, o.screenHeight);
    if (o.device == "android-sim")
        engine::Device::SetPlatform(engine::RuntimePlatform::Android);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = shellplay::ParsePlayerOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    if (options->luaApi) {
        std::fputs(engine::script::DumpApi(shell::ScriptBindings()).c_str(), stdout);
        return 0;
    }
    if (!ConfigureEngine(*options))
        return 1;
    shellplay::Runtime runtime(*options);
    if (!runtime.Start())
        return 1;
    runtime.Run();
    return 0;
}
