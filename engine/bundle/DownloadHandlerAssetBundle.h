// A download handler that loads an asset bundle from the response body when the transfer
// completes, into the current world (as AssetBundle::LoadFromMemory does). A body that is not a
// loadable bundle fails the request; when the body is a ZIP, the loader's reason is logged too. A
// bundle whose name got loaded meanwhile (by another load) is no failure: the request succeeds and
// its content is that loaded bundle. Main thread only.
#pragma once

#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BodyDownloadHandler.h"

#include <string>

namespace engine {

class WebRequest;

class DownloadHandlerAssetBundle final : public BodyDownloadHandler {
public:
    // url names the bundle in failure texts.
    // Bundles may be larger than other downloads: kMaxBundleBytes by default.
    static constexpr uint64_t kMaxBundleBytes = 512ull << 20;
    explicit DownloadHandlerAssetBundle(std::string url) : m_url(std::move(url)) {
        SetMaxBytes(kMaxBundleBytes);
    }

    // The loaded bundle; null before completion, after a failure, or once it was unloaded.
    AssetBundle* Bundle() const { return m_bundle.Get(); }
    // The bundle of a request whose handler is a DownloadHandlerAssetBundle (null, logged, otherwise).
    static AssetBundle* GetContent(const WebRequest& request);

protected:
    void UseBody(std::vector<uint8_t> body) override;

private:
    std::string m_url;
    Handle<AssetBundle> m_bundle;
};

} // namespace engine
