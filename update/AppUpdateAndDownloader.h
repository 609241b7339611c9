// The update singleton on "[AppUpdateAndDownloader]": version check across server bases, package
// fetch/verify/extract, first-run extraction of the built-in main app and sub-apps, file-by-file
// updates through the single-file queue, sub-app installs, deletes and cancels; reports through its
// callback slots. Owns its server client; main thread (extraction on the worker pool).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Singleton.h"
#include "engine/routine/Routine.h"
#include "update/ResourceServer.h"
#include "update/SubAppConfig.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace shell {

class AppUpdateAndDownloader final : public engine::Behaviour,
                                     public engine::Singleton<AppUpdateAndDownloader> {
    SHELL_OBJECT(AppUpdateAndDownloader, engine::Behaviour)
public:
    using ConfigUrls = shell::ConfigUrls;
    using RemoteConfig = shell::RemoteConfig;
    using SubAppConfig = shell::SubAppConfig;

    static constexpr const char* MAINAPP = ServerLayout::MAINAPP;
    // Player preference: the resource version whose built-in sub-apps were last copied out.
    static constexpr const char* kMiniVersion = "MiniVersion";
    // Player preference: the resource version whose built-in main-app packages were last extracted.
    static constexpr const char* kMainAppVersion = "MainAppExtractedVersion";
    // A sub-app update with more changed files than this becomes a full installation.
    static constexpr size_t kMaxUpdateFiles = 30;

    using OnText = std::function<void(const std::string&)>;
    std::function<void(float)> OnProgress;
    OnText OnComplete;
    OnText OnFail;
    std::function<void()> OnNoUpdate;

    void allowMultiThreadDownload(bool allow) { _allowMultiThreadDownload = allow; }

    // ---- server layout and version check ----
    std::string GetResRootPath(int version) const { return m_server.GetResRootPath(version); }
    std::string EncodeURL(const std::string& url) const { return m_server.EncodeURL(url); }
    engine::Routine CheckURL();
    void ToastServer() const { m_server.ToastServer(); }
    // The base chosen by the last successful check (the first built-in base before any).
    const ConfigUrls& CurrentBase() const { return m_server._currUrls; }
    const RemoteConfig& CurrentRemote() const { return m_server._currRemote; }
    const std::string& CurrentApp() const { return m_server._currentSonApp; }
    int CurrentVersion() const { return m_server._currentVersion; }

    // ---- packages ----
    engine::Routine _DownLoad(std::string fileUrl, std::string localUrl,
                              std::function<void(float)> loadProgress, std::function<void()> loadComplete,
                              std::function<void()> loadFail, bool isZip, bool autoMoveFile);
    engine::Routine CheckZipFileMeta(std::string zipUrl) {
        return m_server.CheckZipFileMeta(std::move(zipUrl));
    }
    engine::Routine DownloadZip(std::string fileUrl, std::string localUrl, int step, int total, bool must);
    engine::Routine UnZip(std::string localfile, std::string dataPath) {
        return ResourceServer::UnZip(std::move(localfile), std::move(dataPath));
    }
    engine::Routine CopyFile(std::string srcFile, std::string desFile);
    void InitGame();

    // ---- sub-apps ----
    void InitSubApp();
    void UpdateGame(const std::string& app, int version = 0);
    void DownloadSonApp(const std::string& sonAppName, int version = 0);
    bool IsAppIsInstalled(const std::string& app) const;
    void DeleteApp(const std::string& app);
    void CancelDownload();
    void DownloadAFile(const std::string& app, const std::string& fileUrl, const std::string& localUrl,
                       std::function<void(float)> onProgress, std::function<void()> onComplete,
                       std::function<void()> onFail, bool isZip);
    void BGDDownloadSonApp(const std::vector<std::string>& subAppListName,
                           const std::vector<std::string>& subAppListVersion, int downloadFileType,
                           const std::string& fileExPathAB, const std::string& fileExPathRaw);
    void BGDCancelDownload();
    // "download_time" of an installation: elapsed seconds within one hour from (minute, second)
    // readings of the local clock at the start and now.
    static int DownloadTime(std::pair<int, int> start, std::pair<int, int> now);

    void Awake() override;
    unsigned UpdateMask() const override { return 0; }

private:
    engine::Routine OnExtractResource();
    engine::Routine ExtractSubApps();
    engine::Routine UpdateRoutine(std::string app);
    engine::Routine DownloadNextAppZip();
    // DownloadZip reporting its progress through report instead of OnProgress.
    engine::Routine FetchPackage(std::string fileUrl, std::string localUrl, int step, int total, bool must,
                                 std::function<void(float)> report);
    // Extracts the package on the worker pool while the optional package next (step 3 of 2) is
    // fetched; sets *ok to the extraction's result.
    engine::Routine ExtractWhileFetching(std::string package, std::string next, bool* ok);
    // Copies built-in packages out (Android), extracts them in order into the data folder on the
    // worker pool and deletes the copies; a sub-app's package is announced in the log ("start copy
    // sub app").
    engine::Routine ExtractBuiltIn(std::vector<std::string> packages, bool announce);
    // Hands the changed files to the single-file queue and settles the outcome.
    void StartFileUpdate(const std::string& app, const std::string& newList,
                         std::vector<std::pair<std::string, std::string>> jobs,
                         std::vector<std::pair<std::string, std::string>> pending);
    void FinishFileUpdate(const std::string& app, const std::string& newList,
                          const std::vector<std::pair<std::string, std::string>>& pending);
    void FailUpdate(const std::string& app);
    void Fail(const std::string& app) const;

    ResourceServer m_server{"AppUpdateAndDownload>>"};
    bool _allowMultiThreadDownload = false;
    uint64_t m_updateGeneration = 0; // ends the callbacks of a superseded update
};

} // namespace shell
