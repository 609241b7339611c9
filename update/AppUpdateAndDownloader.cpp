// The update singleton's creation, version check, package operations, first-run extraction of the
// main app, and the small app operations (installed test, delete, cancel, single file, background).
#include "update/AppUpdateAndDownloader.h"

#include "engine/core/World.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Folders.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/log/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "update/AppBackgroundDownload.h"
#include "update/DownloadSingleFiles.h"
#include "update/FileOps.h"
#include "update/UpdateServices.h"
#include "update/ZipUtility.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace shell {
namespace {

namespace fs = std::filesystem;

std::string StreamingAssets() {
    return engine::AppFolders::StreamingAssetsPath() + "/";
}

} // namespace

SHELL_DEFINE_TYPE(AppUpdateAndDownloader) {}

// An instance that loses the claim sets up nothing. The winner hands the same built-in bases to
// its own client and to the background downloader, so both start from the same servers.
void AppUpdateAndDownloader::Awake() {
    if (!ClaimSingleton())
        return;
    m_server._currentVersion = 1;
    const std::vector<ConfigUrls> bases = ServerLayout::BuiltInUrls(UpdateServices::IsInMainlandChina());
    m_server.SetConfigUrl(bases);
    AppBackgroundDownload::Instance()->SetConfigUrl(bases);
}

// Asks the servers for a probe file of the current app and returns only when one is found. For an
// app named demo the probe is demo.zip.txt under the resource root of the version.
// DownloadNextAppZip and UpdateRoutine await it before their own requests and rely on not being
// resumed after a failure.
engine::Routine AppUpdateAndDownloader::CheckURL() {
    const std::string app = m_server._currentSonApp;
    const int version = app == MAINAPP ? UpdateServices::WrapVersion() : m_server._currentVersion;
    const std::string root = GetResRootPath(version);
    // Pessimistic default: UpdateRoutine replaces it with success once the file list has been
    // accepted, so a stop at any point before that leaves failed in place.
    UpdateServices::SetMainAppTxt("failed");
    m_server.RefreshRemoteSets();
    bool found = false;
    const std::string probe = app + ".zip.txt";
    engine::Routine check = m_server.Probe(root, probe, &found);
    co_await std::move(check);
    if (found)
        co_return;
    CancelDownload(); // stops this routine too: nothing after the callback runs
    if (OnFail)
        OnFail(app);
    co_await engine::StopResult{};
}

engine::Routine AppUpdateAndDownloader::_DownLoad(std::string fileUrl, std::string localUrl,
                                                  std::function<void(float)> loadProgress,
                                                  std::function<void()> loadComplete,
                                                  std::function<void()> loadFail, bool isZip,
                                                  bool autoMoveFile) {
    return m_server._DownLoad({std::move(fileUrl), std::move(localUrl), std::move(loadProgress),
                               std::move(loadComplete), std::move(loadFail), isZip, autoMoveFile});
}

engine::Routine AppUpdateAndDownloader::DownloadZip(std::string fileUrl, std::string localUrl, int step,
                                                    int total, bool must) {
    return FetchPackage(std::move(fileUrl), std::move(localUrl), step, total, must, [this](float p) {
        if (OnProgress)
            OnProgress(p);
    });
}

// Downloads one package and maps its own 0 to 1 progress to a band of the whole. With total 3 the
// steps cover 0 to 0.1, 0.1 to 0.5 and 0.5 to 0.9; with another total, step 1 covers 0 to 0.4, and
// steps 2 and 3 both cover 0.5 to 0.9. Halfway through step 2 of 2 this gives 0.5 + 0.4 * 0.5 =
// 0.7. The rest up to 1.0 is left for the caller to report when the installation is done.
engine::Routine AppUpdateAndDownloader::FetchPackage(std::string fileUrl, std::string localUrl, int step,
                                                     int total, bool must,
                                                     std::function<void(float)> report) {
    // A step outside 1 to 3 leaves both at zero, so it reports 0 throughout.
    float base = 0, weight = 0;
    if (total == 3 && step >= 1 && step <= 3) {
        base = step == 1 ? 0.0f : step == 2 ? 0.1f : 0.5f;
        weight = step == 1 ? 0.1f : 0.4f;
    } else if (total != 3 && step >= 1 && step <= 3) {
        base = step == 1 ? 0.0f : 0.5f;
        weight = 0.4f;
    }
    // Copied now, because the current app may have changed by the time a failure is reported.
    const std::string app = m_server._currentSonApp;
    std::function<void(float)> progress = [report, base, weight](float p) { report(base + weight * p); };
    std::function<void()> fail = [this, must, app] {
        if (must && OnFail)
            OnFail(app);
    };
    // Arguments are named first: temporaries inside a co_await expression are not safe with GCC 12.
    engine::Routine download = _DownLoad(fileUrl, localUrl, progress, nullptr, fail, true, false);
    co_await std::move(download);
    report(base + weight);
    co_await engine::WaitForEndOfFrame();
}

