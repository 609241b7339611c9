// Command-line parsing for shellplay: flags, then options that take a value, each checked as read.
#include "tools/shellplay/PlayerOptions.h"

#include "engine/device/Device.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace shellplay {
namespace {

// Parses the command line of shellplay into a PlayerOptions, or into an error text that ends with
// the usage. ParsePlayerOptions goes through the arguments once: ReadFlag tries each first, then
// one with a leading "-" must be in kValueOptions and hands the next argument to ReadValue, and a
// single other argument becomes the app package. Rules that join several options are checked after
// the loop, so their order on the line does not matter.
constexpr const char* kUsage =
    "usage: shellplay APP [options]\n"
    "       shellplay --lua-api | --help\n"
    "Runs the app package APP (a folder with scenes/build.json) from its first scene.\n"
    "  --data DIR             persistent data folder (default: $XDG_DATA_HOME/shell/<app key>)\n"
    "  --cache DIR            temporary cache folder (default: $XDG_CACHE_HOME/shell/<app key>)\n"
    "  --device NAME          desktop (default) or android-sim\n"
    "  --profile FILE         device profile JSON of the android-sim device\n"
    "  --cdn URL              a resource server base for this run (repeatable, in base order),\n"
    "                         replacing the built-in ones\n"
    "  --screen WxH           screen size in pixels (default 720x1280)\n"
    "  --language NAME        system language, e.g. English, ChineseSimplified (any case)\n"
    "  --headless             no window (the default)\n"
    "  --window               show the screen in an SDL2 window, the mouse acting as a finger\n"
    "  --seconds S            stop after S seconds of real time\n"
    "  --frames N             stop after N frames\n"
    "  --touches FILE         replay the touch script FILE from the start of the run\n"
    "  --touches SCENE=FILE   replay FILE each time scene SCENE becomes the active scene\n"
    "                         (repeatable, one script per scene; write ./FILE for a file\n"
    "                         whose name holds '=')\n"
    "  --screenshot-every S   save the screen every S seconds ...\n"
    "  --out DIR              ... as DIR/frame-NNNN.png\n"
    "  --strict               fail the run (exit 1) if any error or exception is logged\n"
    "  --lua-api              print the script API and exit\n"
    "  -h, --help             print this help and exit\n"
    "Exit: 0 the run did what was asked; 1 the package, its first scene or the script host failed\n"
    "(or --strict saw an error); 2 bad command line; 130/143 SIGINT/SIGTERM and the teardown failed.";

// A name here must also have a branch in ReadValue: one listed without a branch would take its
// value and drop it silently, and a branch whose name is not listed is never reached.
constexpr std::string_view kValueOptions[] = {"--data",   "--cache",   "--device",           "--profile",
                                              "--cdn",    "--screen",  "--language",         "--seconds",
                                              "--frames", "--touches", "--screenshot-every", "--out"};

// The whole text has to be the number, so "12x" and an empty text fail, as does a leading space or
// "+", which from_chars does not take. A value too large for T fails through ec.
template <class T> bool ParseNumber(std::string_view text, T& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Setting bit 0x20 makes an ASCII capital small: 'A' (0x41) becomes 'a' (0x61). It also makes some
// other characters equal, such as '[' and '{', so this suits names made of letters.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if ((a[i] | 0x20) != (b[i] | 0x20))
            return false;
    return true;
}

// The engine's spelling of a language name given in any case, or nothing.
std::optional<std::string> LanguageName(std::string_view given) {
    // Unknown is included here, so its name is accepted, while LanguageList stops before it. Both
    // loops need the enumerators to run from 0 up to Unknown without gaps, as i is cast to the
    // enumeration.
    for (int i = 0; i <= static_cast<int>(engine::SystemLanguage::Unknown); ++i) {
        const char* name = engine::SystemLanguageName(static_cast<engine::SystemLanguage>(i));
        if (SameLetters(name, given))
            return name;
    }
    return std::nullopt;
}

std::string LanguageList() {
    std::string list;
    for (int i = 0; i < static_cast<int>(engine::SystemLanguage::Unknown); ++i)
        list +=
            std::string(i ? ", " : "") + engine::SystemLanguageName(static_cast<engine::SystemLanguage>(i));
    return list;
}

// "--touches FILE" or "--touches SCENE=FILE": a scene name is the text before the first "=" when it
// holds no "/" (scene names are file names without their folder).
std::string ReadTouches(std::string_view value, PlayerOptions& o) {
    const size_t equals = value.find('=');
    // "Main=tap.txt" goes on to be split into scene and file, while "./a=b.txt" has a "/" before
    // the "=" and is taken whole as a file.
    if (equals == std::string_view::npos || value.substr(0, equals).find('/') != std::string_view::npos) {
        if (!o.touches.empty())
            return "--touches FILE is given twice ('" + o.touches + "', '" + std::string(value) + "')";
        o.touches = value;
        return {};
    }
    // Only the first "=" splits, so "Main=a=b.txt" gives the file "a=b.txt".
    std::string scene(value.substr(0, equals)), file(value.substr(equals + 1));
    if (scene.empty() || file.empty())
        return "--touches takes FILE or SCENE=FILE, not '" + std::string(value) + "'";
    for (const auto& given : o.sceneTouches)
        if (given.scene == scene)
            return "two touch scripts for scene '" + scene + "' ('" + given.file + "', '" + file + "')";
    o.sceneTouches.push_back({std::move(scene), std::move(file)});
    return {};
}

// Reads the value of one option into o; an empty result means it was accepted, else the reason.
std::string ReadValue(std::string_view option, std::string_view value, PlayerOptions& o) {
    if (option == "--data")
        o.dataFolder = value;
    else if (option == "--cache")
        o.cacheFolder = value;
    else if (option == "--profile")
        o.profile = value;
    else if (option == "--cdn") {
        if (!value.starts_with("http://") && !value.starts_with("https://"))
            return "--cdn takes an http or https URL";
        o.cdn.emplace_back(value);
    } else if (option == "--touches") {
        return ReadTouches(value, o);
    } else if (option == "--out") {
        o.screenshotFolder = value;
    } else if (option == "--device") {
        if (value != "desktop" && value != "android-sim")
            return "unknown device '" + std::string(value) + "' (valid: desktop, android-sim)";
        o.device = value;
    } else if (option == "--language") {
        auto name = LanguageName(value);
        if (!name)
            return "unknown language '" + std::string(value) + "' (valid, in any case: " + LanguageList() +
                   ")";
        // Stores the engine's spelling rather than the typed one, so "ENGLISH" ends up as
        // "English".
        o.language = *name;
    } else if (option == "--screen") {
        // For "720x1280" the x is at index 3, leaving "720" and "1280". ParseNumber writes
        // straight into o, so the width may already be set when the height is refused; the caller
        // then drops o as a whole.
        size_t x = value.find('x');
        if (x == std::string_view::npos || !ParseNumber(value.substr(0, x), o.screenWidth) ||
            !ParseNumber(value.substr(x + 1), o.screenHeight) || o.screenWidth <= 0 || o.screenHeight <= 0)
            return "--screen takes WIDTHxHEIGHT, e.g. 720x1280";
    } else if (option == "--seconds") {
        // A negated >= also refuses a NaN, which from_chars reads from "nan" into a floating-point
        // field and which compares false with every number; a plain "< 0" would let it through.
        if (!ParseNumber(value, o.seconds) || !(o.seconds >= 0))
            return "--seconds takes a number of seconds";
    } else if (option == "--frames") {
        if (!ParseNumber(value, o.frames) || o.frames < 0)
            return "--frames takes a number of frames";
    } else if (option == "--screenshot-every") {
        // Zero is refused too, so a given interval is above 0, which is what ParsePlayerOptions
        // tests to see whether --out is needed.
        if (!ParseNumber(value, o.screenshotEvery) || !(o.screenshotEvery > 0))
            return "--screenshot-every takes a positive number of seconds";
    }
    return {};
}

// False means only that arg is not a flag; the caller then tries it as an option or as the app.
// --headless and --window set the same field, so the later one wins.
bool ReadFlag(std::string_view arg, PlayerOptions& o) {
    if (arg == "--headless")
        o.window = false;
    else if (arg == "--window")
        o.window = true;
    else if (arg == "--strict")
        o.strict = true;
    else if (arg == "--lua-api")
        o.luaApi = true;
    else if (arg == "--help" || arg == "-h")
        o.help = true;
    else
        return false;
    return true;
}

} // namespace

