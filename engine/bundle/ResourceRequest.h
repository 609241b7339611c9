// Resources::LoadAsync as callers see it: an asynchronous load of one built-in resource, completed
// on a later frame by the world's BundleLoadQueue (in request order with the bundle work). Shared
// between the caller and the queue; main thread.
#pragma once

#include "engine/bundle/AssetBundleRequest.h"

#include <string>

namespace engine {

class ResourceRequest : public AssetBundleOperation {
public:
    ResourceRequest(std::string path, const TypeInfo& type);
    // The loaded resource once done; null when none matched or building it failed (logged).
    Object* Asset() const { return m_asset.GetObject(); }

private:
    void Execute() override;

    std::string m_path;
    const TypeInfo& m_type;
    HandleBase m_asset;
};

} // namespace engine
