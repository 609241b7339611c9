// Rule patterns and the JSON rules file of the dev resource server.
#include "tools/shellcdn/CdnRule.h"
#include "tools/shellcdn/RulesFile.h"

#include <gtest/gtest.h>

namespace cdntest {
namespace {

// Checks path matching and rule parsing by direct calls, with no server running. GlobMatch is run
// over a table of patterns and paths. ParseRules either adds the rules it reads to the caller's
// vector, or returns false with a message and leaves the vector's size as it was. LoadRulesFile is
// tried with a path that cannot be opened.
TEST(GlobMatch, MatchesWholePathsWithStarsAndQuestionMarks) {
    // A star may stand for nothing or for many characters, a question mark for exactly one, and a
    // dot only for itself. In "a*b*c" on "axxbyyc" the stars take "xx" and "yy"; without the last
    // "c" the pattern's end is left unmatched.
    const struct {
        const char* pattern;
        const char* path;
        bool matches;
    } cases[] = {
        {"*.zip", "lua.zip", true},
        {"*.zip", "android/1/mainapp/lua.zip", true}, // "*" crosses folders
        {"*.zip", "lua.zip.txt", false},
        {"sub/*", "sub/a/b.png", true},
        {"sub/*", "other/sub/a", false},
        {"sub/*", "sub", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"*", "", true},
        {"", "", true},
        {"", "a", false},
        {"a*b*c", "axxbyyc", true},
        {"a*b*c", "axxbyy", false},
        {"mainapp.txt", "mainapp.txt", true},
        {"mainapp.txt", "mainapp_txt", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shellcdn::GlobMatch(c.pattern, c.path), c.matches) << c.pattern << " on " << c.path;
}

TEST(RulesFile, ReadsEveryField) {
    std::vector<shellcdn::Rule> rules;
    std::string error;
    // The numbers all differ, so a value stored under the wrong field would be noticed.
    ASSERT_TRUE(shellcdn::ParseRules(R"({"rules": [
        {"pattern": "*.zip", "status": 500, "delayMs": 250, "stallAfterBytes": 10, "truncateAfterBytes": 20,
         "reset": true, "noLength": true, "contentLength": 30, "bytesPerSecond": 40, "redirectTo": "b/c",
         "times": 2},
        {"pattern": "a.txt"}]})",
                                     rules, error))
        << error;
    ASSERT_EQ(rules.size(), 2u);
    const shellcdn::Rule& all = rules[0];
    EXPECT_EQ(all.pattern, "*.zip");
    EXPECT_EQ(all.status, 500);
    EXPECT_EQ(all.delayMs, 250);
    EXPECT_EQ(all.stallAfterBytes, 10u);
    EXPECT_EQ(all.truncateAfterBytes, 20u);
    EXPECT_TRUE(all.reset);
    EXPECT_TRUE(all.noLength);
    EXPECT_EQ(all.contentLength, 30u);
    EXPECT_EQ(all.bytesPerSecond, 40u);
    EXPECT_EQ(all.redirectTo, "b/c");
    EXPECT_EQ(all.times, 2);
    EXPECT_EQ(rules[1].pattern, "a.txt");
    // A key left out leaves the field without a value, which is not the same as a limit of 0
    // bytes.
    EXPECT_FALSE(rules[1].stallAfterBytes.has_value());
    EXPECT_FALSE(rules[1].reset);

    // The vector still holds the two rules from above, and parsing appends to it: 2 + 1 = 3.
    ASSERT_TRUE(shellcdn::ParseRules(R"([{"pattern": "x"}])", rules, error)) << error; // a bare array
    EXPECT_EQ(rules.size(), 3u);
}

TEST(RulesFile, RejectsMistakesAndKeepsTheRulesItHad) {
    // Rules are numbered from 0, so a mistake in the second entry is reported as rule 1, and the
    // valid entry before it is not kept either. 4294967297 is 2^32 + 1, which would turn into 1 if
    // cut to 32 bits, and 42 lies within 0 to 599 but is still refused as a status.
    const struct {
        const char* json;
        const char* error;
    } cases[] = {
        {"{", "not valid JSON"},
        {R"({"other": []})", "expected an array of rules"},
        {R"({"rules": 3})", "expected an array of rules"},
        {R"([{"pattern": "a"}, {"pattern": "b", "stall": 3}])", "rule 1: unknown key \"stall\""},
        {R"([{"pattern": "a", "status": "500"}])", "rule 0: \"status\" must be an integer"},
        {R"([{"pattern": "a", "stallAfterBytes": -1}])",
         "rule 0: \"stallAfterBytes\" must be a non-negative"},
        {R"([{"pattern": "a", "reset": 1}])", "rule 0: \"reset\" must be true or false"},
        {R"([{"status": 404}])", "rule 0: \"pattern\" is missing"},
        {R"([{"pattern": "a", "status": 99999999999}])",
         "rule 0: \"status\" must be an integer from 0 to 599, not 99999999999"},
        {R"([{"pattern": "a", "status": 42}])", "rule 0: \"status\" must be 0 (serve) or a final status"},
        {R"([{"pattern": "a", "delayMs": -5}])", "rule 0: \"delayMs\" must be an integer from 0"},
        {R"([{"pattern": "a", "times": 4294967297}])", "rule 0: \"times\" must be an integer from 0"},
        {R"([7])", "rule 0: a rule must be an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // One rule is there beforehand, so both a cleared vector and a half-read list would change
        // the size.
        std::vector<shellcdn::Rule> rules(1);
        std::string error;
        EXPECT_FALSE(shellcdn::ParseRules(c.json, rules, error));
        // Finding the text at position 0 means the message begins with it; the table may leave out
        // the rest.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_EQ(rules.size(), 1u);
    }
    std::vector<shellcdn::Rule> rules;
    std::string error;
    EXPECT_FALSE(shellcdn::LoadRulesFile("/nonexistent/rules.json", rules, error));
    EXPECT_EQ(error, "cannot open /nonexistent/rules.json");
}

} // namespace
} // namespace cdntest
