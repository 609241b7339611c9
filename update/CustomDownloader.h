// The download primitives (namespace CustomDownloader): SingleStreamingWebRequest streams a body into a
// file through one 64 KiB buffer (SingleStreamingDownloader; a StreamWriter thread writes and hashes
// it), SimpleDownload keeps a body in memory. Wait objects polled once per frame; only 200 succeeds; a silent
// transfer fails after the stall limit. Each owns its web request (and open file) until Dispose; uses
// engine/net; main thread.
#pragma once

#include "engine/net/DownloadHandlerScript.h"
#include "engine/net/WebRequest.h"
#include "engine/routine/Wait.h"
#include "update/StallGuard.h"
#include "update/StreamWriter.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shell::CustomDownloader {

// Sets "Accept-Encoding" to the empty text, so that the body arrives as stored and its length is
// the file's size.
void AskForIdentityBody(engine::WebRequest& request);

class BaseCustomWebRequest : public engine::CustomYieldInstruction {
public:
    std::function<void(float)> OnProgress;

    bool IsError() const { return _isError; }
    virtual float Progress() const = 0;
    virtual void Dispose() {}

protected:
    bool _isError = false;
};

// Receives the body in chunks through the caller's buffer and hands them to a StreamWriter, which
// appends them to the open file and hashes them off the main thread.
class SingleStreamingDownloader final : public engine::DownloadHandlerScript {
public:
    SingleStreamingDownloader(std::FILE* fs, std::vector<uint8_t> buffer, int64_t totalSize);

    float GetProgress() const override;
    float Progress() const { return GetProgress(); }
    bool IsComplete() const { return _total > 0 && _receivedLen >= _total; }
    // MD5 of every byte written to the file (waits for the writer to catch up).
    std::string Md5() const { return m_writer.Md5(); }
    int64_t WrittenBytes() const { return m_written; }

protected:
    void ReceiveContentLength(uint64_t contentLength) override;
    bool ReceiveData(const uint8_t* bytes, size_t dataLength) override;
    void CompleteContent() override;

private:
    std::FILE* _fs;
    int64_t _total;
    int64_t _receivedLen = 0;
    int64_t m_written = 0;
    StreamWriter m_writer;
};

class SingleStreamingWebRequest final : public BaseCustomWebRequest {
public:
    static constexpr size_t kBufferSize = 65536;

    // Replaces localFile by a new empty file and starts the download at once. When the file cannot be
    // created the download is over at once, in error.
    SingleStreamingWebRequest(const std::string& webUrl, const std::string& localFile, int64_t totalSize);
    ~SingleStreamingWebRequest() override;

    float Progress() const override;
    bool KeepWaiting() override;
    // Closes the file and disposes the request; IsError keeps its value.
    void Dispose() override;

    // MD5 of the bytes written (empty when the file could not be created).
    std::string Md5() const;
    const std::string& Url() const { return m_url; }

private:
    struct FileClose {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::string m_url;
    std::unique_ptr<std::FILE, FileClose> _fs;
    std::unique_ptr<engine::WebRequest> _request;
    SingleStreamingDownloader* m_handler = nullptr; // owned by _request
    std::string m_md5;                              // kept at Dispose
    StallGuard m_stall;
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true); // expires with this object
};

class BaseDownloader : public engine::CustomYieldInstruction {
public:
    bool isError() const { return _isError; }
    virtual void Dispose() {}

protected:
    bool _isError = false;
};

// A GET whose whole body is kept in memory; for small files.
class SimpleDownload final : public BaseDownloader {
public:
    // OnProgress is accepted and not used.
    explicit SimpleDownload(const std::string& url, std::function<void(float)> OnProgress = nullptr);
    ~SimpleDownload() override;

    bool KeepWaiting() override;
    // The received body (empty before the end and after Dispose).
    const std::vector<uint8_t>& Data() const;
    void Dispose() override;

private:
    bool _isLoading = false;
    std::unique_ptr<engine::WebRequest> _request;
    StallGuard m_stall;
};

} // namespace shell::CustomDownloader
