// Argument parsing of the app and cdn commands.
#include "tools/shellpack/AppCommands.h"

#include "tools/shellpack/AppPacker.h"
#include "tools/shellpack/Commands.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <map>

namespace shellpack {

// Turns the arguments of the app and cdn commands into option structs for PackApp and LayoutCdn,
// and their results into exit codes. Both commands take the same path: a request for help is
// answered first, Parse splits options from positional arguments, the command checks counts and
// values, and Finish reports the outcome. Usage problems return before any packing or copying
// starts. Help goes to standard output, while progress and failures go to standard error.
const char* const kAppUsage =
    "usage: shellpack app NAME OUT_DIR [--lua DIR] [--bundles DIR] [--raw DIR]\n"
    "  packs each DIR tree (its paths are paths under the data folder) into NAMElua.zip, NAME.zip and\n"
    "  NAMEraw.zip, with directory entries, and writes each package's meta file (PACKAGE.txt,\n"
    "  \"md5|size\"), the file list NAME.txt (\"path|md5\" per line) and files/ (every listed file)\n";

const char* const kCdnUsage =
    "usage: shellpack cdn NAME APP_DIR CDN_ROOT --version V [--platform android|ios]\n"
    "                     [--channel test|production] [--store NAME]\n"
    "  lays out `shellpack app`'s output APP_DIR as the resource server tree of one version:\n"
    "  CDN_ROOT/PLATFORM/CHANNEL/[STORE-]V/ with the list, the packages, their meta files and every\n"
    "  listed file (the store prefix applies to the main app on Android; \"gp\" has none)\n";

namespace {

// Splits "--name value" options (all take a value) from positional arguments; false on a problem.
bool Parse(const std::vector<std::string>& args, const std::vector<std::string>& known,
           std::map<std::string, std::string>& options, std::vector<std::string>& positional,
           std::string& problem) {
    // The outputs are filled as the loop runs, so after a false return they may hold part of the
    // arguments and only problem is meaningful.
    for (size_t i = 0; i < args.size(); ++i) {
        if (!args[i].starts_with("--")) {
            positional.push_back(args[i]);
            continue;
        }
        if (std::find(known.begin(), known.end(), args[i]) == known.end()) {
            problem = "unknown option " + args[i];
            return false;
        }
        if (i + 1 >= args.size()) {
            problem = args[i] + " needs a value";
            return false;
        }
        // The next argument is the value whatever it looks like: "--lua --raw" stores "--raw" as
        // the folder. A repeated option keeps its last value.
        options[args[i]] = args[i + 1];
        ++i;
    }
    return true;
}

void Progress(const std::string& line) {
    std::cerr << "shellpack: " << line << "\n";
}

// Reads error only when ok is false, so leftover text in it does no harm after a success.
int Finish(bool ok, const std::string& error) {
    if (ok)
        return 0;
    std::cerr << "shellpack: error: " << error << "\n";
    return 1;
}

} // namespace

int RunAppCommand(const std::vector<std::string>& args) {
    if (AsksForHelp(args)) {
        std::cout << kAppUsage;
        return 0;
    }
    // Binds this command's usage text, so the checks below pass only the problem.
    const auto Usage = [](const std::string& problem) { return UsageError(problem, kAppUsage); };
    std::map<std::string, std::string> options;
    std::vector<std::string> positional;
    std::string problem;
    if (!Parse(args, {"--lua", "--bundles", "--raw"}, options, positional, problem))
        return Usage(problem);
    if (positional.size() != 2)
        return Usage("app takes NAME and OUT_DIR");
    // Must come before the lookups below, since operator[] adds an entry for an option that was
    // not given and the map would no longer be empty.
    if (options.empty())
        return Usage("app needs at least one of --lua, --bundles, --raw");
    AppPackOptions pack;
    pack.name = positional[0];
    pack.output = positional[1];
    // An option that was not given yields "", which becomes an empty path, and PackApp leaves that
    // package out.
    pack.lua = options["--lua"];
    pack.bundles = options["--bundles"];
    pack.raw = options["--raw"];
    std::string error;
    // Finish takes error by reference, so it sees the text PackApp wrote, in whatever order the
    // two arguments are evaluated.
    return Finish(PackApp(pack, Progress, error).has_value(), error);
}

int RunCdnCommand(const std::vector<std::string>& args) {
    if (AsksForHelp(args)) {
        std::cout << kCdnUsage;
        return 0;
    }
    const auto Usage = [](const std::string& problem) { return UsageError(problem, kCdnUsage); };
    std::map<std::string, std::string> options;
    std::vector<std::string> positional;
    std::string problem;
    if (!Parse(args, {"--version", "--platform", "--channel", "--store"}, options, positional, problem))
        return Usage(problem);
    if (positional.size() != 3)
        return Usage("cdn takes NAME, APP_DIR and CDN_ROOT");
    CdnLayoutOptions layout;
    layout.name = positional[0];
    layout.app = positional[1];
    layout.cdnRoot = positional[2];
    // An absent option gives "" here and is refused below, so the default version of the struct is
    // never used by this command. The reference stays valid while later lookups add entries to the
    // map.
    const std::string& version = options["--version"];
    const auto [end, failed] =
        std::from_chars(version.data(), version.data() + version.size(), layout.version);
    // from_chars accepts a leading number, so "12a" parses as 12 and is caught only by the end
    // test. "-3" parses as well and is caught by the sign test.
    if (version.empty() || failed != std::errc() || end != version.data() + version.size() ||
        layout.version < 0)
        return Usage("--version needs a whole number");
    // Asking count first keeps the struct's default, where a plain operator[] would overwrite
    // "android" with "".
    if (options.count("--platform"))
        layout.platform = options["--platform"];
    if (options.count("--channel"))
        layout.channel = options["--channel"];
    // No such test is needed here, since LayoutCdn treats an empty store as "gp".
    layout.store = options["--store"];
    std::string error;
    return Finish(LayoutCdn(layout, Progress, error).has_value(), error);
}

} // namespace shellpack
