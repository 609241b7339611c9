// libcurl multi handle: non-blocking perform and completion dispatch.
#include "engine/net/CurlMulti.h"

#include "engine/log/Log.h"
#include "engine/net/CurlTransfer.h"

#include <mutex>

namespace engine {

CurlMulti::CurlMulti() {
    static std::once_flag initialised;
    std::call_once(initialised, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            Log::Error("WebRequestSystem: failed to initialise libcurl.");
    });
    m_multi = curl_multi_init();
    if (!m_multi)
        Log::Error("WebRequestSystem: failed to create the libcurl multi handle.");
}

CurlMulti::~CurlMulti() {
    if (m_multi)
        curl_multi_cleanup(m_multi);
}

bool CurlMulti::Add(CURL* easy, std::string& error) {
    if (!m_multi) {
        error = "The web request system has no libcurl multi handle.";
        return false;
    }
    const CURLMcode code = curl_multi_add_handle(m_multi, easy);
    if (code != CURLM_OK) {
        error = std::string("Failed to start the transfer: ") + curl_multi_strerror(code) + ".";
        return false;
    }
    return true;
}

void CurlMulti::Remove(CURL* easy) {
    if (m_multi)
        curl_multi_remove_handle(m_multi, easy);
}

void CurlMulti::Perform() {
    if (!m_multi)
        return;
    int running = 0;
    const CURLMcode code = curl_multi_perform(m_multi, &running);
    if (code != CURLM_OK && !m_reportedFailure) {
        m_reportedFailure = true;
        Log::Error(std::string("WebRequestSystem: curl_multi_perform failed: ") + curl_multi_strerror(code));
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        const CURLcode result = message->data.result;
        char* owner = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &owner);
        // Completing removes the easy handle, which invalidates `message`; nothing reads it afterwards.
        if (owner)
            reinterpret_cast<CurlTransfer*>(owner)->Complete(result);
    }
}

} // namespace engine
