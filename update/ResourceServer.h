// One client of the resource server, owned by the update singleton and by the background downloader
// (so they never share request fields): URL sets and chosen base, roots and encoded URLs, the version
// probe, meta check, verified file download, text fetch and worker-pool extraction. Owns its requests
// in flight; its routines run on the owner's routine list; main thread.
#pragma once

#include "engine/net/WebRequest.h"
#include "engine/routine/Routine.h"
#include "update/CustomDownloader.h"
#include "update/ServerLayout.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shell {

class ResourceServer {
public:
    explicit ResourceServer(std::string logPrefix);

    // Replaces both URL sets by this one array and takes its first base.
    void SetConfigUrl(const std::vector<ConfigUrls>& bases);
    // Asks the native SDK for its URL sets (not in mainland China, not with testLocalUrl); a parsed
    // answer replaces the sets, a broken one is logged between banner lines and ignored.
    void RefreshRemoteSets();
    // The bases of the current mode.
    const std::vector<ConfigUrls>& CurrentList() const;

    std::string GetResRootPath(int version) const;
    std::string EncodeURL(std::string_view path) const;
    // "?" + the base's suffix, or nothing.
    std::string SuffixQuery() const;
    // base URL + encoded (root of version + app + ".txt" + query with a fresh time stamp).
    std::string FileListUrl(const std::string& app, int version) const;
    void ToastServer() const;

    // Probes every usable base in order, 3 attempts of 5 s, 1 s apart, for root + probeFile; sets
    // *found and, on success, the chosen base (with its toast).
    engine::Routine Probe(std::string root, std::string probeFile, bool* found);

    // Fetches zipUrl + ".txt" into _zipMeta (empty on any failure).
    engine::Routine CheckZipFileMeta(std::string zipUrl);

    struct DownloadJob {
        std::string fileUrl;  // under the app's resource root
        std::string localUrl; // the target; relative paths go under the data folder
        std::function<void(float)> loadProgress;
        std::function<void()> loadComplete;
        std::function<void()> loadFail;
        bool isZip = false;
        bool autoMoveFile = false;
    };
    // Fetches one file; see the update singleton's contract.
    engine::Routine _DownLoad(DownloadJob job);

    // A GET of the URL into *body (nothing on a transport error, a status other than 200 or a
    // stall); the request is kept in _request while it runs.
    engine::Routine FetchText(std::string url, std::optional<std::string>* body, int timeoutSeconds = 0);

    // Extracts the package into the folder on the worker pool, waiting one frame at a time; a failed
    // extraction deletes the package. *ok (optional) receives the result.
    static engine::Routine UnZip(std::string localfile, std::string dataPath, bool* ok = nullptr);
    // Extracts the archives in order into the folder on the worker pool (ZipUtility::UnzipFiles),
    // waiting one frame at a time; the archives stay. *ok (optional) receives the result.
    static engine::Routine Extract(std::vector<std::string> archives, std::string folder, bool* ok = nullptr);

    // Disposes the download and the request in flight; errors go to the log as given.
    void DisposeRequests(bool logErrors);

    RemoteConfig _currRemote;
    ConfigUrls _currUrls;
    std::string _currentSonApp;
    int _currentVersion = 1;
    std::unique_ptr<engine::WebRequest> _request;
    std::unique_ptr<CustomDownloader::SingleStreamingWebRequest> _customReq;
    int64_t _totalSize = 0;
    std::string _zipMeta;

private:
    std::string m_logPrefix;
    StallGuard m_stall; // of the text fetch in flight
};

// The persistent data folder followed by "/".
std::string DataFolder();

} // namespace shell
