// Fixture of the update flows: the update test world with update mode on, test channel, the dev
// resource server as the only built-in base, an Android device double (store "gp"), the update
// singleton with its callbacks recorded, and helpers that publish an app version on the server with
// shellpack's packer (so the tests use the real content pipeline) and install files locally.
#pragma once

#include "tests/update/DeviceDouble.h"
#include "tests/update/UpdateTest.h"
#include "update/AppUpdateAndDownloader.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace shelltest {

using Files = std::map<std::string, std::string>; // path under the data folder → content

class UpdateFlowTest : public UpdateTest {
protected:
    UpdateFlowTest();
    ~UpdateFlowTest() override;

    // Packs the files (paths under "lua/" into the script package, the rest into the bundle package,
    // `raw` into the raw package) and lays them out for the app and version on the dev server; returns
    // the version's folder on the server.
    std::filesystem::path Publish(const std::string& app, int version, const Files& files,
                                  const Files& raw = {}, const std::string& store = "");
    // The file list text of these files, as shellpack writes it.
    static std::string ListOf(const Files& files);
    // Writes the files into the data folder and their list as the installed list of the app.
    void Install(const std::string& app, const Files& files);

    // Runs frames until an outcome was recorded (complete, fail or no update).
    bool RunToOutcome(double seconds = 30);
    // Paths requested from the server whose path contains the text.
    std::vector<std::string> Requested(const std::string& contains) const;
    // How often exactly this path was requested.
    size_t RequestCount(const std::string& path) const;
    // The lines of a text, sorted (lists are compared without regard to their order).
    static std::vector<std::string> SortedLines(const std::string& text);

    shell::AppUpdateAndDownloader* updater = nullptr;
    std::vector<std::string> outcomes; // "complete:app", "fail:app", "noupdate"
    std::vector<float> progress;
    ScopedDeviceDouble device;
};

} // namespace shelltest
