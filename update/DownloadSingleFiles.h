// The single-file download queue on "[DownloadManager]": groups of (URL, local file) jobs, at most
// maxLoadingCount whole-body downloads at once (one start per frame) as child objects "Item", bodies
// written unless the file exists, per-group progress, completion and at most one failure. Owns the
// waiting jobs and its Item children; uses CustomDownloader; main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Singleton.h"
#include "engine/routine/Routine.h"
#include "update/CustomDownloader.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shell {

class Item;

class DownloadSingleFiles final : public engine::Behaviour, public engine::Singleton<DownloadSingleFiles> {
    SHELL_OBJECT(DownloadSingleFiles, engine::Behaviour)
public:
    static constexpr const char* kObjectName = "[DownloadManager]";

    // One job. Jobs are shared: the caller keeps them to stop them (StopLoadAsset compares identity).
    struct Asset {
        Asset() = default;
        Asset(std::string url, std::string file) : webUrl(std::move(url)), localFile(std::move(file)) {}
        std::string webUrl;
        std::string localFile;
        std::function<void(const std::shared_ptr<Asset>&)> onComplete;
        std::function<void()> onError;
        // The LoadGroup call (numbered from 1) whose handlers onComplete and onError are, 0 for a
        // caller's own. A group's handlers hold the group, which holds the job, so they are let go
        // once the job ends or is dropped; a caller's own stay, so that a job stopped or ended can be
        // queued again and still report.
        uint64_t group = 0;

        const std::string& WebUrl() const { return webUrl; }
        const std::string& LocalFile() const { return localFile; }
    };
    using AssetPtr = std::shared_ptr<Asset>;
    using AssetGroup = std::vector<AssetPtr>;
    using GroupCallback = std::function<void(const AssetGroup&)>;
    using GroupProgress = std::function<void(const AssetGroup&, float)>;

    int maxLoadingCount = 10;
    bool debug = true;

    // Queues the group's jobs in order; the callbacks are optional. A failed job counts down like a
    // finished one, so onLoaded still fires after a failure when the queue keeps running.
    void LoadGroup(const AssetGroup& assetGroup, GroupCallback onLoaded = nullptr,
                   GroupCallback onLoadFailed = nullptr, GroupProgress onProgress = nullptr);
    void LoadAsset(const AssetPtr& asset);
    void StopLoadAsset(const AssetPtr& asset);
    // Drops everything: waiting jobs and running items (whose downloads stop at once).
    void DisposeAll();

    // Jobs waiting, and items running (or failed and holding their slot).
    size_t WaitingCount() const { return allAssets.size(); }
    size_t RunningCount() const;

    void Awake() override;
    void Update() override;
    unsigned UpdateMask() const override { return NeedsUpdate; }

private:
    std::vector<AssetPtr> allAssets;
    std::vector<engine::Handle<Item>> currItems;
};

// One running download of the queue, on a child object named "Item".
class Item final : public engine::Behaviour {
    SHELL_OBJECT(Item, engine::Behaviour)
public:
    const DownloadSingleFiles::AssetPtr& asset() const { return m_asset; }
    bool isComplete() const { return m_isComplete; }

    void StartDownload(const DownloadSingleFiles::AssetPtr& asset);
    // Stops the download and forgets the job; also when the object is destroyed.
    void StopDownload();

    void OnDestroy() override { StopDownload(); }
    unsigned UpdateMask() const override { return 0; }

private:
    engine::Routine Download();

    DownloadSingleFiles::AssetPtr m_asset;
    bool m_isComplete = false;
    std::unique_ptr<CustomDownloader::SimpleDownload> downloader;
};

} // namespace shell
