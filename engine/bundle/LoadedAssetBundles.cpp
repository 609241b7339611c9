// The per-world bundle registry: a short list in load order (a handful of bundles are loaded at a
// time), with dead entries dropped as they are met.
#include "engine/bundle/LoadedAssetBundles.h"

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BundleIndex.h"
#include "engine/io/Text.h"

#include <algorithm>

namespace engine {

bool LoadedAssetBundles::Add(AssetBundle& bundle) {
    if (Find(bundle.Name()))
        return false;
    m_bundles.emplace_back(&bundle);
    return true;
}

void LoadedAssetBundles::Remove(const AssetBundle& bundle) {
    std::erase_if(m_bundles, [&](const Handle<AssetBundle>& h) { return !h || h.Get() == &bundle; });
}

AssetBundle* LoadedAssetBundles::Find(std::string_view name) const {
    std::string key = text::Lower(name);
    for (const Handle<AssetBundle>& h : m_bundles)
        if (AssetBundle* loaded = h.Get(); loaded && text::Lower(loaded->Name()) == key)
            return loaded;
    return nullptr;
}

std::vector<AssetBundle*> LoadedAssetBundles::All() const {
    std::vector<AssetBundle*> all;
    for (const Handle<AssetBundle>& h : m_bundles)
        if (AssetBundle* loaded = h.Get())
            all.push_back(loaded);
    return all;
}

} // namespace engine
