// DownloadSingleFiles: Instance, IsInited, maxLoadingCount, debug, LoadGroup (a table of jobs; the
// callbacks get that table, and the progress callback the fraction too), LoadAsset, StopLoadAsset,
// DisposeAll. DownloadSingleFiles.Asset(webUrl, localFile): a job, with its fields webUrl and localFile
// (also as the properties WebUrl and LocalFile) and the slots onComplete(job) and onError() (LoadGroup
// sets them; a job queued alone with LoadAsset reports through them); a script's job is a
// scene-independent object that lives as long as the world.
#include "engine/core/World.h"
#include "engine/script/ClassBuilder.h"
#include "update/DownloadSingleFiles.h"
#include "update/bindings/UpdateBindings.h"
#include "update/bindings/UpdateRecordObjects.h"

#include <lua.hpp>

namespace shell {

// The script's view of one job: an object that scripts can hold and compare, sharing the job.
class DownloadAssetObject final : public engine::Object {
    SHELL_OBJECT(DownloadAssetObject, engine::Object)
public:
    DownloadSingleFiles::AssetPtr job = std::make_shared<DownloadSingleFiles::Asset>();
};

SHELL_DEFINE_TYPE_NAMED(DownloadAssetObject, "DownloadSingleFiles.Asset") {}

namespace {

using Jobs = std::vector<DownloadAssetObject*>;
using Handles = std::vector<engine::Handle<DownloadAssetObject>>;

DownloadSingleFiles::AssetPtr JobOf(DownloadAssetObject* object) {
    return object ? object->job : nullptr;
}

void OpenAsset(engine::script::Bindings& bindings) {
    using A = DownloadAssetObject;
    // The fields and their properties read and write the same job.
    const auto url = [](A& a) { return a.job->webUrl; };
    const auto setUrl = [](A& a, std::string text) { a.job->webUrl = std::move(text); };
    const auto file = [](A& a) { return a.job->localFile; };
    const auto setFile = [](A& a, std::string text) { a.job->localFile = std::move(text); };
    bindings.Class<A>("DownloadSingleFiles", "Asset")
        .Constructor([](std::string webUrl, std::string localFile) {
            A* object = engine::World::Current().Create<A>();
            object->job->webUrl = std::move(webUrl);
            object->job->localFile = std::move(localFile);
            return object;
        })
        .Property("WebUrl", url, setUrl)
        .Property("webUrl", url, setUrl)
        .Property("LocalFile", file, setFile)
        .Property("localFile", file, setFile)
        // A slot the script sets is its own from then on: it stays when the job ends or is stopped.
        .WriteOnlyProperty("onComplete",
                           [](A& a, std::function<void(A*)> f) {
                               const engine::Handle<A> self(&a);
                               a.job->onComplete =
                                   f ? [f, self](const DownloadSingleFiles::AssetPtr&) { f(self.Get()); }
                                     : decltype(a.job->onComplete){};
                               a.job->group = 0;
                           })
        .WriteOnlyProperty("onError", [](A& a, std::function<void()> f) {
            a.job->onError = std::move(f);
            a.job->group = 0;
        });
}

void OpenQueue(engine::script::Bindings& bindings) {
    using Q = DownloadSingleFiles;
    bindings.Class<Q>("")
        .StaticProperty("Instance", [] { return Q::Instance(); })
        .StaticMethod("IsInited", [] { return Q::IsInited(); })
        .Field("maxLoadingCount", &Q::maxLoadingCount)
        .Field("debug", &Q::debug)
        .Method("LoadGroup",
                [](Q& q, Jobs group, std::function<void(Jobs)> onLoaded,
                   std::function<void(Jobs)> onLoadFailed, std::function<void(Jobs, float)> onProgress) {
                    Handles handles(group.begin(), group.end());
                    Q::AssetGroup jobs;
                    for (DownloadAssetObject* object : group)
                        if (object)
                            jobs.push_back(object->job);
                    q.LoadGroup(
                        jobs,
                        onLoaded ? Q::GroupCallback(
                                       [onLoaded, handles](const Q::AssetGroup&) { onLoaded(Live(handles)); })
                                 : nullptr,
                        onLoadFailed ? Q::GroupCallback([onLoadFailed, handles](const Q::AssetGroup&) {
                            onLoadFailed(Live(handles));
                        })
                                     : nullptr,
                        onProgress
                            ? Q::GroupProgress([onProgress, handles](const Q::AssetGroup&, float fraction) {
                                  onProgress(Live(handles), fraction);
                              })
                            : nullptr);
                })
        .Method("LoadAsset", [](Q& q, DownloadAssetObject* asset) { q.LoadAsset(JobOf(asset)); })
        .Method("StopLoadAsset",
                [](Q& q, DownloadAssetObject* asset) {
                    if (auto job = JobOf(asset))
                        q.StopLoadAsset(job);
                })
        .Method("DisposeAll", &Q::DisposeAll);
}

} // namespace

void OpenDownloadSingleFilesBinding(engine::script::Bindings& bindings) {
    OpenQueue(bindings);
    OpenAsset(bindings);
}

} // namespace shell