engine::Routine AppUpdateAndDownloader::CopyFile(std::string srcFile, std::string desFile) {
    engine::Log::Info("CopyFile: " + srcFile);
    if (fs::path(desFile).has_parent_path())
        engine::AtomicFile::CreateDirectories(fs::path(desFile).parent_path());
    // On Android the source lies inside the app package, where plain file system calls cannot
    // reach it, so it is read through the request client.
    if (UpdateServices::IsAndroid()) {
        std::optional<std::string> body;
        engine::Routine read = m_server.FetchText(srcFile, &body);
        co_await std::move(read);
        // An empty or failed read writes nothing, and the absent file then makes ExtractBuiltIn
        // leave the package out.
        if (body && !body->empty())
            engine::AtomicFile::WriteText(desFile, *body);
        co_await engine::NextFrame();
    } else {
        // One code serves the test and the copy: an error of either is logged, and neither throws
        // into the routine.
        std::error_code ec;
        if (fs::is_regular_file(srcFile, ec))
            fs::copy_file(srcFile, desFile, fs::copy_options::overwrite_existing, ec);
        if (ec)
            engine::Log::Error("CopyFile: " + srcFile + " failed: " + ec.message());
    }
    co_await engine::WaitForEndOfFrame();
}

void AppUpdateAndDownloader::InitGame() {
    engine::StartRoutine(*this, OnExtractResource());
}

engine::Routine AppUpdateAndDownloader::ExtractBuiltIn(std::vector<std::string> packages, bool announce) {
    const std::string data = DataFolder();
    // On Android a package lies inside the app package and is copied out first; elsewhere it is a
    // plain file, extracted where it is (the copy would only be deleted again).
    const bool copyOut = UpdateServices::IsAndroid();
    std::vector<std::string> archives;
    for (const std::string& package : packages) {
        if (announce)
            engine::Log::Info("start copy sub app");
        // A copy left from an interrupted run would pass the Exists test below even if the new
        // copy failed, so it goes first.
        fileops::Remove(data + package);
        const std::string source = StreamingAssets() + package;
        const std::string archive = copyOut ? data + package : source;
        if (copyOut) {
            if (announce)
                engine::Log::Info("start copy sub app" + source);
            engine::Routine copy = CopyFile(source, archive);
            co_await std::move(copy);
            co_await engine::WaitForEndOfFrame();
        }
        if (fileops::Exists(archive))
            archives.push_back(archive);
    }
    if (archives.empty())
        co_return;
    // On the worker pool, so frames go on while it runs (the waits that let a frame through after
    // each main-thread step are not needed); the result is not checked (a failure logs its line).
    engine::Routine extract = ResourceServer::Extract(archives, engine::AppFolders::PersistentDataPath());
    co_await std::move(extract);
    // Only copies are deleted. Off Android the archives are the built-in originals, which must
    // stay.
    if (copyOut) {
        for (const std::string& archive : archives)
            fileops::Remove(archive);
        co_await engine::WaitForEndOfFrame();
    }
}

// Extraction is skipped when the list is present and the resource version matches either
// preference, the one written here or the one written by ExtractSubApps; OnComplete is still
// called. Otherwise the built-in list is read first and held in memory until the packages are out.
engine::Routine AppUpdateAndDownloader::OnExtractResource() {
    const std::string data = DataFolder();
    const int resVersion = UpdateServices::ResVersion();
    if (fileops::Exists(data + "mainapp.txt") &&
        (resVersion == engine::PlayerPrefs::GetInt(kMiniVersion, 0) ||
         resVersion == engine::PlayerPrefs::GetInt(kMainAppVersion, 0))) {
        if (OnComplete)
            OnComplete(MAINAPP);
        co_return;
    }
    std::optional<std::string> list;
    const std::string builtInList = StreamingAssets() + "mainapp.txt";
    engine::Routine read = m_server.FetchText(builtInList, &list);
    co_await std::move(read);
    if (!list) {
        engine::Log::Error("AppUpdateAndDownload>> the app package has no mainapp.txt: nothing extracted");
        co_return;
    }
    // In the package order; off Android all three at once (their files written in parallel, a later
    // package's file winning as in that order), on Android one copy at a time so the copies never
    // take the space of all three.
    const std::vector<std::string> packages = {"lua.zip", "mainapp.zip", "mainappraw.zip"};
    if (UpdateServices::IsAndroid()) {
        for (const std::string& package : packages) {
            engine::Routine extract = ExtractBuiltIn({package}, false);
            co_await std::move(extract);
        }
    } else {
        engine::Routine extract = ExtractBuiltIn(packages, false);
        co_await std::move(extract);
    }
    // The list and the version are saved after the extraction, because the test at the top relies
    // on them: a first run that is interrupted before this point finds no list next time and
    // extracts again.
    engine::AtomicFile::WriteText(data + "mainapp.txt", *list);
    engine::PlayerPrefs::SetInt(kMainAppVersion, resVersion);
    engine::PlayerPrefs::Save();
    co_await engine::WaitForSeconds(0.1f);
    if (OnComplete)
        OnComplete(MAINAPP);
}

