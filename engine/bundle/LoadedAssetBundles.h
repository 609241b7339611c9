// The asset bundles loaded in a world, by name (compared ignoring ASCII case): at most one live
// bundle per name. Bundles add themselves when loaded and remove themselves when destroyed; a bundle
// deleted without that (at world teardown) simply reads as gone. Main thread.
#pragma once

#include "engine/core/World.h"

#include <string_view>
#include <vector>

namespace engine {

class AssetBundle;

class LoadedAssetBundles : public WorldService {
public:
    explicit LoadedAssetBundles(World&) {}

    // False when a live bundle of that name is loaded already.
    bool Add(AssetBundle& bundle);
    void Remove(const AssetBundle& bundle);
    AssetBundle* Find(std::string_view name) const;
    // In load order.
    std::vector<AssetBundle*> All() const;

private:
    std::vector<Handle<AssetBundle>> m_bundles;
};

} // namespace engine
