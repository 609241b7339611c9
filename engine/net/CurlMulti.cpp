// libcurl multi handle: non-blocking perform and completion dispatch.
#include "engine/net/CurlMulti.h"

#include "engine/log/Log.h"
#include "engine/net/CurlTransfer.h"

#include <algorithm>
#include <limits>
#include <mutex>

namespace engine {
namespace {

// Half a frame at 60 frames per second: the rest of the frame keeps its time, and a transfer still
// moves at the speed of whatever consumes its body for most of each frame.
constexpr std::chrono::microseconds kDefaultPollTime{8000};

} // namespace

CurlMulti::CurlMulti() : m_budgetBytes(std::numeric_limits<size_t>::max()), m_budgetTime(kDefaultPollTime) {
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
    std::erase(m_paused, easy);
    std::erase(m_resuming, easy);
    if (m_multi)
        curl_multi_remove_handle(m_multi, easy);
}

bool CurlMulti::TakeBody(CURL* easy, size_t length) {
    if (m_takenBytes >= m_budgetBytes || std::chrono::steady_clock::now() - m_pollStart >= m_budgetTime) {
        if (std::find(m_paused.begin(), m_paused.end(), easy) == m_paused.end())
            m_paused.push_back(easy);
        return false;
    }
    m_takenBytes += length;
    return true;
}

void CurlMulti::SetPollBudget(size_t bytes, std::chrono::microseconds time) {
    m_budgetBytes = std::max<size_t>(bytes, 1);
    m_budgetTime = std::max(time, std::chrono::microseconds(1));
}

void CurlMulti::ResumePaused() {
    // A resume hands the held bytes to the transfer at once; past the budget it pauses again.
    // A completion below may end other transfers: those leave m_resuming through Remove.
    m_resuming.swap(m_paused);
    while (!m_resuming.empty()) {
        CURL* easy = m_resuming.back();
        m_resuming.pop_back();
        // The held bytes go to the write callback inside this call: a refusal there fails the
        // transfer here, as libcurl leaves it running.
        const CURLcode result = curl_easy_pause(easy, CURLPAUSE_CONT);
        if (result == CURLE_OK)
            continue;
        char* owner = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &owner);
        if (owner)
            reinterpret_cast<CurlTransfer*>(owner)->Complete(result);
    }
}

void CurlMulti::Perform() {
    if (!m_multi)
        return;
    m_pollStart = std::chrono::steady_clock::now();
    m_takenBytes = 0;
    ResumePaused();
    // One perform reads a bounded number of buffers per transfer (libcurl stops at about a hundred),
    // far less than the budget on a fast link: perform again while the last one took body bytes,
    // transfers run and the budget lasts.
    int running = 0;
    CURLMcode code = CURLM_OK;
    for (;;) {
        const size_t before = m_takenBytes;
        code = curl_multi_perform(m_multi, &running);
        if (code != CURLM_OK || running == 0 || m_takenBytes == before || m_takenBytes >= m_budgetBytes ||
            std::chrono::steady_clock::now() - m_pollStart >= m_budgetTime)
            break;
    }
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
