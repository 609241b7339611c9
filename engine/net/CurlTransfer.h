// An http or https transfer on the system's libcurl multi handle (internal to engine/net). Owns its
// easy handle and request header list; certificates are always verified and redirects are followed
// only to http and https. libcurl calls back on the main thread, inside the system's Poll().
#pragma once

#include "engine/net/Transfer.h"

#include <curl/curl.h>
#include <memory>
#include <string>

namespace engine {

class CurlTransfer final : public Transfer {
public:
    // Null with a reason when libcurl cannot take the request.
    static std::unique_ptr<CurlTransfer> Start(WebRequestSystem& system, WebRequest& request,
                                               std::string& error);
    ~CurlTransfer() override;

    // The multi handle reports the transfer finished with this code.
    void Complete(CURLcode code);
    void Shutdown() override;

private:
    CurlTransfer(WebRequestSystem& system, WebRequest& request);
    bool Configure(std::string& error);
    void LeaveMulti();
    // False stops the transfer.
    bool HeaderLine(std::string_view line);
    bool EndOfHeaders();

    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnBody(char* data, size_t size, size_t count, void* self);

    CURL* m_easy = nullptr;
    curl_slist* m_headerList = nullptr;
    bool m_inMulti = false;
    // Per response (a redirect starts a new one).
    bool m_hasLocation = false;
    bool m_chunked = false;
    bool m_headersDone = false; // the final response's headers are in
    int64_t m_contentLength = -1;
    char m_errorText[CURL_ERROR_SIZE] = {};
};

} // namespace engine
