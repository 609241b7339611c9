// The background sub-app downloader on "[AppBackgroundDownload]": installs a queue of sub-apps one
// after the other (packages by bit mask, extracted where the caller says), with its own server client;
// its events carry "pre_cache" = "yes" and a foreground install of the sub-app in hand attaches to it.
// Owns the queue (memory only) and its requests; main thread, extraction on the worker pool.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Singleton.h"
#include "engine/io/StringMap.h"
#include "engine/routine/Routine.h"
#include "engine/routine/RoutineScheduler.h"
#include "update/ResourceServer.h"
#include "update/SubAppConfig.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace shell {

class AppBackgroundDownload final : public engine::Behaviour,
                                    public engine::Singleton<AppBackgroundDownload> {
    SHELL_OBJECT(AppBackgroundDownload, engine::Behaviour)
public:
    static constexpr const char* MAINAPP = ServerLayout::MAINAPP;
    enum PackageBits { kLua = 1, kBundles = 2, kRaw = 4 };

    using OnText = std::function<void(const std::string&)>;
    std::function<void(float)> OnBGDProgress;
    OnText OnBGDComplete;
    OnText OnBGDFail;

    void SetConfigUrl(const std::vector<ConfigUrls>& argconfig) { m_server.SetConfigUrl(argconfig); }
    void BGDDownloadSonApp(const std::vector<SubAppConfig>& subAppList, int downloadFileType,
                           const std::string& fileExPathAB, const std::string& fileExPathRaw);
    void BGDCancelDownload();
    std::string getNowDownloadingApp() const;
    const std::vector<SubAppConfig>* getDownloadSubappList() const {
        return _BGDsubAppList ? &*_BGDsubAppList : nullptr;
    }
    bool BGDCheckSubAppInstalled(const std::string&, int, const std::string&, const std::string&) const {
        return false;
    }

    // A foreground request for the sub-app in hand: these run beside the callback slots, for that
    // sub-app only, until it ends.
    void Attach(const std::string& app, std::function<void(float)> progress, std::function<void()> complete,
                std::function<void()> fail);

    std::string GetResRootPath(int version) const { return m_server.GetResRootPath(version); }
    std::string EncodeURL(const std::string& url) const { return m_server.EncodeURL(url); }
    void ToastServer() const { m_server.ToastServer(); }
    // The package operations of the update singleton, on this downloader's own base and requests.
    engine::Routine CheckZipFileMeta(std::string zipUrl) {
        return m_server.CheckZipFileMeta(std::move(zipUrl));
    }
    engine::Routine _DownLoad(std::string fileUrl, std::string localUrl,
                              std::function<void(float)> loadProgress, std::function<void()> loadComplete,
                              std::function<void()> loadFail, bool isZip, bool autoMoveFile) {
        return m_server._DownLoad({std::move(fileUrl), std::move(localUrl), std::move(loadProgress),
                                   std::move(loadComplete), std::move(loadFail), isZip, autoMoveFile});
    }
    engine::Routine UnZip(std::string localfile, std::string dataPath) {
        return ResourceServer::UnZip(std::move(localfile), std::move(dataPath));
    }
    const ConfigUrls& CurrentBase() const { return m_server._currUrls; }
    int NowDownloadIndex() const { return _BGDNowDownloadIndex; }

    engine::Routine BGDCheckURL(std::string app, int argversion);
    engine::Routine BGDDownloadZip(std::string fileUrl, std::string localUrl, int step, int total);
    engine::Routine BGDDownloadNextAppZip();
    void CheckStartNewDownload();

    void Awake() override;
    unsigned UpdateMask() const override { return 0; }

private:
    struct Attached {
        std::string app;
        std::function<void(float)> progress;
        std::function<void()> complete, fail;
    };
    void ReportProgress(float p);
    void ReportComplete(const std::string& app);
    void ReportFail(const std::string& app);
    // "download_fail", cancel, OnBGDFail: the queue is dropped.
    void FailQueue(const std::string& name, const engine::StringMap& event);
    engine::Routine FetchPackage(std::string name, std::string package, std::string folder, int step,
                                 int steps, bool* ok);

    ResourceServer m_server{"AppBackgroundDownload>>"};
    engine::RoutineHandle m_routine;
    std::optional<std::vector<SubAppConfig>> _BGDsubAppList;
    int _BGDNowDownloadIndex = -1;
    int _BGDdownloadFileType = 0;
    std::string _BGDfileExPathAB, _BGDfileExPathRaw;
    Attached m_attached;
    uint64_t m_queueGeneration = 0; // counts cancels, so a replaced queue's routine knows it is over
};

} // namespace shell
