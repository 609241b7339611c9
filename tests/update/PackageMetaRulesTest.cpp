// What a package's meta file decides: only "md5|size" in exactly two parts is used; a local copy is
// kept only when its MD5 equals the first part exactly (case included); a meta file that names no MD5
// checks nothing; and an answer other than 200 (a 206 to a meta file, an empty 204 to a file list) is
// not the file.
#include "tests/update/UpdateFlowTest.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace shelltest {
namespace {

namespace fs = std::filesystem;

const Files kGame = {{"game1/scene.shell3d", std::string(20000, 's')}, {"game1/ui.shell3d", "ui"}};

class PackageMetaRulesTest : public UpdateFlowTest {
protected:
    // Installs game1 with the local package already in place and this meta text on the server;
    // returns how often the package was fetched.
    size_t InstallWithMeta(const std::function<std::string(const std::string& md5, size_t size)>& meta) {
        const fs::path folder = Publish("game1", 4, kGame);
        fs::copy_file(folder / "game1.zip", DataFolder() / "game1.zip", fs::copy_options::overwrite_existing);
        const std::string package = ReadFile(folder / "game1.zip");
        WriteFile(folder / "game1.zip.txt", meta(Md5Hex(package), package.size()));
        outcomes.clear();
        updater->DownloadSonApp("game1", 4);
        EXPECT_TRUE(RunToOutcome());
        EXPECT_EQ(outcomes, std::vector<std::string>{"complete:game1"});
        return RequestCount("android/test/4/game1.zip");
    }
};

TEST_F(PackageMetaRulesTest, OnlyAnExactTwoPartMetaKeepsTheLocalCopy) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string&, size_t)> meta;
        size_t fetches;
    };
    const Case cases[] = {
        {"exact", [](const std::string& md5, size_t size) { return md5 + "|" + std::to_string(size); }, 0},
        {"two bars",
         [](const std::string& md5, size_t size) { return md5 + "|" + std::to_string(size) + "|x"; }, 1},
        {"upper case",
         [](std::string md5, size_t size) {
             std::transform(md5.begin(), md5.end(), md5.begin(),
                            [](unsigned char c) { return std::toupper(c); });
             return md5 + "|" + std::to_string(size);
         },
         1},
        {"no bar", [](const std::string& md5, size_t) { return md5; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cdn.ClearLog();
        EXPECT_EQ(InstallWithMeta(c.meta), c.fetches);
        EXPECT_TRUE(updater->IsAppIsInstalled("game1"));
    }
}

TEST_F(PackageMetaRulesTest, TheMetaFileAndThePackageCarryTheBasesSuffix) {
    device->remoteUrls =
        R"({"urls":[],"test_urls":[{"url":")" + cdn.Url("") + R"(","slash":"/","suffix":"k=v"}]})";
    Publish("game1", 4, kGame);
    updater->DownloadSonApp("game1", 4);
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:game1"});
    for (const char* path : {"android/test/4/game1.zip.txt", "android/test/4/game1.zip"}) {
        SCOPED_TRACE(path);
        size_t seen = 0;
        for (const auto& entry : cdn.Log())
            if (entry.path.ends_with(path)) {
                EXPECT_EQ(entry.query, "k=v");
                ++seen;
            }
        EXPECT_GE(seen, 1u);
    }
}

TEST_F(PackageMetaRulesTest, AnAnswerOtherThan200IsNoMetaFileAndNoFileList) {
    const fs::path folder = Publish("game1", 4, kGame);
    fs::copy_file(folder / "game1.zip", DataFolder() / "game1.zip");
    shellcdn::Rule partialMeta = RuleFor("android/test/4/game1.zip.txt");
    partialMeta.status = 206;
    partialMeta.times = 1;
    shellcdn::Rule probe = RuleFor("android/test/4/game1.zip.txt");
    probe.times = 1; // the version check's probe is served as it is
    cdn.AddRule(probe);
    cdn.AddRule(partialMeta);
    updater->DownloadSonApp("game1", 4);
    ASSERT_TRUE(RunToOutcome());
    EXPECT_EQ(outcomes, std::vector<std::string>{"complete:game1"});
    EXPECT_EQ(RequestCount("android/test/4/game1.zip"), 1u)
        << "without a meta file the copy is fetched again";

    Install("game1", {{"game1/ui.shell3d", "old ui"}});
    cdn.ClearRules();
    shellcdn::Rule noContent = RuleFor("android/test/4/game1.txt");
    noContent.status = 204; // an empty body would read as an empty list
    cdn.AddRule(noContent);
    outcomes.clear();
    updater->UpdateGame("game1", 4);
    ASSERT_TRUE(RunUntil([this] { return outcomes.size() >= 2; }));
    EXPECT_EQ(outcomes, (std::vector<std::string>{"fail:game1", "complete:game1"}));
    EXPECT_EQ(ReadFile(DataFolder() / "game1/ui.shell3d"), "old ui");
}

} // namespace
} // namespace shelltest
