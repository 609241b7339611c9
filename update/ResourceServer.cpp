// The server client's routines: probe, meta check, file download, text fetch and extraction.
#include "update/ResourceServer.h"

#include "engine/core/World.h"
#include "engine/io/Folders.h"
#include "engine/log/Log.h"
#include "engine/net/DownloadHandlerBuffer.h"
#include "engine/threads/WorkerPool.h"
#include "scripting/Util.h"
#include "update/FileList.h"
#include "update/FileOps.h"
#include "update/UpdateServices.h"
#include "update/ZipUtility.h"

#include <charconv>
#include <filesystem>
#include <system_error>

namespace shell {
namespace {

namespace fs = std::filesystem;

// "md5|size" split in exactly two parts, or nothing.
std::optional<std::pair<std::string, std::string>> SplitMeta(const std::string& meta) {
    // Exactly one bar is required: "abc|10" gives "abc" and "10", while "abc" and "a|b|c" give
    // nothing, and _DownLoad then goes on with no expected MD5 and no known size.
    const size_t bar = meta.find('|');
    if (bar == std::string::npos || meta.find('|', bar + 1) != std::string::npos)
        return std::nullopt;
    return std::make_pair(meta.substr(0, bar), meta.substr(bar + 1));
}

// The size part as a decimal integer; anything else (it only feeds progress) counts as unknown.
int64_t ParseSize(std::string_view text) {
    // Trailing line ends and blanks are cut first because the number must reach the end of the
    // text to count: "2048\n" gives 2048, "2048x" gives 0. Overflowing, zero and negative numbers
    // also give 0.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.remove_suffix(1);
    int64_t size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    return error == std::errc() && end == text.data() + text.size() && size > 0 ? size : 0;
}

} // namespace

std::string DataFolder() {
    return engine::AppFolders::PersistentDataPath() + "/";
}

ResourceServer::ResourceServer(std::string logPrefix) : m_logPrefix(std::move(logPrefix)) {}

void ResourceServer::SetConfigUrl(const std::vector<ConfigUrls>& bases) {
    _currRemote.urls = bases;
    _currRemote.test_urls = bases;
    // An empty list leaves a default base with an empty URL, so no base of an earlier set stays
    // chosen.
    _currUrls = bases.empty() ? ConfigUrls{} : bases.front();
}

void ResourceServer::RefreshRemoteSets() {
    if (UpdateServices::TestLocalUrl() || UpdateServices::IsInMainlandChina())
        return;
    const std::string json = UpdateServices::MainAppUrls();
    if (json.empty())
        return;
    try {
        // The parser throws before the assignment, so a broken answer leaves the old sets whole.
        // The chosen base in _currUrls does not change here; Probe picks one from the new sets.
        _currRemote = ServerLayout::ParseRemoteConfig(json);
    } catch (const std::exception& e) {
        engine::Log::Info("============RemoteConfig Error==============");
        engine::Log::Info(json);
        engine::Log::Info(e.what());
        engine::Log::Info("============RemoteConfig Error==============");
    }
}

const std::vector<ConfigUrls>& ResourceServer::CurrentList() const {
    return UpdateServices::DebugMode() ? _currRemote.test_urls : _currRemote.urls;
}

// The store name is asked for only where ResRootPath can use it, on Android for the main app;
// otherwise an empty one is passed.
std::string ResourceServer::GetResRootPath(int version) const {
    const bool android = UpdateServices::IsAndroid();
    const bool mainApp = _currentSonApp == ServerLayout::MAINAPP;
    return ServerLayout::ResRootPath(android, UpdateServices::DebugMode(),
                                     android && mainApp ? UpdateServices::AppStoreName() : std::string(),
                                     _currentSonApp, version);
}

std::string ResourceServer::EncodeURL(std::string_view path) const {
    return ServerLayout::EncodeURL(path, _currUrls.slash);
}

std::string ResourceServer::SuffixQuery() const {
    return _currUrls.suffix.empty() ? "" : "?" + _currUrls.suffix;
}

// The query goes through EncodeURL together with the path, so a "/" in the suffix is replaced too
// when the base uses another slash.
std::string ResourceServer::FileListUrl(const std::string& app, int version) const {
    return _currUrls.url + EncodeURL(GetResRootPath(version) + app + ".txt" +
                                     ServerLayout::Query(_currUrls.suffix, ServerLayout::TimeStamp()));
}

void ResourceServer::ToastServer() const {
    const std::string text = "Download From:" + _currUrls.url;
    if (UpdateServices::DebugMode())
        UpdateServices::MakeToast(text);
    engine::Log::Info(text);
}

// The caller's found must outlive the routine, which writes it at the start and again on success.
// When no base answers 200, *found stays false and _currUrls keeps its earlier value.
engine::Routine ResourceServer::Probe(std::string root, std::string probeFile, bool* found) {
    *found = false;
    // A copy, because the routine is suspended between attempts and RefreshRemoteSets or
    // SetConfigUrl may replace the vector meanwhile, which would invalidate the loop's references.
    const std::vector<ConfigUrls> bases = CurrentList();
    for (const ConfigUrls& base : bases) {
        if (base.url.empty())
            continue;
        const std::string path = base.slash.empty() ? root : ServerLayout::EncodeURL(root, base.slash);
        for (int attempt = 0; attempt < 3; ++attempt) {
            std::string url = base.url + path + probeFile;
            if (!base.suffix.empty())
                url += "?" + base.suffix;
            engine::Log::Info("CheckURL:" + url);
            _request = engine::WebRequest::Get(url);
            _request->SetTimeout(5);
            _request->SendWebRequest();
            // DisposeRequests can reset _request during this wait, so a null pointer ends it too
            // and then counts as status 0, a failed attempt.
            co_await engine::WaitUntil([this] { return !_request || _request->IsDone(); });
            const long status = _request ? _request->ResponseCode() : 0;
            if (_request) {
                _request->Dispose();
                _request.reset();
            }
            if (status == 200) {
                _currUrls = base;
                ToastServer();
                *found = true;
                co_return;
            }
            if (attempt < 2)
                co_await engine::WaitForSeconds(1.0f);
        }
    }
}

engine::Routine ResourceServer::CheckZipFileMeta(std::string zipUrl) {
    // Cleared first so that a failed fetch cannot leave the meta of an earlier package for
    // _DownLoad to compare with.
    _zipMeta.clear();
    std::optional<std::string> body;
    // zipUrl must come without its query, as ".txt" belongs to the path: "a.zip" with the suffix
    // "k=1" gives "a.zip.txt?k=1".
    const std::string metaUrl = zipUrl + ".txt" + SuffixQuery();
    engine::Routine fetch = FetchText(metaUrl, &body);
    co_await std::move(fetch);
    if (body)
        _zipMeta = *body;
}

// body belongs to the caller and must stay valid until the routine ends. Unset means failure; an
// empty string still means a 200 answer.
engine::Routine ResourceServer::FetchText(std::string url, std::optional<std::string>* body,
                                          int timeoutSeconds) {
    body->reset();
    _request = engine::WebRequest::Get(url);
    CustomDownloader::AskForIdentityBody(*_request);
    _request->SetTimeout(timeoutSeconds);
    _request->SendWebRequest();
    // A fresh guard starts its clock at this send; the one of an earlier fetch would bring an old
    // time and byte count.
    m_stall = StallGuard();
    co_await engine::WaitUntil([this] {
        if (!_request)
            return true;
        m_stall.Check(*_request);
        return _request->IsDone();
    });
    if (!_request)
        co_return;
    if (_request->Result() == engine::WebRequestResult::Success && _request->ResponseCode() == 200) {
        auto* buffer = dynamic_cast<engine::DownloadHandlerBuffer*>(_request->GetDownloadHandler());
        *body = buffer ? buffer->Text() : std::string();
    }
    _request->Dispose();
    _request.reset();
}

// Works in order: meta check for a zip, early end if the local copy already matches, transfer, MD5
// comparison, move into place. A run that reaches its end calls either loadComplete or loadFail,
// not both, and either may be left empty.
engine::Routine ResourceServer::_DownLoad(DownloadJob job) {
    engine::Log::Info("Download..." + job.fileUrl + "   " + job.localUrl);
    const std::string dataRoot = engine::AppFolders::PersistentDataPath();
    std::string local =
        job.localUrl.find(dataRoot) == std::string::npos ? dataRoot + "/" + job.localUrl : job.localUrl;
    std::string url = _currUrls.url + EncodeURL(GetResRootPath(_currentVersion) + job.fileUrl);
    _totalSize = 0;
    std::string expectedMd5;
    if (job.isZip) {
        engine::Routine meta = CheckZipFileMeta(url);
        co_await std::move(meta);
        if (auto parts = SplitMeta(_zipMeta)) {
            std::error_code ec;
            if (fs::exists(local, ec) && fileops::Md5(local) == parts->first) {
                engine::Log::Info("Download...和本地相同:" + local);
                if (job.loadComplete)
                    job.loadComplete();
                co_return;
            }
            _totalSize = ParseSize(parts->second);
            // Only a value that IsMd5 accepts becomes a requirement; while expectedMd5 is empty,
            // the comparison after the transfer is skipped.
            if (FileList::IsMd5(parts->first))
                expectedMd5 = parts->first;
        }
    }
    // Added only now, because CheckZipFileMeta puts the suffix behind its own ".txt".
    url += SuffixQuery();
    engine::Log::Info("Download..." + url);
    if (fs::path(local).has_parent_path()) {
        std::error_code ec;
        fs::create_directories(fs::path(local).parent_path(), ec);
    }
    // With autoMoveFile the bytes go to a name with "_" added, so an existing file at local stays
    // untouched while the transfer runs.
    const std::string target = job.autoMoveFile ? local + "_" : local;
    _customReq = std::make_unique<CustomDownloader::SingleStreamingWebRequest>(url, target, _totalSize);
    _customReq->OnProgress = job.loadProgress;
    co_await *_customReq;
    bool failed = _customReq->IsError();
    _customReq->Dispose();
    const std::string md5 = _customReq->Md5();
    _customReq.reset();
    if (!failed && !expectedMd5.empty() && md5 != expectedMd5) {
        engine::Log::Error(m_logPrefix + " MD5 mismatch, package dropped: " + url + " (" + md5 +
                           " != " + expectedMd5 + ")");
        failed = true;
    }
    if (failed) {
        // Drops what was received, partial or mismatching; with autoMoveFile an older file at
        // local survives.
        fileops::Remove(target);
        if (job.loadFail)
            job.loadFail();
        co_return;
    }
    std::error_code ec;
    // A zip stays under its "_" name even with autoMoveFile; only other files are moved to local.
    if (job.autoMoveFile && !job.isZip && fs::exists(target, ec)) {
        fileops::Remove(local);
        fs::rename(target, local, ec);
    }
    if (job.loadComplete)
        job.loadComplete();
}

engine::Routine ResourceServer::UnZip(std::string localfile, std::string dataPath, bool* ok) {
    bool extracted = false;
    engine::Routine extract = Extract({localfile}, dataPath, &extracted);
    co_await std::move(extract);
    std::error_code ec;
    if (!extracted && fs::exists(localfile, ec))
        fs::remove(localfile, ec);
    if (ok)
        *ok = extracted;
}

engine::Routine ResourceServer::Extract(std::vector<std::string> archives, std::string folder, bool* ok) {
    // Shared with the job, because the routine may be destroyed while the worker still runs, and a
    // flag in its frame would then be written after its end. The lambda copies archives and folder
    // for the same reason.
    auto result = std::make_shared<bool>(false);
    engine::JobHandle job = engine::World::Current().Workers().Submit(
        [archives, folder, result] { *result = ZipUtility::UnzipFiles(archives, folder); });
    while (!job.IsFinished())
        co_await engine::WaitForEndOfFrame();
    if (ok)
        *ok = *result && !job.Failed();
}

// Each request has its own try block, so an exception from one does not keep the other from being
// released, and both pointers are reset either way. Probe and FetchText see the null _request and
// stop waiting.
void ResourceServer::DisposeRequests(bool logErrors) {
    try {
        if (_customReq)
            _customReq->Dispose();
    } catch (const std::exception& e) {
        if (logErrors)
            engine::Log::Info(std::string("_customReq error : ") + e.what());
    }
    _customReq.reset();
    try {
        if (_request) {
            _request->Abort();
            _request->Dispose();
        }
    } catch (const std::exception& e) {
        if (logErrors)
            engine::Log::Info(std::string("_request error : ") + e.what());
    }
    _request.reset();
}

} // namespace shell
