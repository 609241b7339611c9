// The queue's group bookkeeping, its per-frame walk and the items' download routine.
#include "update/DownloadSingleFiles.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "engine/routine/RoutineScheduler.h"
#include "update/FileOps.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace shell {
namespace {

// A group's handlers hold the group, which holds the job: an ended or dropped job lets go of them,
// when they are still that group's (a handler that queued the job again gave it new ones). A caller's
// own handlers (group 0) stay.
void ReleaseHandlers(const DownloadSingleFiles::AssetPtr& asset, uint64_t group) {
    if (asset && group != 0 && asset->group == group) {
        asset->onComplete = nullptr;
        asset->onError = nullptr;
        asset->group = 0;
    }
}

void ReleaseHandlers(const DownloadSingleFiles::AssetPtr& asset) {
    if (asset)
        ReleaseHandlers(asset, asset->group);
}

} // namespace

SHELL_DEFINE_TYPE(DownloadSingleFiles) {
    type.Field("maxLoadingCount", &DownloadSingleFiles::maxLoadingCount);
    type.Field("debug", &DownloadSingleFiles::debug);
}

SHELL_DEFINE_TYPE_NAMED(Item, "DownloadSingleFiles.Item") {}

void DownloadSingleFiles::Awake() {
    if (!ClaimSingleton())
        return;
    gameObject().SetName(kObjectName);
    maxLoadingCount = std::clamp(maxLoadingCount, 1, 10);
}

void DownloadSingleFiles::LoadGroup(const AssetGroup& assetGroup, GroupCallback onLoaded,
                                    GroupCallback onLoadFailed, GroupProgress onProgress) {
    struct GroupState {
        AssetGroup group;
        size_t remaining;
        GroupCallback onLoaded, onLoadFailed;
        GroupProgress onProgress;
    };
    static uint64_t groups = 0;
    const uint64_t number = ++groups;
    auto state = std::make_shared<GroupState>(GroupState{assetGroup, assetGroup.size(), std::move(onLoaded),
                                                         std::move(onLoadFailed), std::move(onProgress)});
    for (const AssetPtr& asset : assetGroup) {
        if (!asset)
            continue;
        asset->onComplete = [state](const AssetPtr&) {
            if (state->remaining > 0)
                --state->remaining;
            if (state->onProgress)
                state->onProgress(state->group, 1.0f - static_cast<float>(state->remaining) /
                                                           static_cast<float>(state->group.size()));
            if (state->remaining == 0 && state->onLoaded)
                state->onLoaded(state->group);
        };
        asset->onError = [state] {
            if (state->remaining > 0)
                --state->remaining;
            if (auto failed = std::move(state->onLoadFailed)) {
                state->onLoadFailed = nullptr;
                failed(state->group);
            }
        };
        asset->group = number;
        LoadAsset(asset);
    }
}

void DownloadSingleFiles::LoadAsset(const AssetPtr& asset) {
    if (asset)
        allAssets.push_back(asset);
}

size_t DownloadSingleFiles::RunningCount() const {
    return static_cast<size_t>(
        std::count_if(currItems.begin(), currItems.end(),
                      [](const engine::Handle<Item>& item) { return item.Get() != nullptr; }));
}

void DownloadSingleFiles::Update() {
    for (auto it = currItems.begin(); it != currItems.end();) {
        Item* item = it->Get();
        if (!item) {
            it = currItems.erase(it);
        } else if (item->isComplete()) {
            engine::World::Current().DestroyImmediate(&item->gameObject());
            it = currItems.erase(it);
        } else {
            ++it;
        }
    }
    if (currItems.size() >= static_cast<size_t>(maxLoadingCount) || allAssets.empty())
        return;
    AssetPtr next = allAssets.front();
    allAssets.erase(allAssets.begin());
    engine::GameObject* go = engine::GameObject::Create("Item");
    go->transform().SetParent(&transform(), false);
    Item* item = go->AddComponent<Item>();
    currItems.emplace_back(item);
    item->StartDownload(next);
}

void DownloadSingleFiles::StopLoadAsset(const AssetPtr& asset) {
    auto running = std::find_if(currItems.begin(), currItems.end(), [&](const engine::Handle<Item>& item) {
        return item.Get() && item.Get()->asset() == asset;
    });
    if (running != currItems.end()) {
        Item* item = running->Get();
        ReleaseHandlers(item->asset());
        item->StopDownload();
        engine::World::Current().DestroyImmediate(&item->gameObject());
        currItems.erase(running);
    }
    if (std::erase(allAssets, asset) > 0)
        ReleaseHandlers(asset);
}

void DownloadSingleFiles::DisposeAll() {
    engine::StopAllRoutines(*this);
    for (const AssetPtr& asset : allAssets)
        ReleaseHandlers(asset);
    allAssets.clear();
    // The items stop at once, not at the end of the frame, so that no job of a dropped group reports
    // after its owner has given it up.
    for (engine::Transform* child : std::vector<engine::Transform*>(transform().Children())) {
        if (Item* item = child->GetComponent<Item>()) {
            ReleaseHandlers(item->asset());
            item->StopDownload();
        }
        engine::Destroy(&child->gameObject());
    }
}

// ---- Item ---------------------------------------------------------------------------------------------

void Item::StartDownload(const DownloadSingleFiles::AssetPtr& job) {
    m_asset = job;
    m_isComplete = false;
    engine::Log::Info("DownloadSingleFiles>> start load:" + job->localFile);
    engine::StartRoutine(*this, Download());
}

void Item::StopDownload() {
    engine::StopAllRoutines(*this);
    if (downloader) {
        downloader->Dispose();
        downloader.reset();
    }
    m_asset.reset();
}

engine::Routine Item::Download() {
    const DownloadSingleFiles::AssetPtr job = m_asset;
    downloader = std::make_unique<CustomDownloader::SimpleDownload>(job->webUrl);
    co_await *downloader;
    bool failed = downloader->isError();
    if (!failed) {
        const std::filesystem::path local(job->localFile);
        std::error_code ec;
        const auto& body = downloader->Data();
        // A 200 answer's body has arrived even when it is empty: an empty file is a file.
        if (!std::filesystem::exists(local, ec)) {
            std::string error;
            // Checked against its list before use, so no flush to disk (one per file would stall the frame).
            if (!fileops::WriteWhole(local, body, &error)) {
                engine::Log::Error("DownloadSingleFiles>> cannot write " + job->localFile + ": " + error);
                failed = true;
            }
        } else if (local.has_parent_path()) {
            engine::AtomicFile::CreateDirectories(local.parent_path());
        }
    }
    downloader->Dispose();
    if (failed) {
        engine::Log::Info("DownloadSingleFiles>> error:" + job->localFile);
        // Called through copies: the handler may drop the queue, which releases the job's handlers,
        // or queue the job again with new ones, which stay.
        const uint64_t group = job->group;
        if (const auto onError = job->onError)
            onError();
        ReleaseHandlers(job, group);
        co_return;
    }
    const engine::Handle<Item> self(this); // the callback may stop and destroy this item
    const uint64_t group = job->group;
    if (const auto onComplete = job->onComplete)
        onComplete(job);
    ReleaseHandlers(job, group);
    engine::Log::Info("DownloadSingleFiles>> success:" + job->localFile);
    if (self.Get())
        m_isComplete = true;
}

} // namespace shell
