// AppUpdateAndDownloader: Instance, IsInited, MAINAPP, the callback slots OnProgress, OnComplete, OnFail and
// OnNoUpdate (functions, nil clears), allowMultiThreadDownload, InitGame, InitSubApp, UpdateGame,
// DownloadSonApp, IsAppIsInstalled, DeleteApp, CancelDownload, DownloadAFile, BGDDownloadSonApp (tables
// of names and versions; each version is read as text, then as a decimal integer), BGDCancelDownload,
// GetResRootPath, EncodeURL, ToastServer, and CurrentUrl / CurrentApp / CurrentVersion (the base that
// answered the last check and the app in hand). AppBackgroundDownload: Instance, IsInited, MAINAPP, the slots
// OnBGDProgress, OnBGDComplete and OnBGDFail, SetConfigUrl (ConfigUrls objects), BGDDownloadSonApp
// (SubAppConfig objects), getNowDownloadingApp, getDownloadSubappList (nil without a queue),
// BGDCheckSubAppInstalled, GetResRootPath, EncodeURL, ToastServer, BGDCancelDownload and CurrentUrl.
#include "engine/script/ClassBuilder.h"
#include "update/AppBackgroundDownload.h"
#include "update/AppUpdateAndDownloader.h"
#include "update/bindings/UpdateBindings.h"
#include "update/bindings/UpdateRecordObjects.h"

#include <lua.hpp>

