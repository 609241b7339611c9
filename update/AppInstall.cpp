// Installation of a sub-app from its server packages, and attaching to the background downloader
// when it is fetching the same sub-app right now.
#include "engine/io/AtomicFile.h"
#include "engine/io/WallClock.h"
#include "engine/log/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "update/AppBackgroundDownload.h"
#include "update/AppUpdateAndDownloader.h"
#include "update/FileList.h"
#include "update/FileOps.h"
#include "update/UpdateServices.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace shell {
namespace {

namespace fs = std::filesystem;

// The progress of a package fetched ahead: held (the latest value) until the gate opens.
struct ProgressGate {
    bool open = false;
    std::optional<float> held;
};

// Minutes and seconds of the local clock.
std::pair<int, int> MinuteSecond() {
    const std::time_t now = engine::WallClock::NowSeconds();
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_min, local.tm_sec};
}

} // namespace

// Only minutes and seconds are known, so the difference is taken modulo one hour. From (59, 50) to
// (0, 10) it is -3540 - 40 + 3600 = 20 seconds. Adding 3600 first keeps the left side of % from
// going negative, since the smallest difference is -3599. An installation that takes exactly an
// hour reads as 0.
int AppUpdateAndDownloader::DownloadTime(std::pair<int, int> start, std::pair<int, int> now) {
    return ((now.first - start.first) * 60 + now.second - start.second + 3600) % 3600;
}

void AppUpdateAndDownloader::DownloadSonApp(const std::string& sonAppName, int version) {
    if (version <= 0)
        version = UpdateServices::WrapVersion();
    AppBackgroundDownload* background = AppBackgroundDownload::Instance();
    // Attaching avoids fetching the same sub-app twice: the background download goes on, and its
    // reports are routed to this object's slots. An empty name never attaches.
    if (!sonAppName.empty() && background->getNowDownloadingApp() == sonAppName) {
        background->Attach(
            sonAppName,
            [this](float p) {
                if (OnProgress)
                    OnProgress(p);
            },
            [this, sonAppName] {
                if (OnProgress)
                    OnProgress(1.0f);
                if (OnComplete)
                    OnComplete(sonAppName);
            },
            [this, sonAppName, version] {
                AppBackgroundDownload::Instance()->BGDCancelDownload();
                CancelDownload();
                m_server._currentSonApp = sonAppName;
                m_server._currentVersion = version;
                engine::StartRoutine(*this, DownloadNextAppZip());
            });
        return;
    }
    background->BGDCancelDownload();
    // Cancel first, then set the target, then start: DownloadNextAppZip takes no arguments and
    // reads the app and version from m_server, so a start before these assignments could install
    // the previous target.
    CancelDownload();
    m_server._currentSonApp = sonAppName;
    m_server._currentVersion = version;
    engine::StartRoutine(*this, DownloadNextAppZip());
}

engine::Routine AppUpdateAndDownloader::ExtractWhileFetching(std::string package, std::string next,
                                                             bool* ok) {
    // The next package downloads on the network while the worker extracts this one. Its progress is
    // held back until this extraction has succeeded, so callers see the same reports as when one
    // step follows the other; a failed extraction drops the next package unreported.
    auto gate = std::make_shared<ProgressGate>();
    std::function<void(float)> report = [this, gate](float p) {
        if (gate->open) {
            if (OnProgress)
                OnProgress(p);
        } else {
            gate->held = p;
        }
    };
    const std::string data = DataFolder();
    // Step 3 of 2 maps this package to 0.5 to 0.9 of the progress, the same band as step 2. must
    // is false because the package is optional: a failed download does not call OnFail, and the
    // file test in DownloadNextAppZip then skips it.
    engine::RoutineHandle fetch =
        engine::StartRoutine(*this, FetchPackage(next, data + next, 3, 2, false, report));
    engine::Routine unzip = ResourceServer::UnZip(package, data, ok);
    co_await std::move(unzip);
    if (!*ok) {
        if (fetch.IsRunning()) {
            engine::StopRoutine(fetch, engine::StopScope::WithAwaited);
            m_server.DisposeRequests(false);
            fileops::Remove(data + next); // a part, never counted
        }
        co_return;
    }
    // No await lies between opening the gate and passing on the held value, so a newer report
    // cannot slip in ahead of the older one.
    gate->open = true;
    if (gate->held && OnProgress)
        OnProgress(*gate->held);
    if (fetch.IsRunning())
        co_await fetch;
}

engine::Routine AppUpdateAndDownloader::DownloadNextAppZip() {
    const std::string app = m_server._currentSonApp;
    if (!UpdateServices::UpdateMode()) {
        co_await engine::NextFrame();
        Fail(app);
        co_return;
    }
    if (app.empty())
        co_return;
    // CheckURL comes back only when a base answered; otherwise it has already called OnFail and
    // stopped this routine. The event is therefore built after it, when download_from names the
    // base in use.
    co_await CheckURL();
    const std::string data = DataFolder();
    const auto start = MinuteSecond();
    engine::StringMap event{
        {"sub_app_id", app}, {"download_from", m_server._currUrls.url}, {"pre_cache", "no"}};
    UpdateServices::SendEvent("download_start", event);
    co_await engine::NextFrame();

    bool ok = false;
    const std::string bundles = app + ".zip", raw = app + "raw.zip";
    // The fetch returns no result. Its success is read from the file on disk, and ok stays false
    // when the file is absent, which leads to the failure exit below.
    engine::Routine fetchBundles = DownloadZip(bundles, data + bundles, 2, 2, true);
    co_await std::move(fetchBundles);
    if (fileops::Exists(data + bundles)) {
        engine::Routine unzip = ExtractWhileFetching(data + bundles, raw, &ok);
        co_await std::move(unzip);
    }
    // Without a raw package, ok keeps the result of the first extraction. With one, this
    // extraction's result replaces it.
    if (ok && fileops::Exists(data + raw)) {
        engine::Routine unzip = ResourceServer::UnZip(data + raw, data, &ok);
        co_await std::move(unzip);
    }
    std::optional<std::string> list;
    if (ok) {
        const std::string url = m_server.FileListUrl(app, m_server._currentVersion);
        engine::Log::Info("Download..." + url);
        engine::Routine fetchList = m_server.FetchText(url, &list);
        co_await std::move(fetchList);
        // Check returns a reason when it refuses the text and nullopt when it accepts. Clearing
        // the list sends a refusal, a failed fetch and a failed extraction through the same exit.
        if (const auto refused = list ? FileList::Check(*list) : std::nullopt) {
            engine::Log::Error("AppUpdateAndDownload>> not a file list: " + url + " (" + *refused + ")");
            list.reset();
        }
    }
    if (!list) {
        UpdateServices::SendEvent("download_fail", event);
        Fail(app);
        co_return;
    }
    // The list is written only after the extractions, because IsAppIsInstalled takes this file as
    // part of its proof of an installation.
    engine::AtomicFile::WriteText(data + app + ".txt", *list);
    for (const char* package : {"lua.zip", ".zip", "raw.zip"}) {
        std::error_code ec;
        fs::remove(data + app + package, ec);
        co_await engine::NextFrame();
    }
    co_await engine::NextFrame();
    event["download_time"] = std::to_string(DownloadTime(start, MinuteSecond()));
    UpdateServices::SendEvent("download_completed", event);
    if (OnProgress)
        OnProgress(1.0f);
    if (OnComplete)
        OnComplete(app);
}

} // namespace shell
