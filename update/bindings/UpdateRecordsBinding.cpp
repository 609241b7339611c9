// AppUpdateAndDownloader.ConfigUrls(url, slash, suffix) with url, slash and suffix (slash "/" and
// suffix "" when left out); AppUpdateAndDownloader.RemoteConfig() with urls and test_urls (arrays of
// ConfigUrls objects); AppUpdateAndDownloader.SubAppConfig(name, version) with _ProjectName and
// _Version. Scripts hand them to AppBackgroundDownload (SetConfigUrl, BGDDownloadSonApp).
#include "engine/core/World.h"
#include "engine/script/ClassBuilder.h"
#include "update/bindings/UpdateBindings.h"
#include "update/bindings/UpdateRecordObjects.h"

#include <optional>

namespace shell {

// Lets scripts build and edit the update module's records, and moves those records between script
// objects and plain C++ values. Each constructor creates its object in the current world, and the
// property accessors work directly on what that object holds. BasesOf and RequestsOf copy records
// out of the objects, while RequestObjects wraps copies in new ones. A remote configuration
// differs from the other two types: it holds handles to other script objects instead of a record
// of its own.
SHELL_DEFINE_TYPE_NAMED(ConfigUrlsObject, "AppUpdateAndDownloader.ConfigUrls") {}
SHELL_DEFINE_TYPE_NAMED(RemoteConfigObject, "AppUpdateAndDownloader.RemoteConfig") {}
SHELL_DEFINE_TYPE_NAMED(SubAppConfigObject, "AppUpdateAndDownloader.SubAppConfig") {}

// Order is kept but null elements close up, so positions can shift: {a, null, b} gives two
// records, with b at index 1. The results are copies, so a script that edits an object later does
// not change them.
std::vector<ConfigUrls> BasesOf(const std::vector<ConfigUrlsObject*>& objects) {
    std::vector<ConfigUrls> bases;
    for (const ConfigUrlsObject* object : objects)
        if (object)
            bases.push_back(object->record);
    return bases;
}

std::vector<SubAppConfig> RequestsOf(const std::vector<SubAppConfigObject*>& objects) {
    std::vector<SubAppConfig> requests;
    for (const SubAppConfigObject* object : objects)
        if (object)
            requests.push_back(object->record);
    return requests;
}

// Makes one new object per request, in the same order, even for equal requests. Needs a current
// world to create them in.
std::vector<SubAppConfigObject*> RequestObjects(const std::vector<SubAppConfig>& requests) {
    std::vector<SubAppConfigObject*> objects;
    for (const SubAppConfig& request : requests) {
        auto* object = engine::World::Current().Create<SubAppConfigObject>();
        object->record = request;
        objects.push_back(object);
    }
    return objects;
}

namespace {

using Bases = std::vector<ConfigUrlsObject*>;

// The defaults apply only to arguments left out. An explicit empty slash stays empty and does not
// turn into "/".
void OpenConfigUrls(engine::script::Bindings& bindings) {
    using O = ConfigUrlsObject;
    bindings.Class<O>("AppUpdateAndDownloader", "ConfigUrls")
        .Constructor([](std::optional<std::string> url, std::optional<std::string> slash,
                        std::optional<std::string> suffix) {
            O* object = engine::World::Current().Create<O>();
            object->record.url = url.value_or("");
            object->record.slash = slash.value_or("/");
            object->record.suffix = suffix.value_or("");
            return object;
        })
        .Property(
            "url", [](O& o) { return o.record.url; },
            [](O& o, std::string url) { o.record.url = std::move(url); })
        .Property(
            "slash", [](O& o) { return o.record.slash; },
            [](O& o, std::string slash) { o.record.slash = std::move(slash); })
        .Property(
            "suffix", [](O& o) { return o.record.suffix; },
            [](O& o, std::string suffix) { o.record.suffix = std::move(suffix); });
}

// The lists share the ConfigUrls objects, so an edit to one of them shows through here too. Each
// read builds a new vector from the handles, and an object destroyed since keeps its place as
// null. Assigning replaces the whole list.
void OpenRemoteConfig(engine::script::Bindings& bindings) {
    using O = RemoteConfigObject;
    bindings.Class<O>("AppUpdateAndDownloader", "RemoteConfig")
        .Constructor([] { return engine::World::Current().Create<O>(); })
        .Property(
            "urls", [](O& o) { return Live(o.urls); },
            [](O& o, Bases bases) { o.urls.assign(bases.begin(), bases.end()); })
        .Property(
            "test_urls", [](O& o) { return Live(o.test_urls); },
            [](O& o, Bases bases) { o.test_urls.assign(bases.begin(), bases.end()); });
}

// A missing name becomes an empty string and a missing version 0. The setters write the record's
// fields directly, without going through the SubAppConfig constructor again.
void OpenSubAppConfig(engine::script::Bindings& bindings) {
    using O = SubAppConfigObject;
    bindings.Class<O>("AppUpdateAndDownloader", "SubAppConfig")
        .Constructor([](std::optional<std::string> name, std::optional<int> version) {
            O* object = engine::World::Current().Create<O>();
            object->record = SubAppConfig(name.value_or(""), version.value_or(0));
            return object;
        })
        .Property(
            "_ProjectName", [](O& o) { return o.record._ProjectName; },
            [](O& o, std::string name) { o.record._ProjectName = std::move(name); })
        .Property(
            "_Version", [](O& o) { return o.record._Version; },
            [](O& o, int version) { o.record._Version = version; });
}

} // namespace

void OpenUpdateRecordsBinding(engine::script::Bindings& bindings) {
    OpenConfigUrls(bindings);
    OpenRemoteConfig(bindings);
    OpenSubAppConfig(bindings);
}

} // namespace shell
