// The libcurl multi handle of a web request system (internal to engine/net): adds and removes easy
// handles and, once per poll, performs without waiting and hands finished transfers their result.
// Holds each poll to a budget of body bytes and time: a transfer that arrives past it is paused and
// resumed at the next poll, so a fast server never keeps the frame waiting. Main thread only.
#pragma once

#include <chrono>
#include <cstddef>
#include <curl/curl.h>
#include <string>
#include <vector>

namespace engine {

class CurlMulti {
public:
    CurlMulti(); // initialises libcurl once per process
    CurlMulti(const CurlMulti&) = delete;
    CurlMulti& operator=(const CurlMulti&) = delete;
    ~CurlMulti();

    // False with a reason when the handle cannot take the transfer.
    bool Add(CURL* easy, std::string& error);
    void Remove(CURL* easy);
    // Resumes the transfers paused by the last poll, then performs, again while body bytes keep
    // coming and the budget lasts.
    void Perform();

    // Called by a transfer before it takes `length` body bytes: true takes them from this poll's
    // budget; false means the budget is spent, the transfer pauses (CURL_WRITEFUNC_PAUSE) and libcurl
    // hands the same bytes again when it is resumed.
    bool TakeBody(CURL* easy, size_t length);
    void SetPollBudget(size_t bytes, std::chrono::microseconds time);

private:
    void ResumePaused();

    CURLM* m_multi;
    bool m_reportedFailure = false;
    size_t m_budgetBytes;
    std::chrono::microseconds m_budgetTime;
    size_t m_takenBytes = 0;
    std::chrono::steady_clock::time_point m_pollStart;
    std::vector<CURL*> m_paused;   // paused in this poll, resumed at the next
    std::vector<CURL*> m_resuming; // being resumed now
};

} // namespace engine
