// shellpack: the content pipeline's command line. Dispatches to the subcommand named first (one line
// each in the table below); an error a subcommand did not expect, such as a file system failure, ends
// the run with a clear line rather than an abort. Exit codes: 0 done, 1 failed, 2 bad usage.
#include "tools/shellpack/AppCommands.h"
#include "tools/shellpack/Commands.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace shellpack {
namespace {

const Command kCommands[] = {
    {"bundle", RunBundleCommand, kBundleUsage},
    {"app", RunAppCommand, kAppUsage},
    {"cdn", RunCdnCommand, kCdnUsage},
};

void PrintUsage(std::ostream& out) {
    out << "usage: shellpack COMMAND ARGS... (shellpack COMMAND --help for one command)\n";
    for (const Command& command : kCommands)
        out << "\n" << command.usage;
}

} // namespace

int UsageError(const std::string& problem, const char* usage) {
    std::cerr << "shellpack: " << problem << "\n" << usage;
    return 2;
}

bool AsksForHelp(const std::vector<std::string>& args) {
    return std::any_of(args.begin(), args.end(),
                       [](const std::string& a) { return a == "--help" || a == "-h"; });
}

} // namespace shellpack

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        shellpack::PrintUsage(args.empty() ? std::cerr : std::cout);
        return args.empty() ? 2 : 0;
    }
    const std::string name = args[0];
    args.erase(args.begin());
    for (const shellpack::Command& command : shellpack::kCommands) {
        if (command.name != name)
            continue;
        try {
            return command.run(args);
        } catch (const std::exception& e) {
            std::cerr << "shellpack: error: " << e.what() << "\n";
            return 1;
        }
    }
    std::cerr << "shellpack: unknown command '" << name << "'\n";
    shellpack::PrintUsage(std::cerr);
    return 2;
}
