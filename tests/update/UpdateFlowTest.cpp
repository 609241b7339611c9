// The update flow fixture.
#include "tests/update/UpdateFlowTest.h"

#include "platform/PlatformTypes.h"
#include "tools/shellpack/AppPacker.h"
#include "update/AppConst.h"
#include "update/Md5Stream.h"
#include "update/ServerLayout.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace shelltest {
namespace {

namespace fs = std::filesystem;

// Turns maps of path to content into the two sides an update compares: Publish runs them through
// the packer onto the dev server, Install writes them straight into the data folder. The
// constructor sets mode, config and base first and then takes the singleton, whose callbacks only
// append to `outcomes` and `progress`. Tests run frames until those fill, then read the server's
// log through the request helpers.
void WriteTree(const fs::path& root, const Files& files) {
    for (const auto& [path, content] : files) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path, std::ios::binary) << content;
    }
}

} // namespace

UpdateFlowTest::UpdateFlowTest() {
    shell::RegisterPlatformTypes();
    shell::AppConst::UpdateMode = true;
    shell::AppConst::DebugMode = true;
    EXPECT_TRUE(shell::AppConst::SetConfig(R"({"wrapVersion":5,"resVersion":3})"));
    // Set before Instance(), because the singleton takes the built-in bases when it is created; a
    // later change needs a fresh one.
    shell::ServerLayout::SetBuiltInOverride({cdn.Url("")});
    updater = shell::AppUpdateAndDownloader::Instance();
    updater->OnComplete = [this](const std::string& app) { outcomes.push_back("complete:" + app); };
    updater->OnFail = [this](const std::string& app) { outcomes.push_back("fail:" + app); };
    updater->OnNoUpdate = [this] { outcomes.push_back("noupdate"); };
    updater->OnProgress = [this](float p) { progress.push_back(p); };
}

// The settings are static and outlive the fixture, so they are put back for the next test.
UpdateFlowTest::~UpdateFlowTest() {
    shell::ServerLayout::SetBuiltInOverride({});
    shell::AppConst::UpdateMode = false;
    shell::AppConst::DebugMode = true;
}

// Lines follow the map's path order, and an empty map gives an empty text.
std::string UpdateFlowTest::ListOf(const Files& files) {
    std::string list;
    for (const auto& [path, content] : files)
        list += path + "|" + Md5Hex(content) + "\n";
    return list;
}

fs::path UpdateFlowTest::Publish(const std::string& app, int version, const Files& files, const Files& raw,
                                 const std::string& store) {
    const fs::path source = temp.Path() / "src" / (app + std::to_string(version));
    // Republishing the same app and version must not pack files of the earlier call.
    fs::remove_all(source);
    Files lua, bundles;
    // Keys keep their prefix: "lua/x" is written to source/lua/lua/x, "mainapp/y" to
    // source/bundles/mainapp/y.
    for (const auto& [path, content] : files)
        (path.rfind("lua/", 0) == 0 ? lua : bundles)[path] = content;
    WriteTree(source / "lua", lua);
    WriteTree(source / "bundles", bundles);
    WriteTree(source / "raw", raw);
    shellpack::AppPackOptions pack;
    pack.name = app;
    // WriteTree makes no folder for an empty map, so an empty path is passed instead.
    pack.lua = lua.empty() ? fs::path() : source / "lua";
    pack.bundles = bundles.empty() ? fs::path() : source / "bundles";
    pack.raw = raw.empty() ? fs::path() : source / "raw";
    pack.output = source / "out";
    std::string error;
    const auto quiet = [](const std::string&) {};
    EXPECT_TRUE(shellpack::PackApp(pack, quiet, error)) << error;
    shellpack::CdnLayoutOptions layout;
    layout.app = pack.output;
    layout.name = app;
    layout.cdnRoot = cdn.Root();
    layout.platform = "android";
    layout.channel = "test";
    layout.store = store;
    layout.version = version;
    auto folder = shellpack::LayoutCdn(layout, quiet, error);
    EXPECT_TRUE(folder) << error;
    return folder.value_or(fs::path());
}

// Overwrites and adds, but removes nothing an earlier call wrote.
void UpdateFlowTest::Install(const std::string& app, const Files& files) {
    WriteTree(DataFolder(), files);
    WriteFile(DataFolder() / (app + ".txt"), ListOf(files));
}

// An outcome left from an earlier run satisfies this too, so clear `outcomes` between runs.
bool UpdateFlowTest::RunToOutcome(double seconds) {
    return RunUntil([this] { return !outcomes.empty(); }, seconds);
}

std::vector<std::string> UpdateFlowTest::Requested(const std::string& contains) const {
    std::vector<std::string> paths;
    for (const auto& entry : cdn.Log())
        if (entry.path.find(contains) != std::string::npos)
            paths.push_back(entry.path);
    return paths;
}

size_t UpdateFlowTest::RequestCount(const std::string& path) const {
    size_t count = 0;
    // The query is a separate field of the entry, so suffixes and cache tags do not affect the
    // match.
    for (const auto& entry : cdn.Log())
        count += entry.path == path || entry.path == "/" + path;
    return count;
}

std::vector<std::string> UpdateFlowTest::SortedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace shelltest
