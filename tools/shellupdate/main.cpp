// shellupdate: one operation of the update subsystem in a process of its own, headless, on a world
// paced at a frame rate as the player paces it, for rehearsals against a server, the crash test
// (which kills it and starts it again) and the benchmark scripts. Prints "outcome=O seconds=S
// rss_growth_kib=K" (K: the peak resident size above the size before the operation). Exit codes: 0
// done, 1 the operation failed or did not end within a minute, 2 bad usage. Set SHELLUPDATE_TRACE to
// see every log line with its time.
#include "engine/core/Clock.h"
#include "engine/core/CoreTypes.h"
#include "engine/core/World.h"
#include "engine/io/Folders.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequestSystem.h"
#include "platform/PlatformTypes.h"
#include "scripting/Util.h"
#include "update/AppConst.h"
#include "update/AppUpdateAndDownloader.h"
#include "update/ServerLayout.h"
#include "update/UpdateTypes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <thread>

namespace {

constexpr const char* kUsage =
    "usage: shellupdate install DATA BASE_URL APP VERSION [FPS]   DownloadSonApp(APP, VERSION)\n"
    "       shellupdate update DATA BASE_URL APP VERSION [FPS]    UpdateGame(APP, VERSION)\n"
    "       shellupdate initgame PACKAGE DATA [FPS]               InitGame from PACKAGE/StreamingAssets\n"
    "       shellupdate md5file FILE                              Util.md5file\n"
    "  DATA is the persistent data folder, BASE_URL the only server base; FPS defaults to 60; the app\n"
    "  runs in test mode with update mode on.\n";

long RssKib() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

long PeakKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Runs the operation on a world paced at fps until it reports an outcome; prints the figures.
int RunPaced(double fps, const std::function<void(shell::AppUpdateAndDownloader&)>& start) {
    engine::RegisterCoreTypes();
    shell::RegisterPlatformTypes();
    shell::RegisterUpdateTypes();
    shell::AppConst::UpdateMode = true;
    shell::AppConst::DebugMode = true;
    auto manual = std::make_unique<engine::ManualClock>();
    engine::ManualClock* clock = manual.get();
    engine::World world(std::move(manual));
    engine::WebRequestSystem web;
    world.AddPhaseHandler(engine::FramePhase::NativeMessages, engine::PhaseOrder::WebRequests,
                          [&web] { web.Poll(); });
    shell::AppUpdateAndDownloader* updater = shell::AppUpdateAndDownloader::Instance();
    std::string outcome;
    updater->OnComplete = [&](const std::string& app) {
        outcome = outcome.empty() ? "complete:" + app : outcome;
    };
    updater->OnFail = [&](const std::string& app) { outcome = "fail:" + app; };
    updater->OnNoUpdate = [&] { outcome = "noupdate"; };
    const long before = RssKib();
    const auto begin = std::chrono::steady_clock::now();
    if (std::getenv("SHELLUPDATE_TRACE")) // each log line with the seconds since the start
        engine::Log::AddListener([begin](const std::string& message, const std::string&, engine::LogType) {
            const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            std::fprintf(stderr, "%8.3f %s\n", t, message.substr(0, 120).c_str());
        });
    start(*updater);
    const auto frame = std::chrono::duration<double>(1.0 / fps);
    auto next = begin;
    const auto deadline = begin + std::chrono::seconds(60);
    while (outcome.empty() && std::chrono::steady_clock::now() < deadline) {
        clock->Advance(1.0 / fps);
        world.Step();
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
        std::this_thread::sleep_until(next);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    updater->CancelDownload();
    std::printf("outcome=%s seconds=%.3f rss_growth_kib=%ld\n", outcome.empty() ? "timeout" : outcome.c_str(),
                seconds, PeakKib() - before);
    return outcome.empty() || outcome.rfind("fail", 0) == 0 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if ((mode == "install" || mode == "update") && argc >= 6) {
        engine::AppFolders::SetPersistentDataPath(argv[2]);
        shell::AppConst::SetConfig(R"({"wrapVersion":1,"resVersion":1})");
        shell::ServerLayout::SetBuiltInOverride({argv[3]});
        const std::string app = argv[4];
        const int version = std::stoi(argv[5]);
        return RunPaced(argc > 6 ? std::stod(argv[6]) : 60.0, [&](shell::AppUpdateAndDownloader& u) {
            if (mode == "install")
                u.DownloadSonApp(app, version);
            else
                u.UpdateGame(app, version);
        });
    }
    if (mode == "initgame" && argc >= 4) {
        engine::AppFolders::SetPackagePath(argv[2]);
        engine::AppFolders::SetPersistentDataPath(argv[3]);
        shell::AppConst::SetConfig(R"({"wrapVersion":1,"resVersion":1})");
        return RunPaced(argc > 4 ? std::stod(argv[4]) : 60.0,
                        [](shell::AppUpdateAndDownloader& u) { u.InitGame(); });
    }
    if (mode == "md5file" && argc >= 3) {
        const auto begin = std::chrono::steady_clock::now();
        const std::string digest = shell::Util::md5file(argv[2]);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        std::printf("%s seconds=%.3f\n", digest.c_str(), seconds);
        return 0;
    }
    std::fprintf(mode == "--help" || mode == "-h" ? stdout : stderr, "%s", kUsage);
    return mode == "--help" || mode == "-h" ? 0 : 2;
}
