// The `shellpack app` and `shellpack cdn` subcommands (one line each in main.cpp's table): argument
// parsing, progress on standard error, exit codes 0 done, 1 failed, 2 bad usage. Main thread.
#pragma once

#include <string>
#include <vector>

namespace shellpack {

extern const char* const kAppUsage;
extern const char* const kCdnUsage;

int RunAppCommand(const std::vector<std::string>& args);
int RunCdnCommand(const std::vector<std::string>& args);

} // namespace shellpack
