// shellpack: the content pipeline's command line. Each subcommand parses its own arguments and
// calls the shell_pack library; progress goes to standard error. Exit codes: 0 done, 1 failed,
// 2 bad usage.
#include "tools/shellpack/BundlePacker.h"

#include <iostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr const char* kUsage = "usage: shellpack bundle SRC_DIR OUT_DIR [--manifest NAME]\n"
                               "  packs each folder of SRC_DIR into OUT_DIR/<folder>.shell3d and writes\n"
                               "  the manifest bundle OUT_DIR/NAME (default: OUT_DIR's folder name)\n";

int Usage(const std::string& problem) {
    std::cerr << "shellpack: " << problem << "\n";
    std::cerr << kUsage;
    return 2;
}

int RunBundle(const std::vector<std::string>& args) {
    shellpack::BundlePackOptions options;
    std::vector<std::string> positional;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--manifest") {
            if (i + 1 >= args.size())
                return Usage("--manifest needs a name");
            options.manifestName = args[++i];
        } else if (args[i].starts_with("--")) {
            return Usage("unknown option " + args[i]);
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 2)
        return Usage("bundle takes SRC_DIR and OUT_DIR");
    options.source = positional[0];
    options.output = positional[1];
    std::string error;
    auto result = shellpack::PackBundles(
        options, [](const std::string& line) { std::cerr << "shellpack: " << line << "\n"; }, error);
    if (!result) {
        std::cerr << "shellpack: error: " << error << "\n";
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return Usage("no command given");
    if (args[0] == "--help" || args[0] == "-h") {
        std::cout << kUsage;
        return 0;
    }
    std::string command = args[0];
    args.erase(args.begin());
    if (command == "bundle")
        return RunBundle(args);
    return Usage("unknown command '" + command + "'");
}
