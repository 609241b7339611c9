// App folders: XDG defaults by app key, explicit settings, and the streaming-assets folder.
#include "engine/io/Folders.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

using engine::AppFolders;

namespace {

// Sets (or unsets, with nullptr) an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        // The old value is copied into a string because the pointer from getenv may become invalid
        // once the variable is changed.
        if (const char* old = std::getenv(name))
            m_old = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An unset variable is unset again, while one that was set to an empty string gets the empty
    // string back: the optional keeps the two apart.
    ~ScopedEnv() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

class AppFoldersTest : public ::testing::Test {
protected:
    // AppFolders keeps its settings in static state, so each test clears them for the next one.
    ~AppFoldersTest() override { AppFolders::Reset(); }
};

TEST_F(AppFoldersTest, DefaultsFollowTheXdgFoldersAndTheAppKey) {
    ScopedEnv home("HOME", "/home/kid");
    {
        // The trailing slash must not produce a double one in front of the key.
        ScopedEnv data("XDG_DATA_HOME", "/xdg/data/");
        ScopedEnv cache("XDG_CACHE_HOME", "/xdg/cache");
        EXPECT_EQ(AppFolders::DefaultPersistentDataPath("com.example.app"), "/xdg/data/com.example.app");
        EXPECT_EQ(AppFolders::DefaultTemporaryCachePath("com.example.app"), "/xdg/cache/com.example.app");
    }
    {
        ScopedEnv data("XDG_DATA_HOME", nullptr);
        // A relative XDG value counts as not set, so the cache path falls back to .cache under
        // HOME, just as the unset data variable falls back to .local/share.
        ScopedEnv cache("XDG_CACHE_HOME", "relative/is/ignored");
        EXPECT_EQ(AppFolders::DefaultPersistentDataPath("k"), "/home/kid/.local/share/k");
        EXPECT_EQ(AppFolders::DefaultTemporaryCachePath("k"), "/home/kid/.cache/k");

        // With only the key set, the current paths equal the defaults for that key.
        AppFolders::SetAppKey("com.example.app");
        EXPECT_EQ(AppFolders::AppKey(), "com.example.app");
        EXPECT_EQ(AppFolders::PersistentDataPath(), "/home/kid/.local/share/com.example.app");
        EXPECT_EQ(AppFolders::TemporaryCachePath(), "/home/kid/.cache/com.example.app");
    }
}

TEST_F(AppFoldersTest, ExplicitFoldersWinOverTheAppKeyAndLoseTrailingSlashes) {
    AppFolders::SetPersistentDataPath("/run/data/");
    AppFolders::SetPackagePath("/opt/app//");
    // The key is set after the data folder to show that a later key does not displace an explicit
    // folder. The cache folder has no explicit value and so follows the key.
    AppFolders::SetAppKey("other");
    EXPECT_EQ(AppFolders::PersistentDataPath(), "/run/data");
    EXPECT_EQ(AppFolders::TemporaryCachePath(), AppFolders::DefaultTemporaryCachePath("other"));
    EXPECT_EQ(AppFolders::PackagePath(), "/opt/app");
    EXPECT_EQ(AppFolders::StreamingAssetsPath(), "/opt/app/StreamingAssets");
}

TEST_F(AppFoldersTest, RelativeFoldersAreKeptAbsolute) {
    const std::string cwd = std::filesystem::current_path().string();
    AppFolders::SetPersistentDataPath("run/./data/");
    AppFolders::SetTemporaryCachePath("cache");
    // Dot segments are resolved by text: "pkg/../app" becomes "app" under the working directory,
    // though the test never creates "pkg".
    AppFolders::SetPackagePath("pkg/../app");
    EXPECT_EQ(AppFolders::PersistentDataPath(), cwd + "/run/data");
    EXPECT_EQ(AppFolders::TemporaryCachePath(), cwd + "/cache");
    EXPECT_EQ(AppFolders::PackagePath(), cwd + "/app");
}

} // namespace
