// The request's work: the synchronous load, run when the queue reaches it.
#include "engine/bundle/ResourceRequest.h"

#include "engine/bundle/Resources.h"

namespace engine {

ResourceRequest::ResourceRequest(std::string path, const TypeInfo& type)
    : m_path(std::move(path)), m_type(type) {}

void ResourceRequest::Execute() {
    m_asset.Assign(Resources::Load(m_path, m_type));
}

} // namespace engine
