// Resource roots, path encoding, queries and URL sets; and file-list checks.
#include "update/ServerLayout.h"

#include "update/FileList.h"

#include <gtest/gtest.h>

namespace shelltest {
namespace {

using shell::FileList;
using shell::ServerLayout;

// A root is platform, channel and version, each closed by a slash. The store goes before the
// version only for the main app on Android, and only when it is not exactly "gp": "amazon" with
// version 12 gives "amazon-12", and "GP" in capitals counts as another store. Sub-apps and iOS
// ignore the store.
TEST(ServerLayout, ResourceRootsFollowPlatformChannelStoreAndVersion) {
    const struct {
        bool android, test;
        const char* store;
        const char* app;
        int version;
        const char* root;
    } cases[] = {
        {true, false, "gp", "mainapp", 12, "android/production/12/"},
        {true, false, "amazon", "mainapp", 12, "android/production/amazon-12/"},
        {true, false, "amazon", "game1", 3, "android/production/3/"},
        {true, true, "GP", "mainapp", 5, "android/test/GP-5/"},
        {false, true, "amazon", "mainapp", 7, "ios/test/7/"},
        {false, false, "", "game1", 0, "ios/production/0/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServerLayout::ResRootPath(c.android, c.test, c.store, c.app, c.version), c.root);
}

TEST(ServerLayout, EncodingReplacesSlashesOfPathsOnly) {
    EXPECT_EQ(ServerLayout::EncodeURL("android/test/5/", "%2F"), "android%2Ftest%2F5%2F");
    // Double slashes shrink to one before the separator is put in. The replacement does not look
    // at its own result again: in "a///b" the first two slashes become one and the third stays,
    // which leaves two.
    EXPECT_EQ(ServerLayout::EncodeURL("a//b/c", "/"), "a/b/c");
    EXPECT_EQ(ServerLayout::EncodeURL("a/b", ""), "ab");
    EXPECT_EQ(ServerLayout::EncodeURL("a///b", "/"), "a//b") << "one pass, as text replacement does";
}

TEST(ServerLayout, QueriesCarryTheSuffixAndTheTag) {
    // An empty suffix must leave no stray "&" before the tag.
    EXPECT_EQ(ServerLayout::Query("", "123"), "?ran=123");
    EXPECT_EQ(ServerLayout::Query("k=v", "abc"), "?k=v&ran=abc");
    const std::string stamp = ServerLayout::TimeStamp();
    // The stamp is digits only, so it can stand in a query without escaping.
    EXPECT_EQ(stamp.size(), 14u);
    EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos);
}

TEST(ServerLayout, BuiltInBasesAndTheirOverride) {
    // This copy is kept to compare with after the override has been lifted.
    const auto global = ServerLayout::BuiltInUrls(false);
    ASSERT_EQ(global.size(), 2u);
    EXPECT_NE(global[0].url.find("/file/kestrel9/"), std::string::npos);
    EXPECT_EQ(global[0].slash, "/");
    EXPECT_TRUE(global[0].suffix.empty());
    EXPECT_EQ(ServerLayout::BuiltInUrls(true).size(), 1u);
    // The override replaces the list for both regions, so asking with true now gives two bases
    // instead of one. A missing end slash is added, and one that is there is not doubled.
    ServerLayout::SetBuiltInOverride({"http://a", "http://b/"});
    const auto replaced = ServerLayout::BuiltInUrls(true);
    ASSERT_EQ(replaced.size(), 2u);
    EXPECT_EQ(replaced[0].url, "http://a/");
    EXPECT_EQ(replaced[1].url, "http://b/");
    // An empty list lifts the override. It outlives this test otherwise, and later tests in the
    // same process would see these addresses.
    ServerLayout::SetBuiltInOverride({});
    EXPECT_EQ(ServerLayout::BuiltInUrls(false)[0].url, global[0].url);
}

TEST(ServerLayout, RemoteSetsParseOrThrow) {
    const auto sets = ServerLayout::ParseRemoteConfig(
        R"({"urls":[{"url":"https://p/","slash":"/","suffix":""}],"test_urls":[{"url":"https://t/","slash":"%2F","suffix":"a=1"}]})");
    ASSERT_EQ(sets.urls.size(), 1u);
    ASSERT_EQ(sets.test_urls.size(), 1u);
    EXPECT_EQ(sets.test_urls[0].slash, "%2F");
    EXPECT_EQ(sets.test_urls[0].suffix, "a=1");
    // Broken JSON and well-formed JSON with a wrong type, here a number as the URL, end in the
    // same exception type, so a caller needs one handler for both.
    EXPECT_THROW(ServerLayout::ParseRemoteConfig("{broken"), std::runtime_error);
    EXPECT_THROW(ServerLayout::ParseRemoteConfig(R"({"urls":[{"url":5}]})"), std::runtime_error);
}

TEST(FileListCheck, RefusesWhatIsNoFileList) {
    const std::string md5 = "0123456789abcdef0123456789abcdef";
    // One bad line refuses the whole list. A digest must be exactly 32 lower-case hex digits, so
    // 31, 33 and capitals all fail. Names may not be absolute or climb out through "..", and a
    // backslash counts as a separator there.
    const struct {
        std::string list;
        bool usable;
    } cases[] = {
        {"a/b.png|" + md5 + "\nc.txt|" + md5 + "\n", true},
        {"a/b.png|" + md5 + "\r\n\n", true},
        {"", true},
        {"ab\n", true}, // short lines are skipped
        {"<html>", false},
        {"a/b.png|" + std::string(32, 'A') + "\n", false},
        {"a/b.png|" + md5.substr(1) + "\n", false},
        {"a/b.png|" + md5 + "0\n", false},
        {"../x|" + md5 + "\n", false},
        {"/etc/x|" + md5 + "\n", false},
        {"a\\..\\x|" + md5 + "\n", false},
    };
    // Check returns a value when it refuses the list and nothing when the list is usable, hence
    // the negation.
    for (const auto& c : cases)
        EXPECT_EQ(!FileList::Check(c.list).has_value(), c.usable) << c.list;
    // The space and the carriage return after the digest are trimmed, and the short line "xy"
    // yields no entry.
    const auto entries = FileList::Entries("a/b.png|" + md5 + " \r\nxy\n");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "a/b.png");
    EXPECT_EQ(entries[0].md5, md5);
    // ReadOld is more lenient than Check: it takes values that are no digests and passes over a
    // line without a bar.
    EXPECT_EQ(FileList::ReadOld("a|1\na|2\nbb\n")["a"], "2") << "a later line wins";
}

} // namespace
} // namespace shelltest
