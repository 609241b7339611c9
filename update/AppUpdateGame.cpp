// The built-in sub-app extraction and the file-by-file update of an installed app: old and new lists,
// side files, the switch to a full installation for large sub-app updates, the queue, and the
// outcome, with every side file checked against the new list before it replaces the installed file.
#include "engine/io/AtomicFile.h"
#include "engine/io/Folders.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/log/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "scripting/Util.h"
#include "update/AppUpdateAndDownloader.h"
#include "update/DownloadSingleFiles.h"
#include "update/FileList.h"
#include "update/FileOps.h"
#include "update/UpdateServices.h"
#include "update/ZipUtility.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace shell {
namespace {

namespace fs = std::filesystem;

// Splits at commas without trimming, and empty parts are kept: a,,b gives three names, and an
// empty text gives one empty name.
std::vector<std::string> SplitNames(const std::string& text) {
    std::vector<std::string> names;
    size_t start = 0;
    for (size_t comma = text.find(',');; comma = text.find(',', start)) {
        names.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return names;
}

} // namespace

void AppUpdateAndDownloader::InitSubApp() {
    engine::StartRoutine(*this, ExtractSubApps());
}

// Works through the built-in sub-apps one after another. An app's list is read first, its packages
// are extracted in a fixed order, and the list is written last. A skipped app reports no progress.
engine::Routine AppUpdateAndDownloader::ExtractSubApps() {
    const std::vector<std::string> names = SplitNames(UpdateServices::LocalSubApps());
    co_await engine::WaitForEndOfFrame();
    const std::string data = DataFolder();
    const int resVersion = UpdateServices::ResVersion();
    const size_t n = names.size();
    for (size_t i = 0; i < n; ++i) {
        const std::string& app = names[i];
        if (fileops::Exists(data + app + ".txt") &&
            resVersion == engine::PlayerPrefs::GetInt(kMiniVersion, 0))
            continue;
        std::optional<std::string> list;
        const std::string builtInList = engine::AppFolders::StreamingAssetsPath() + "/" + app + ".txt";
        engine::Routine read = m_server.FetchText(builtInList, &list);
        co_await std::move(read);
        if (!list)
            continue;
        const char* packages[] = {"lua.zip", ".zip", "raw.zip"};
        for (int j = 0; j < 3; ++j) {
            const std::string package = app + packages[j];
            engine::Routine extract = ExtractBuiltIn({package}, true);
            co_await std::move(extract);
            // Each app owns 1/n of the range and each package a third of that. With two apps, the
            // first package of the second gives 1/2 + 1/3/2, about 0.67; the last package of the
            // last app gives 1.
            if (OnProgress)
                OnProgress(static_cast<float>(i) / static_cast<float>(n) +
                           static_cast<float>(j + 1) / 3.0f / static_cast<float>(n));
        }
        engine::PlayerPrefs::SetInt(kMiniVersion, resVersion);
        engine::PlayerPrefs::Save();
        engine::AtomicFile::WriteText(data + app + ".txt", *list);
    }
    co_await engine::WaitForSeconds(0.1f);
    if (OnComplete)
        OnComplete("AllSubApp");
}

void AppUpdateAndDownloader::UpdateGame(const std::string& app, int version) {
    if (version <= 0)
        version = UpdateServices::WrapVersion();
    // Cancelling comes first, as it stops the routines and invalidates the callbacks of an update
    // still running; after the start below it would stop the new routine too.
    CancelDownload();
    m_server._currentVersion = version;
    m_server._currentSonApp = app;
    engine::StartRoutine(*this, UpdateRoutine(app));
}

// Compares the server's list with the installed files and builds two sets: jobs, what still has to
// be fetched, and pending, what has to be moved into place afterwards. A fetched body goes to a
// side file, the installed name plus an underscore, so the installed files stay as they are until
// FinishFileUpdate has checked the new ones.
engine::Routine AppUpdateAndDownloader::UpdateRoutine(std::string app) {
    // With updates switched off the app counts as complete, whereas DownloadNextAppZip fails in
    // this case.
    if (!UpdateServices::UpdateMode()) {
        co_await engine::NextFrame();
        if (OnComplete)
            OnComplete(app);
        co_return;
    }
    co_await CheckURL();
    const std::string data = DataFolder();
    std::map<std::string, std::string> old;
    if (fileops::Exists(data + app + ".txt"))
        if (auto text = engine::AtomicFile::ReadText(data + app + ".txt"))
            old = FileList::ReadOld(*text);
    const std::string root = GetResRootPath(m_server._currentVersion);
    const std::string url = m_server.FileListUrl(app, m_server._currentVersion);
    engine::Log::Info("Download..." + url);
    std::optional<std::string> body;
    engine::Routine fetchList = m_server.FetchText(url, &body);
    co_await std::move(fetchList);
    const std::optional<std::string> refused = body ? FileList::Check(*body) : std::nullopt;
    // OnComplete follows OnFail here and in FailUpdate, so OnComplete alone does not tell a caller
    // that the update succeeded.
    if (!body || refused) {
        engine::Log::Error("AppUpdateAndDownload>> 更新失败:" + url + (refused ? " (" + *refused + ")" : ""));
        Fail(app);
        if (OnComplete)
            OnComplete(app);
        co_return;
    }
    UpdateServices::SetMainAppTxt("success");
    std::vector<std::pair<std::string, std::string>> jobs, pending;
    for (const FileList::Line& line : FileList::Entries(*body)) {
        const std::string local = data + FileList::Trim(line.name);
        const std::string side = local + "_";
        // For a file that is on disk and was in the old list: a side file with the new hash needs
        // only moving, a side file with another hash is deleted and fetched again, and without a
        // side file a matching installed file needs nothing. Files new to the list, or missing on
        // disk, are queued whatever their hash.
        if (fileops::Exists(local) && old.count(line.name)) {
            if (fileops::Exists(side)) {
                if (fileops::Md5(side) == line.md5) {
                    pending.emplace_back(local, line.md5);
                    continue;
                }
                std::error_code ec;
                fs::remove(side, ec);
            } else if (fileops::Md5(local) == line.md5) {
                continue;
            }
        }
        // The queue keeps a file that already exists, so a side file left by an earlier run that is
        // not this file goes first; the fetched body then takes its place.
        if (fileops::Exists(side) && fileops::Md5(side) != line.md5)
            fileops::Remove(side);
        jobs.emplace_back(
            m_server._currUrls.url +
                EncodeURL(root + line.name + ServerLayout::Query(m_server._currUrls.suffix, line.md5)),
            side);
        pending.emplace_back(local, line.md5);
    }
    // The count covers only files still to fetch: 30 jobs stay a file update, 31 become a full
    // installation. The main app is exempt.
    if (app != MAINAPP && jobs.size() > kMaxUpdateFiles) {
        DownloadSonApp(app, m_server._currentVersion); // cancels this routine
        // Needed when DownloadSonApp attaches to the background download instead: that path
        // returns without cancelling, and this await keeps the file update from starting as well.
        co_await engine::StopResult{};
    }
    // OnNoUpdate is called instead of OnComplete, and the stored list is left as it is.
    if (jobs.empty() && pending.empty()) {
        if (OnNoUpdate)
            OnNoUpdate();
        co_return;
    }
    // With nothing to fetch, side files that an interrupted run completed are the whole update: they
    // are moved in now, or the installed files would stay old behind an answer of no update.
    StartFileUpdate(app, *body, std::move(jobs), std::move(pending));
}

void AppUpdateAndDownloader::StartFileUpdate(const std::string& app, const std::string& newList,
                                             std::vector<std::pair<std::string, std::string>> jobs,
                                             std::vector<std::pair<std::string, std::string>> pending) {
    UpdateServices::SendEvent("update_start", {{"sub_app_id", app}});
    if (jobs.empty()) {
        FinishFileUpdate(app, newList, pending);
        return;
    }
    std::reverse(jobs.begin(), jobs.end());
    DownloadSingleFiles::AssetGroup group;
    for (auto& [url, local] : jobs)
        group.push_back(std::make_shared<DownloadSingleFiles::Asset>(url, local));
    // The callbacks can run after this call has returned, so they hold copies of the list and the
    // pending files, and the generation shows them whether they are still wanted: with 5 captured,
    // a cancel raises the member to 6 and the reports are dropped.
    const uint64_t generation = m_updateGeneration;
    DownloadSingleFiles::Instance()->LoadGroup(
        group,
        [this, generation, app, newList, pending](const DownloadSingleFiles::AssetGroup&) {
            if (generation == m_updateGeneration)
                FinishFileUpdate(app, newList, pending);
        },
        [this, generation, app](const DownloadSingleFiles::AssetGroup&) {
            if (generation == m_updateGeneration)
                FailUpdate(app);
        },
        [this, generation](const DownloadSingleFiles::AssetGroup&, float fraction) {
            if (generation == m_updateGeneration && OnProgress)
                OnProgress(fraction);
        });
}

// Checks the side files in a first pass and moves them in a second, so a damaged one leaves the
// installed files untouched. The intact side files stay on disk, and the next UpdateRoutine can
// use them without fetching.
void AppUpdateAndDownloader::FinishFileUpdate(
    const std::string& app, const std::string& newList,
    const std::vector<std::pair<std::string, std::string>>& pending) {
    bool intact = true;
    for (const auto& [local, md5] : pending) {
        const std::string side = local + "_";
        if (fileops::Exists(side) && fileops::Md5(side) != md5) {
            engine::Log::Error("AppUpdateAndDownload>> MD5 mismatch, file dropped: " + side);
            std::error_code ec;
            fs::remove(side, ec);
            intact = false;
        }
    }
    if (!intact) {
        FailUpdate(app);
        return;
    }
    // Retires the queue's callbacks before OnComplete, which may start another update.
    ++m_updateGeneration;
    UpdateServices::SendEvent("update_completed", {{"sub_app_id", app}});
    for (const auto& [local, md5] : pending) {
        const std::string side = local + "_";
        if (!fileops::Exists(side))
            continue;
        std::error_code ec;
        fs::rename(side, local, ec); // replaces the installed file in one step
        if (ec)
            engine::Log::Error("AppUpdateAndDownload>> cannot move " + side + ": " + ec.message());
    }
    std::string error;
    // The list follows the moves. If the run ends between them, the old list is still there and
    // the next update compares the files again.
    if (!engine::AtomicFile::WriteText(DataFolder() + app + ".txt", newList, &error))
        engine::Log::Error("AppUpdateAndDownload>> cannot write the file list of " + app + ": " + error);
    engine::Log::Info("OnComplete " + app);
    if (OnComplete)
        OnComplete(app);
}

void AppUpdateAndDownloader::FailUpdate(const std::string& app) {
    // Raised before DisposeAll, so a callback that the queue still makes cannot settle this update
    // a second time.
    ++m_updateGeneration;
    if (DownloadSingleFiles* queue = DownloadSingleFiles::InstanceOrNull())
        queue->DisposeAll();
    UpdateServices::SendEvent("update_fail", {{"sub_app_id", app}});
    Fail(app);
    if (OnComplete)
        OnComplete(app);
}

} // namespace shell
