// Command-line parsing for shellplay.
#include "tools/shellplay/PlayerOptions.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace shellplay {

static const char* kUsage =
    "usage: shellplay APP [--data DIR] [--cache DIR] [--device desktop|android-sim] [--profile FILE]\n"
    "                 [--screen WxH] [--language NAME] [--headless|--window] [--seconds S|--frames N]\n"
    "                 [--touches FILE] [--screenshot-every S --out DIR] [--lua-api]";

template <class T> static bool ParseNumber(std::string_view text, T& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

std::optional<PlayerOptions> ParsePlayerOptions(int argc, char** argv, std::string& error) {
    PlayerOptions o;
    auto fail = [&](const std::string& why) -> std::optional<PlayerOptions> {
        error = why + "\n" + kUsage;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto nextValue = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--headless") {
            o.window = false;
        } else if (arg == "--window") {
            o.window = true;
        } else if (arg == "--lua-api") {
            o.luaApi = true;
        } else if (arg == "--data" || arg == "--cache" || arg == "--device" || arg == "--profile" ||
                   arg == "--language" || arg == "--touches" || arg == "--out" || arg == "--screen" ||
                   arg == "--seconds" || arg == "--frames" || arg == "--screenshot-every") {
            const char* v = nextValue();
            if (!v)
                return fail(std::string(arg) + " needs a value");
            std::string_view sv = v;
            if (arg == "--data")
                o.dataFolder = v;
            else if (arg == "--cache")
                o.cacheFolder = v;
            else if (arg == "--device") {
                if (sv != "desktop" && sv != "android-sim")
                    return fail("unknown device '" + std::string(sv) + "'");
                o.device = v;
            } else if (arg == "--profile")
                o.profile = v;
            else if (arg == "--language")
                o.language = v;
            else if (arg == "--touches")
                o.touches = v;
            else if (arg == "--out")
                o.screenshotFolder = v;
            else if (arg == "--screen") {
                size_t x = sv.find('x');
                if (x == std::string_view::npos || !ParseNumber(sv.substr(0, x), o.screenWidth) ||
                    !ParseNumber(sv.substr(x + 1), o.screenHeight) || o.screenWidth <= 0 ||
                    o.screenHeight <= 0)
                    return fail("--screen takes WIDTHxHEIGHT");
            } else if (arg == "--seconds") {
                if (!ParseNumber(sv, o.seconds) || o.seconds < 0)
                    return fail("--seconds takes a number of seconds");
            } else if (arg == "--frames") {
                if (!ParseNumber(sv, o.frames) || o.frames < 0)
                    return fail("--frames takes a number of frames");
            } else if (arg == "--screenshot-every") {
                if (!ParseNumber(sv, o.screenshotEvery) || o.screenshotEvery <= 0)
                    return fail("--screenshot-every takes a positive number of seconds");
            }
        } else if (!arg.empty() && arg[0] == '-') {
            return fail("unknown option '" + std::string(arg) + "'");
        } else if (o.app.empty()) {
            o.app = arg;
        } else {
            return fail("more than one app package given");
        }
    }
    if (o.app.empty() && !o.luaApi)
        return fail("no app package given");
    if (o.screenshotEvery > 0 && o.screenshotFolder.empty())
        return fail("--screenshot-every needs --out DIR");
    return o;
}

} // namespace shellplay
