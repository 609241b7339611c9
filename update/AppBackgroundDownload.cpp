// The background queue: its check (probing the file list), package steps, progress table, failure
// path, cancel with nested routines, and the foreground attachment.
#include "update/AppBackgroundDownload.h"

#include "engine/io/AtomicFile.h"
#include "engine/log/Log.h"
#include "scripting/Util.h"
#include "update/FileList.h"
#include "update/FileOps.h"
#include "update/UpdateServices.h"

#include <bit>
#include <filesystem>
#include <system_error>

namespace shell {
namespace {

namespace fs = std::filesystem;

// Installs a queue of sub-apps one at a time in a single routine held in m_routine.
// BGDDownloadSonApp stores the queue and starts BGDDownloadNextAppZip, which probes the server,
// fetches and unpacks the selected packages, saves the file list, and lets CheckStartNewDownload
// move to the next entry. A failed probe, package or file list drops the whole queue, not just
// that entry. Each cancel raises m_queueGeneration, which is how a finishing routine notices that
// a callback has replaced its queue.
int64_t NowMs() {
    try {
        return std::stoll(Util::GetTimeString());
    } catch (const std::exception&) {
        return 0;
    }
}

} // namespace

SHELL_DEFINE_TYPE(AppBackgroundDownload) {}

void AppBackgroundDownload::Awake() {
    if (!ClaimSingleton())
        return;
    m_server._currentVersion = 1;
}

void AppBackgroundDownload::BGDDownloadSonApp(const std::vector<SubAppConfig>& subAppList,
                                              int downloadFileType, const std::string& fileExPathAB,
                                              const std::string& fileExPathRaw) {
    // A new request replaces the running queue; it is not appended to it.
    BGDCancelDownload();
    _BGDsubAppList = subAppList;
    if (subAppList.empty()) {
        BGDCancelDownload();
        engine::Log::Info("nothing to download");
        return;
    }
    _BGDNowDownloadIndex = 0;
    _BGDdownloadFileType = downloadFileType;
    _BGDfileExPathAB = fileExPathAB;
    _BGDfileExPathRaw = fileExPathRaw;
    m_routine = engine::StartRoutine(*this, BGDDownloadNextAppZip());
}

// Returns the downloader to idle. m_attached is left alone, so that a failure can still be
// reported to the attached request after the queue is gone.
void AppBackgroundDownload::BGDCancelDownload() {
    ++m_queueGeneration;
    // The running routine may be waiting on a nested download or unzip, so the awaited routines
    // are stopped with it.
    if (m_routine.IsRunning())
        engine::StopRoutine(m_routine, engine::StopScope::WithAwaited);
    m_routine = {};
    _BGDsubAppList.reset();
    _BGDNowDownloadIndex = -1;
    _BGDdownloadFileType = 0;
    _BGDfileExPathAB.clear();
    _BGDfileExPathRaw.clear();
    m_server.DisposeRequests(true);
}

std::string AppBackgroundDownload::getNowDownloadingApp() const {
    // Idle, or an index outside the queue, gives an empty name.
    if (!_BGDsubAppList || _BGDsubAppList->empty() || _BGDNowDownloadIndex < 0 ||
        _BGDNowDownloadIndex >= static_cast<int>(_BGDsubAppList->size()))
        return {};
    return (*_BGDsubAppList)[static_cast<size_t>(_BGDNowDownloadIndex)]._ProjectName;
}

void AppBackgroundDownload::Attach(const std::string& app, std::function<void(float)> progress,
                                   std::function<void()> complete, std::function<void()> fail) {
    // There is one attachment at a time: a second call replaces the first without calling any of
    // its callbacks.
    m_attached = {app, std::move(progress), std::move(complete), std::move(fail)};
}

void AppBackgroundDownload::ReportProgress(float p) {
    if (OnBGDProgress)
        OnBGDProgress(p);
    // The queue may have moved on to another sub-app, so the attached request hears progress only
    // while its own is in hand.
    if (m_attached.progress && m_attached.app == m_server._currentSonApp)
        m_attached.progress(p);
}

void AppBackgroundDownload::ReportComplete(const std::string& app) {
    // The attachment is taken out before any callback runs, so it fires at most once and a
    // callback may attach a new request without having it wiped afterwards.
    Attached attached = m_attached.app == app ? std::exchange(m_attached, {}) : Attached{};
    if (OnBGDComplete)
        OnBGDComplete(app);
    if (attached.complete)
        attached.complete();
}

void AppBackgroundDownload::ReportFail(const std::string& app) {
    Attached attached = m_attached.app == app ? std::exchange(m_attached, {}) : Attached{};
    if (OnBGDFail)
        OnBGDFail(app);
    if (attached.fail)
        attached.fail();
}

// The cancel comes before the report, so a callback that starts a new queue does not have it
// cancelled on return.
void AppBackgroundDownload::FailQueue(const std::string& name, const StringMap& event) {
    UpdateServices::SendEvent("download_fail", event);
    BGDCancelDownload();
    ReportFail(name);
}

void AppBackgroundDownload::CheckStartNewDownload() {
    const int next = _BGDNowDownloadIndex + 1;
    // Past the last entry, the cancel serves as the normal end and clears the queue state.
    if (!_BGDsubAppList || next >= static_cast<int>(_BGDsubAppList->size())) {
        BGDCancelDownload();
        return;
    }
    _BGDNowDownloadIndex = next;
    m_routine = engine::StartRoutine(*this, BGDDownloadNextAppZip());
}

engine::Routine AppBackgroundDownload::BGDCheckURL(std::string app, int argversion) {
    // The main app is probed under the configured wrap version, whatever version the caller
    // passed.
    const int version = app == MAINAPP ? UpdateServices::WrapVersion() : argversion;
    const std::string root = GetResRootPath(version);
    m_server.RefreshRemoteSets();
    bool found = false;
    const std::string probe = app + ".txt";
    engine::Routine check = m_server.Probe(root, probe, &found);
    co_await std::move(check);
    if (found)
        co_return;
    BGDCancelDownload(); // stops this routine: nothing after the callback runs
    ReportFail(app);
    co_await engine::StopResult{};
}

engine::Routine AppBackgroundDownload::BGDDownloadZip(std::string fileUrl, std::string localUrl, int step,
                                                      int total) {
    // Maps this package's 0 to 1 onto its share of the sub-app's progress. Of three packages, the
    // first covers 0 to 0.1, the second 0.1 to 0.5 and the third 0.5 to 0.9; of two, they cover 0
    // to 0.4 and 0.5 to 0.9. Halfway through the second of three reports 0.1 + 0.4 * 0.5 = 0.3.
    // With several packages, 1.0 is left for the end of the install.
    float base = 0, weight = 0;
    if (total == 1) {
        weight = 1.0f;
    } else if (total == 3 && step >= 1 && step <= 3) {
        base = step == 1 ? 0.0f : step == 2 ? 0.1f : 0.5f;
        weight = step == 1 ? 0.1f : 0.4f;
    } else if (step >= 1 && step <= 3) {
        base = step == 1 ? 0.0f : 0.5f;
        weight = 0.4f;
    }
    ResourceServer::DownloadJob job{std::move(fileUrl),
                                    std::move(localUrl),
                                    [this, base, weight](float p) { ReportProgress(base + weight * p); },
                                    nullptr,
                                    nullptr,
                                    true,
                                    false};
    engine::Routine download = m_server._DownLoad(std::move(job));
    co_await std::move(download);
    ReportProgress(base + weight);
    co_await engine::WaitForEndOfFrame();
}

// The awaited download hands back no result, so the archive's presence on disk decides *ok; only
// then is it unpacked, and the unzip gets the same flag for its own result. The flag must outlive
// this routine, which holds while the caller awaits it.
engine::Routine AppBackgroundDownload::FetchPackage(std::string name, std::string package, std::string folder,
                                                    int step, int steps, bool* ok) {
    const std::string local = DataFolder() + name + package;
    const std::string fileUrl = name + package;
    engine::Routine download = BGDDownloadZip(fileUrl, local, step, steps);
    co_await std::move(download);
    *ok = fileops::Exists(local);
    if (*ok) {
        engine::Routine unzip = ResourceServer::UnZip(local, folder, ok);
        co_await std::move(unzip);
    }
}

engine::Routine AppBackgroundDownload::BGDDownloadNextAppZip() {
    if (!UpdateServices::UpdateMode()) {
        co_await engine::NextFrame();
        // The name is read before the cancel, which clears the queue it comes from.
        const std::string name = getNowDownloadingApp();
        BGDCancelDownload();
        ReportFail(name);
        co_await engine::StopResult{};
    }
    if (!_BGDsubAppList || _BGDNowDownloadIndex < 0 ||
        _BGDNowDownloadIndex >= static_cast<int>(_BGDsubAppList->size()))
        co_return; // no sub-app in hand (started without a queue): nothing to fetch
    const SubAppConfig config = (*_BGDsubAppList)[static_cast<size_t>(_BGDNowDownloadIndex)];
    const std::string name = config._ProjectName;
    const int version = config._Version;
    m_server._currentSonApp = name;
    m_server._currentVersion = version;
    if (name.empty())
        co_return;
    engine::Routine check = BGDCheckURL(name, version);
    co_await std::move(check);
    const std::string data = DataFolder();
    engine::StringMap event{
        {"sub_app_id", name}, {"download_from", m_server._currUrls.url}, {"pre_cache", "yes"}};
    const int64_t start = NowMs();
    UpdateServices::SendEvent("download_start", event);
    // Counts the selected packages, ignoring bits outside the mask: 5 (kLua and kRaw) gives two
    // steps, so raw is step 2 of 2.
    const int steps = std::popcount(static_cast<unsigned>(_BGDdownloadFileType & 7));
    int step = 0;
    bool ok = true;
    // Table order is download order and sets the step numbers that choose the progress shares. For
    // a sub-app named demo the archives are demolua.zip, demo.zip and demoraw.zip.
    const struct {
        int bit;
        const char* package;
        std::string folder;
    } packages[] = {{kLua, "lua.zip", data},
                    {kBundles, ".zip", data + _BGDfileExPathAB},
                    {kRaw, "raw.zip", data + _BGDfileExPathRaw}};
    for (const auto& package : packages) {
        if (!(_BGDdownloadFileType & package.bit))
            continue;
        if (package.bit != kLua) // the bundle and raw steps each begin with a frame's wait
            co_await engine::NextFrame();
        const std::string packageName = package.package;
        engine::Routine fetch = FetchPackage(name, packageName, package.folder, ++step, steps, &ok);
        co_await std::move(fetch);
        if (!ok) {
            FailQueue(name, event);
            co_await engine::StopResult{};
        }
    }
    const std::string url = m_server.FileListUrl(name, version);
    engine::Log::Info("Download..." + url);
    std::optional<std::string> list;
    engine::Routine fetchList = m_server.FetchText(url, &list);
    co_await std::move(fetchList);
    // A list that fails the check is dropped, so it takes the same failure path as one that could
    // not be fetched.
    if (const auto refused = list ? FileList::Check(*list) : std::nullopt) {
        engine::Log::Error("AppBackgroundDownload>> not a file list: " + url + " (" + *refused + ")");
        list.reset();
    }
    if (!list) {
        FailQueue(name, event);
        co_await engine::StopResult{};
    }
    // Reached only after every selected package was fetched and unpacked, so a failed package
    // never gets its list saved here.
    engine::AtomicFile::WriteText(data + name + ".txt", *list);
    // Tries all three archives whatever the mask; the error code overload keeps a missing one from
    // throwing. One is removed per frame.
    for (const char* package : {"lua.zip", ".zip", "raw.zip"}) {
        std::error_code ec;
        fs::remove(data + name + package, ec);
        co_await engine::NextFrame();
    }
    co_await engine::NextFrame();
    engine::StringMap done{{"sub_app_id", name},
                           {"pre_cache", "yes"},
                           {"download_from", m_server._currUrls.url},
                           {"download_time", std::to_string((NowMs() - start) / 1000)}};
    UpdateServices::SendEvent("download_completed", done);
    // Taken before the callbacks run. If one of them starts a new queue, the count differs and
    // this routine stops here; otherwise it would move the new queue from index 0 to 1 and skip
    // its first sub-app.
    const uint64_t queue = m_queueGeneration;
    ReportProgress(1.0f);
    ReportComplete(name);
    if (queue == m_queueGeneration) // a callback that cancelled or replaced the queue has ended this one
        CheckStartNewDownload();
}

} // namespace shell
