// Runs a built tool as a shell command line and collects its exit code and output, for the tests of
// the tools as users run them. Test thread.
#pragma once

#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace tooltest {

struct ProgramOutcome {
    int code = -1; // the exit code; -1 when the program did not exit normally
    std::string output;
};

// command runs under sh with leak checks off; withStderr adds standard error to the output.
inline ProgramOutcome RunProgram(const std::string& command, bool withStderr) {
    ProgramOutcome outcome;
    const std::string line =
        "ASAN_OPTIONS=detect_leaks=0 " + command + (withStderr ? " 2>&1" : " 2>/dev/null");
    FILE* pipe = popen(line.c_str(), "r");
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        outcome.output.append(buffer, got);
    const int status = pclose(pipe);
    outcome.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

} // namespace tooltest
