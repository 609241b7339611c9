// The libcurl multi handle of a web request system (internal to engine/net): adds and removes easy
// handles and, once per poll, performs without waiting and hands finished transfers their result.
// Main thread only.
#pragma once

#include <curl/curl.h>
#include <string>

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
    void Perform();

private:
    CURLM* m_multi;
    bool m_reportedFailure = false;
};

} // namespace engine