namespace shell {
namespace {

using engine::script::LuaAny;

// The elements 1..n of a Lua array as texts (numbers as Lua writes them); a non-table is empty.
std::vector<std::string> Texts(const LuaAny& table) {
    std::vector<std::string> texts;
    // The null state is tested first, because lua_istable would dereference it. Giving back an
    // empty list means a script that passes nil or a single string gets no entries instead of an
    // error.
    if (!table.L || !lua_istable(table.L, table.index))
        return texts;
    // lua_objlen is the raw length and ignores a __len metamethod. For an array with holes Lua may
    // report any border, so entries after a nil can be lost.
    const size_t n = lua_objlen(table.L, table.index);
    for (size_t k = 1; k <= n; ++k) {
        // Each round pushes one value and pops it again at the end, so the stack has the same
        // height whenever table.index is used, and a long array cannot overflow it.
        lua_rawgeti(table.L, table.index, static_cast<int>(k));
        size_t length = 0;
        // lua_tolstring turns a number into a string in place, but what it changes is the pushed
        // copy, so the script's table keeps its number. For a value that is neither string nor
        // number it gives null.
        const char* text = lua_tolstring(table.L, -1, &length);
        // An unusable element becomes an empty text instead of being dropped, so position k still
        // matches position k of a parallel array: {"a", true, 3} gives "a", "", "3". The bytes are
        // copied before the pop, since Lua may free the string afterwards, and the explicit length
        // keeps embedded zeros.
        texts.emplace_back(text ? std::string(text, length) : std::string());
        lua_pop(table.L, 1);
    }
    return texts;
}

void OpenUpdater(engine::script::Bindings& bindings) {
    using U = AppUpdateAndDownloader;
    bindings.Class<U>("")
        .StaticProperty("Instance", [] { return U::Instance(); })
        .StaticMethod("IsInited", [] { return U::IsInited(); })
        .StaticProperty("MAINAPP", [] { return std::string(U::MAINAPP); })
        .WriteOnlyProperty("OnProgress",
                           [](U& u, std::function<void(float)> f) { u.OnProgress = std::move(f); })
        .WriteOnlyProperty("OnComplete",
                           [](U& u, std::function<void(std::string)> f) {
                               // The script function takes its text by value and the slot's
                               // callers pass a const reference, so a small lambda adapts one to
                               // the other. An empty f must not be wrapped: the slot would then
                               // look set, and calling it would throw std::bad_function_call. A
                               // default OnText clears it instead.
                               u.OnComplete = f ? [f](const std::string& app) { f(app); } : U::OnText{};
                           })
        .WriteOnlyProperty("OnFail",
                           [](U& u, std::function<void(std::string)> f) {
                               // Assigning replaces the earlier handler, so one failure function
                               // is held at a time; nil takes the same clearing path as for
                               // OnComplete.
                               u.OnFail = f ? [f](const std::string& app) { f(app); } : U::OnText{};
                           })
        .WriteOnlyProperty("OnNoUpdate", [](U& u, std::function<void()> f) { u.OnNoUpdate = std::move(f); })
        .WriteOnlyProperty("allowMultiThreadDownload", &U::allowMultiThreadDownload)
        .Method("InitGame", &U::InitGame)
        .Method("InitSubApp", &U::InitSubApp)
        .Method("UpdateGame", [](U& u, std::string app,
                                 std::optional<int> version) { u.UpdateGame(app, version.value_or(0)); })
        .Method("DownloadSonApp",
                [](U& u, std::string app, std::optional<int> version) {
                    // A version left out by the script arrives as an empty optional and is passed
                    // on as 0, the same default that UpdateGame uses above.
                    u.DownloadSonApp(app, version.value_or(0));
                })
        .Method("IsAppIsInstalled", &U::IsAppIsInstalled)
        .Method("DeleteApp", &U::DeleteApp)
        .Method("CancelDownload", &U::CancelDownload)
        .Method("DownloadAFile",
                [](U& u, std::string app, std::string fileUrl, std::string localUrl,
                   std::function<void(float)> onProgress, std::function<void()> onComplete,
                   std::function<void()> onFail, std::optional<bool> isZip) {
                    // The three callbacks are moved on, as the lambda has no further use for them.
                    // Only isZip may be left out here, and it then counts as false, so the file is
                    // handled as a plain download unless the script asks otherwise.
                    u.DownloadAFile(app, fileUrl, localUrl, std::move(onProgress), std::move(onComplete),
                                    std::move(onFail), isZip.value_or(false));
                })
        .Method("BGDDownloadSonApp",
                [](U& u, LuaAny names, LuaAny versions, int downloadFileType, std::string fileExPathAB,
                   std::string fileExPathRaw) {
                    // Both tables are converted separately and their lengths are not compared
                    // here, so the two lists can differ in size when they reach the updater. A
                    // version written as the number 12 in Lua arrives as the text "12".
                    u.BGDDownloadSonApp(Texts(names), Texts(versions), downloadFileType, fileExPathAB,
                                        fileExPathRaw);
                })
        .Method("BGDCancelDownload", &U::BGDCancelDownload)
        .Method("GetResRootPath", &U::GetResRootPath)
        .Method("EncodeURL", &U::EncodeURL)
        .Method("ToastServer", &U::ToastServer)
        .Property("CurrentUrl", [](U& u) { return u.CurrentBase().url; })
        .Property("CurrentApp", [](U& u) { return u.CurrentApp(); })
        .Property("CurrentVersion", [](U& u) { return u.CurrentVersion(); });
}

// Unlike the updater above, this class takes its bases and requests as lists of record objects,
// which BasesOf and RequestsOf convert into the native records before the call. A name and its
// version therefore travel together and cannot get out of step.
void OpenBackground(engine::script::Bindings& bindings) {
    using B = AppBackgroundDownload;
    bindings.Class<B>("")
        .StaticProperty("Instance", [] { return B::Instance(); })
        .StaticMethod("IsInited", [] { return B::IsInited(); })
        .StaticProperty("MAINAPP", [] { return std::string(B::MAINAPP); })
        .WriteOnlyProperty("OnBGDProgress",
                           [](B& b, std::function<void(float)> f) { b.OnBGDProgress = std::move(f); })
        .WriteOnlyProperty("OnBGDComplete",
                           [](B& b, std::function<void(std::string)> f) {
                               // The same guard as in the updater: a cleared function becomes an
                               // empty slot, not a lambda around nothing.
                               b.OnBGDComplete = f ? [f](const std::string& app) { f(app); } : B::OnText{};
                           })
        .WriteOnlyProperty("OnBGDFail",
                           [](B& b, std::function<void(std::string)> f) {
                               b.OnBGDFail = f ? [f](const std::string& app) { f(app); } : B::OnText{};
                           })
        .Method("SetConfigUrl",
                [](B& b, std::vector<ConfigUrlsObject*> bases) { b.SetConfigUrl(BasesOf(bases)); })
        .Method("BGDDownloadSonApp",
                [](B& b, std::vector<SubAppConfigObject*> list, int downloadFileType,
                   std::string fileExPathAB, std::string fileExPathRaw) {
                    // The script's objects are converted at the moment of the call, while the file
                    // type and the two extra paths go through unchanged.
                    b.BGDDownloadSonApp(RequestsOf(list), downloadFileType, fileExPathAB, fileExPathRaw);
                })
        .Method("getNowDownloadingApp", &B::getNowDownloadingApp)
        .Method("getDownloadSubappList",
                [](B& b) -> std::optional<std::vector<SubAppConfigObject*>> {
                    // The pointer separates two cases that a plain list would merge: null means
                    // there is no queue, while a queue with no entries still gives a list, an
                    // empty one. The return type is spelled out because the two return statements
                    // have different types and could not be deduced.
                    if (const auto* list = b.getDownloadSubappList())
                        return RequestObjects(*list);
                    // The empty optional is what a script sees as nil, so it has to test for nil
                    // before it walks the list.
                    return std::nullopt;
                })
        .Method("BGDCheckSubAppInstalled", &B::BGDCheckSubAppInstalled)
        .Method("GetResRootPath", &B::GetResRootPath)
        .Method("EncodeURL", &B::EncodeURL)
        .Method("ToastServer", &B::ToastServer)
        .Method("BGDCancelDownload", &B::BGDCancelDownload)
        .Property("CurrentUrl", [](B& b) { return b.CurrentBase().url; });
}

} // namespace

// Registers both classes in one call. Each has its own Instance and its own callback slots, so a
// handler set on one is not set on the other.
void OpenAppUpdateAndDownloaderBinding(engine::script::Bindings& bindings) {
    OpenUpdater(bindings);
    OpenBackground(bindings);
}

} // namespace shell
