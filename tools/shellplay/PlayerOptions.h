// Command-line options of the player: which app package to run, where its data goes, the device
// it pretends to be, and how long and how it runs. Parsed once at start on the main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace shellplay {

struct PlayerOptions {
    std::string app;         // the app package folder
    std::string dataFolder;  // persistent data (default: XDG data folder by app key)
    std::string cacheFolder; // temporary cache (default: XDG cache folder by app key)
    std::string device = "desktop";
    std::string profile;          // device profile JSON (android-sim)
    std::vector<std::string> cdn; // resource server bases replacing the built-in ones, in order
    int screenWidth = 720;
    int screenHeight = 1280;
    std::string language = "English"; // a SystemLanguage name, as the engine spells it
    bool window = false;
    double seconds = 0;  // 0: no limit
    int64_t frames = 0;  // 0: no limit
    std::string touches; // touch script replayed from the start of the run
    struct SceneTouches {
        std::string scene, file; // replayed each time the scene becomes the active scene
    };
    std::vector<SceneTouches> sceneTouches;
    double screenshotEvery = 0; // seconds between screenshots, 0: none
    std::string screenshotFolder;
    bool strict = false; // any error or exception logged during the run fails it
    bool luaApi = false; // print the script API and exit
    bool help = false;   // print the usage and exit
};

// The usage text `--help` prints (every option, one line each).
const char* PlayerUsage();

// Parses argv; on a bad command line returns nothing and sets error to the reason followed by the
// usage text.
std::optional<PlayerOptions> ParsePlayerOptions(int argc, char** argv, std::string& error);

} // namespace shellplay
