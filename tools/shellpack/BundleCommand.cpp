// `shellpack bundle SRC_DIR OUT_DIR [--manifest NAME]`: the command line of PackBundles.
#include "tools/shellpack/BundlePacker.h"
#include "tools/shellpack/Commands.h"

#include <iostream>

namespace shellpack {

// Turns the arguments of the bundle subcommand into one PackBundles call and the outcome into an
// exit code. RunBundleCommand answers a help request, sorts the arguments into options and
// positional ones, runs the packer and then lists on standard error what was skipped. The usage
// text serves both help and bad usage, and kCommands in main.cpp copies this pointer while the
// program starts, so the constant must keep an initialiser that needs no code to run.
const char* const kBundleUsage =
    "usage: shellpack bundle SRC_DIR OUT_DIR [--manifest NAME]\n"
    "  packs each folder of SRC_DIR into OUT_DIR/<folder in lower case>.shell3d: every file below it\n"
    "  is one asset named by its path in the folder (.lua scripts as <path>.lua.bytes), typed by its\n"
    "  extension or its <file>.import.json sidecar; <folder>/deps.json lists the bundle's dependencies.\n"
    "  Images must decode, JSON assets parse and import settings apply, or nothing is written; what is\n"
    "  skipped (hidden files, files directly in SRC_DIR, links to folders) is listed. Symbolic links\n"
    "  leaving SRC_DIR are refused.\n"
    "  --manifest NAME  the file name of the manifest bundle, which lists every bundle and its\n"
    "                   dependencies (asset \"AssetBundleManifest\"). Loaders look for it under the\n"
    "                   name of the folder that holds the bundles, without an extension, so the default\n"
    "                   is OUT_DIR's own folder name: out/lua gets out/lua/lua.\n";

int RunBundleCommand(const std::vector<std::string>& args) {
    if (AsksForHelp(args)) {
        std::cout << kBundleUsage;
        return 0;
    }
    BundlePackOptions options;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--manifest") {
            if (i + 1 >= args.size())
                return UsageError("--manifest needs a name", kBundleUsage);
            // The index moves past the name here, so a name that starts with "-" is taken as the
            // name and not refused as an option. Given twice, the last name wins.
            options.manifestName = args[++i];
        } else if (args[i].starts_with("-")) {
            return UsageError("unknown option '" + args[i] + "'", kBundleUsage);
        } else {
            positional.push_back(args[i]);
        }
    }
    // Checked after the loop, so the option may stand before, between or after the two folders.
    if (positional.size() != 2)
        return UsageError("bundle takes SRC_DIR and OUT_DIR", kBundleUsage);
    options.source = positional[0];
    options.output = positional[1];
    std::string error;
    auto result = PackBundles(
        options, [](const std::string& line) { std::cerr << "shellpack: " << line << "\n"; }, error);
    if (!result) {
        std::cerr << "shellpack: error: " << error << "\n";
        return 1;
    }
    for (const std::string& skipped : result->skipped)
        std::cerr << "shellpack: skipped " << skipped << "\n";
    return 0;
}

} // namespace shellpack
