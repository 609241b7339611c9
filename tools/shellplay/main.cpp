// shellplay: runs an app package (its build list's first scene) headless or in a window.
#include "app/App.h"
#include "engine/device/Device.h"
#include "engine/io/Folders.h"
#include "engine/log/Log.h"
#include "engine/script/Bindings.h"
#include "platform/jni/AndroidSim.h"
#include "platform/jni/NativeMessenger.h"
#include "scripting/LuaManager.h"
#include "tools/shellplay/PlayerOptions.h"
#include "tools/shellplay/RunReport.h"
#include "tools/shellplay/Runtime.h"
#include "tools/shellplay/StopSignals.h"
#include "update/ServerLayout.h"

#include <cstdio>
#include <filesystem>

namespace {

// The android-sim device: the Java simulator answering from the profile, its call log in the cache
// folder; false (logged) when the profile is missing or malformed or the simulator cannot start.
bool StartSimulatedDevice(const shellplay::PlayerOptions& o) {
    std::string callLog = engine::AppFolders::TemporaryCachePath() + "/android-sim-calls.jsonl";
    std::error_code ec;
    std::filesystem::create_directories(engine::AppFolders::TemporaryCachePath(), ec);
    std::string error = shell::jni::StartAndroidSim({o.profile, callLog, {}});
    if (!error.empty()) {
        engine::Log::Error("shellplay: " + error);
        return false;
    }
    engine::Log::Info("shellplay: android-sim device from " + o.profile + ", calls logged to " + callLog);
    return true;
}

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
        engine::Log::Error("shellplay: unknown language '" + o.language + "'");
        return false;
    }
    engine::Device::SetLanguage(*language);
    engine::Device::SetScreenSize(o.screenWidth, o.screenHeight);
    if (o.device == "android-sim" && !StartSimulatedDevice(o))
        return false;
    shell::ServerLayout::SetBuiltInOverride(o.cdn);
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
    if (options->help) {
        std::printf("%s\n", shellplay::PlayerUsage());
        return 0;
    }
    if (options->luaApi) {
        std::fputs(engine::script::DumpApi(shell::AppBindings()).c_str(), stdout);
        return 0;
    }
    shellplay::StopSignals::Install();
    shellplay::RunReport report(shell::LuaManager::StaticType().name + ".Awake");
    if (!ConfigureEngine(*options))
        return 1;
    shell::StartApp();
    shellplay::Runtime runtime(*options, report);
    if (options->device == "android-sim") // native callbacks reach the player's world
        engine::World::Current().Service<shell::jni::NativeMessageService>();
    return runtime.Play();
}
