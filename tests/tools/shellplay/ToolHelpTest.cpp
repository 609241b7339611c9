// Every tool as a new user meets it: --help and -h print the usage on standard output and exit 0, a
// usage error exits 2 with the usage, and the README documents every option each --help names.
#include "RunProgram.h"
#include "engine/io/AtomicFile.h"

#include <cctype>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>

namespace {

tooltest::ProgramOutcome RunTool(const std::string& command) {
    return tooltest::RunProgram(command, false);
}

int ExitCode(const std::string& command) {
    return RunTool(command).code;
}

TEST(ToolHelp, EveryToolAnswersHelpAndRefusesBadUsageWithTwo) {
    const std::string readme =
        engine::AtomicFile::ReadText(std::string(std::getenv("SHELL_SOURCE_DIR")) + "/README.md")
            .value_or("");
    ASSERT_FALSE(readme.empty());
    struct Tool {
        std::string program, badUsage;
    } tools[] = {
        {SHELLPLAY_PROGRAM, "--frames"},
        {SHELLPACK_PROGRAM, "bundle only-one"},
        {SHELLCDN_PROGRAM, "--port 70000 dir"},
    };
    for (const Tool& tool : tools) {
        SCOPED_TRACE(tool.program);
        for (const char* help : {"--help", "-h"}) {
            const tooltest::ProgramOutcome outcome = RunTool(tool.program + " " + help);
            EXPECT_EQ(outcome.code, 0);
            EXPECT_EQ(outcome.output.rfind("usage: ", 0), 0u) << outcome.output;
        }
        EXPECT_EQ(ExitCode(tool.program + " " + tool.badUsage), 2);
        EXPECT_EQ(ExitCode(tool.program + " --no-such-option x"), 2);
        // Every option the help names appears in the README.
        const std::string help = RunTool(tool.program + " --help").output;
        std::set<std::string> options;
        for (size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
            const bool starts = at == 0 || std::string(" \n[|(").find(help[at - 1]) != std::string::npos;
            size_t end = at + 2;
            while (end < help.size() &&
                   (std::islower(help[end]) || std::isdigit(help[end]) || help[end] == '-'))
                ++end;
            if (starts && end > at + 2)
                options.insert(help.substr(at, end - at));
        }
        EXPECT_GT(options.size(), 1u);
        for (const std::string& name : options)
            EXPECT_NE(readme.find("`" + name), std::string::npos) << name << " is not in the README";
    }
    EXPECT_EQ(ExitCode(std::string(SHELLPACK_PROGRAM) + " bundle --help"), 0);
}

} // namespace
