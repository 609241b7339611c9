// The subcommands of the shellpack program: each parses its own arguments, reports progress and
// errors on standard error, and returns the exit code (0 done, 1 failed, 2 bad usage). main.cpp
// lists them in one table; a new subcommand adds its line there. Main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace shellpack {

struct Command {
    std::string_view name;
    int (*run)(const std::vector<std::string>& args);
    const char* usage; // "usage: shellpack NAME ..." and what it does, one option a line
};

// Prints "shellpack: PROBLEM" and the usage on standard error; returns 2.
int UsageError(const std::string& problem, const char* usage);
// Whether args ask for help ("--help" or "-h" anywhere).
bool AsksForHelp(const std::vector<std::string>& args);

extern const char* const kBundleUsage;
int RunBundleCommand(const std::vector<std::string>& args);

} // namespace shellpack
