// Default hooks of the download handler interface.
#include "engine/net/DownloadHandler.h"

#include <utility>

namespace engine {

void DownloadHandler::ReceiveContentLength(uint64_t) {}

void DownloadHandler::CompleteContent() {}

bool DownloadHandler::Fail(std::string error) {
    m_error = std::move(error);
    if (m_error.empty())
        m_error = "The download handler failed.";
    return false;
}

} // namespace engine
