// The requests' work: each runs the synchronous load when the queue reaches it.
#include "engine/bundle/AssetBundleRequest.h"

#include "engine/bundle/AssetBundle.h"
#include "engine/log/Log.h"

namespace engine {

// Carries out queued bundle work: a request keeps its inputs until Execute runs the matching
// synchronous load and stores the outcome in a handle, and Complete marks it done and notifies
// listeners.
void AssetBundleOperation::Complete() {
    // Set before Invoke so that a listener asking IsDone or Progress already sees the finished
    // state.
    m_done = true;
    m_completed.Invoke();
    m_completed.Clear();
}

AssetBundleRequest::AssetBundleRequest(AssetBundle* bundle, std::string name, const TypeInfo& type)
    : m_bundle(bundle), m_name(std::move(name)), m_type(type) {}

void AssetBundleRequest::Execute() {
    if (AssetBundle* bundle = m_bundle.Get())
        m_asset.Assign(bundle->LoadAsset(m_name, m_type));
    else
        Log::Error("Failed to load asset '" + m_name + "': its asset bundle was unloaded first.");
}

AssetBundleCreateRequest::AssetBundleCreateRequest(std::filesystem::path path) : m_path(std::move(path)) {}

AssetBundleCreateRequest::AssetBundleCreateRequest(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}

AssetBundle* AssetBundleCreateRequest::Bundle() const {
    return m_bundle.Get();
}

void AssetBundleCreateRequest::Execute() {
    // The bytes are moved into the load, so a request made from memory can be executed only once.
    m_bundle = m_path ? AssetBundle::LoadFromFile(*m_path) : AssetBundle::LoadFromMemory(std::move(m_bytes));
}

} // namespace engine