const char* PlayerUsage() {
    return kUsage;
}

std::optional<PlayerOptions> ParsePlayerOptions(int argc, char** argv, std::string& error) {
    PlayerOptions o;
    auto fail = [&](const std::string& why) -> std::optional<PlayerOptions> {
        error = "shellplay: " + why + "\n" + kUsage;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (ReadFlag(arg, o))
            continue;
        if (arg.starts_with('-')) {
            if (std::find(std::begin(kValueOptions), std::end(kValueOptions), arg) == std::end(kValueOptions))
                return fail("unknown option '" + std::string(arg) + "'");
            if (i + 1 >= argc)
                return fail(std::string(arg) + " needs a value");
            // The next argument is taken whatever it looks like, so "--seconds -1" reaches
            // ReadValue and is refused as a value, not as an unknown option.
            std::string problem = ReadValue(arg, argv[++i], o);
            if (!problem.empty())
                return fail(problem);
        } else if (o.app.empty()) {
            o.app = arg;
        } else {
            return fail("more than one app package given ('" + o.app + "', '" + std::string(arg) + "')");
        }
    }
    // Help and the script API need no app package, so the checks below are skipped for them. A bad
    // argument anywhere on the line has already failed in the loop.
    if (o.help || o.luaApi)
        return o;
    if (o.app.empty())
        return fail("no app package given");
    // The reverse is accepted: --out without an interval passes.
    if (o.screenshotEvery > 0 && o.screenshotFolder.empty())
        return fail("--screenshot-every needs --out DIR");
    return o;
}

} // namespace shellplay
