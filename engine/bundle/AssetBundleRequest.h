// Asynchronous bundle work as callers see it: an operation that is not done when it is made and is
// completed on a later frame by the world's BundleLoadQueue, firing Completed once. Shared between
// the caller and the queue; main thread.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class AssetBundle;
class BundleLoadQueue;

class AssetBundleOperation {
public:
    virtual ~AssetBundleOperation() = default;
    bool IsDone() const { return m_done; }
    float Progress() const { return m_done ? 1.0f : 0.0f; }
    // Fired once when the operation completes (a listener added after that is never called).
    Event<>& Completed() { return m_completed; }

private:
    friend class BundleLoadQueue;
    virtual void Execute() = 0;
    void Complete();

    bool m_done = false;
    Event<> m_completed;
};

// AssetBundle::LoadAssetAsync: Asset() is the loaded asset, or null when none matched, the import
// failed (logged) or the bundle was unloaded first.
class AssetBundleRequest : public AssetBundleOperation {
public:
    AssetBundleRequest(AssetBundle* bundle, std::string name, const TypeInfo& type);
    Object* Asset() const { return m_asset.GetObject(); }

private:
    void Execute() override;

    Handle<AssetBundle> m_bundle;
    std::string m_name;
    const TypeInfo& m_type;
    HandleBase m_asset;
};

// AssetBundle::LoadFromFileAsync / LoadFromMemoryAsync: Bundle() is the loaded bundle or null (the
// failure is logged as for the synchronous loads).
class AssetBundleCreateRequest : public AssetBundleOperation {
public:
    explicit AssetBundleCreateRequest(std::filesystem::path path);
    explicit AssetBundleCreateRequest(std::vector<uint8_t> bytes);
    AssetBundle* Bundle() const;

private:
    void Execute() override;

    std::optional<std::filesystem::path> m_path;
    std::vector<uint8_t> m_bytes;
    Handle<AssetBundle> m_bundle;
};

} // namespace engine
