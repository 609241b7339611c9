// Bundle loading on completion. A body that does not even start like a ZIP (an error page, say) is
// refused without asking the bundle loader, which would log its own failure.
#include "engine/bundle/DownloadHandlerAssetBundle.h"

#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"

#include <cstring>

namespace engine {
namespace {

bool LooksLikeZip(const std::vector<uint8_t>& body) {
    return body.size() >= 4 &&
           (std::memcmp(body.data(), "PK\x03\x04", 4) == 0 || std::memcmp(body.data(), "PK\x05\x06", 4) == 0);
}

} // namespace

AssetBundle* DownloadHandlerAssetBundle::GetContent(const WebRequest& request) {
    if (auto* handler = dynamic_cast<DownloadHandlerAssetBundle*>(request.GetDownloadHandler()))
        return handler->Bundle();
    Log::Error("DownloadHandlerAssetBundle.GetContent: the request for '" + request.Url() +
               "' has no asset bundle download handler.");
    return nullptr;
}

void DownloadHandlerAssetBundle::UseBody(std::vector<uint8_t> body) {
    if (!LooksLikeZip(body)) {
        Fail("Failed to load asset bundle '" + m_url + "': the response is not an asset bundle.");
        return;
    }
    m_bundle = AssetBundle::LoadFromMemoryOrLoaded(std::move(body));
    if (!m_bundle)
        Fail("Failed to load asset bundle '" + m_url +
             "': the response holds no loadable bundle (see the log).");
}

} // namespace engine