// Needs both the list, which an installation writes after its packages, and the app's folder.
// Errors count as not installed instead of throwing.
bool AppUpdateAndDownloader::IsAppIsInstalled(const std::string& app) const {
    std::error_code ec;
    return fs::is_regular_file(DataFolder() + app + ".txt", ec) && fs::is_directory(DataFolder() + app, ec);
}

void AppUpdateAndDownloader::DeleteApp(const std::string& name) {
    std::string app = name;
    std::transform(app.begin(), app.end(), app.begin(), [](unsigned char c) { return std::tolower(c); });
    // The name becomes part of the paths given to remove_all, so it must be a single segment: a/b
    // is refused because of its slash.
    if (!ZipUtility::SafeRelativePath(app) || app.find('/') != std::string::npos) {
        engine::Log::Error("AppUpdateAndDownload>> DeleteApp refused: " + name);
        return;
    }
    const std::string data = DataFolder();
    std::error_code ec;
    // The list goes first: without it IsAppIsInstalled already answers false if the deletion is
    // cut short. Missing files are no error here.
    fs::remove(data + app + ".txt", ec);
    fs::remove_all(data + app, ec);
    fs::remove_all(data + app + "raw", ec);
    for (const char* package : {"lua.zip", ".zip", "raw.zip"})
        fs::remove(data + app + package, ec);
}

// Stops the foreground work: routines, open requests and the single-file queue. A routine that
// calls this is itself stopped. The background downloader is left alone; DownloadSonApp cancels
// that separately.
void AppUpdateAndDownloader::CancelDownload() {
    // Queue callbacks of a file update compare the generation they captured with this one, so
    // those from before the cancel do nothing.
    ++m_updateGeneration;
    engine::StopAllRoutines(*this);
    m_server.DisposeRequests(false);
    if (DownloadSingleFiles* queue = DownloadSingleFiles::InstanceOrNull()) {
        queue->DisposeAll();
        engine::World::Current().DestroyImmediate(&queue->gameObject());
    }
}

void AppUpdateAndDownloader::DownloadAFile(const std::string& app, const std::string& fileUrl,
                                           const std::string& localUrl, std::function<void(float)> onProgress,
                                           std::function<void()> onComplete, std::function<void()> onFail,
                                           bool isZip) {
    // The path is taken whole as a path under the app's resource root: "<folder>/<file>" fetches
    // base + root + "<folder>/<file>". A path of one segment does nothing.
    if (fileUrl.find('/') == std::string::npos)
        return;
    // Unlike UpdateGame, this cancels nothing and only switches the current app; the version stays
    // as it was.
    m_server._currentSonApp = app;
    engine::StartRoutine(*this, _DownLoad(fileUrl, localUrl, std::move(onProgress), std::move(onComplete),
                                          std::move(onFail), isZip, true));
}

// Pairs names with versions by index and hands the list over only if each name's version parses.
// With names a, b and versions 3, 4x nothing is queued, not even a. A name without a version gets
// an empty text, which is refused too; surplus versions are ignored.
void AppUpdateAndDownloader::BGDDownloadSonApp(const std::vector<std::string>& subAppListName,
                                               const std::vector<std::string>& subAppListVersion,
                                               int downloadFileType, const std::string& fileExPathAB,
                                               const std::string& fileExPathRaw) {
    std::vector<SubAppConfig> list;
    for (size_t k = 0; k < subAppListName.size(); ++k) {
        const std::string version = k < subAppListVersion.size() ? subAppListVersion[k] : std::string();
        engine::Log::Warning(version);
        size_t used = 0;
        int number = 0;
        try {
            number = std::stoi(version, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        // stoi stops at the first character that does not belong to the number, so the length must
        // match: 12 uses 2 of 2 characters and passes, 12x uses 2 of 3 and fails. Empty and
        // out-of-range texts throw and arrive here with used at 0.
        if (used == 0 || used != version.size()) {
            engine::Log::Error("AppUpdateAndDownload>> not a version: \"" + version + "\" for " +
                               subAppListName[k] + "; nothing queued");
            return;
        }
        list.emplace_back(subAppListName[k], number);
    }
    AppBackgroundDownload::Instance()->BGDDownloadSonApp(list, downloadFileType, fileExPathAB, fileExPathRaw);
}

void AppUpdateAndDownloader::BGDCancelDownload() {
    AppBackgroundDownload::Instance()->BGDCancelDownload();
}

void AppUpdateAndDownloader::Fail(const std::string& app) const {
    if (OnFail)
        OnFail(app);
}

} // namespace shell
