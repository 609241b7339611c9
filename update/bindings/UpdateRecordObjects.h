// The update module's records as script objects: AppUpdateAndDownloader.ConfigUrls (a server base),
// .RemoteConfig (the URL sets, arrays of ConfigUrls objects) and .SubAppConfig (a sub-app request).
// Each object is world-owned and holds its record; the helpers convert to and from the records the
// update classes take, and give back the objects a script handed over. Main thread.
#pragma once

#include "engine/core/Object.h"
#include "update/ServerLayout.h"
#include "update/SubAppConfig.h"

#include <vector>

namespace shell {

class ConfigUrlsObject final : public engine::Object {
    SHELL_OBJECT(ConfigUrlsObject, engine::Object)
public:
    ConfigUrls record;
};

class RemoteConfigObject final : public engine::Object {
    SHELL_OBJECT(RemoteConfigObject, engine::Object)
public:
    std::vector<engine::Handle<ConfigUrlsObject>> urls, test_urls;
};

class SubAppConfigObject final : public engine::Object {
    SHELL_OBJECT(SubAppConfigObject, engine::Object)
public:
    SubAppConfig record;
};

// The objects a script handed over, as it gave them (nil for one destroyed since).
template <class T> std::vector<T*> Live(const std::vector<engine::Handle<T>>& handles) {
    std::vector<T*> objects;
    for (const auto& handle : handles)
        objects.push_back(handle.Get());
    return objects;
}

// The records of the objects a script gave (nil elements are left out).
std::vector<ConfigUrls> BasesOf(const std::vector<ConfigUrlsObject*>& objects);
std::vector<SubAppConfig> RequestsOf(const std::vector<SubAppConfigObject*>& objects);
// New script objects holding copies of the records.
std::vector<SubAppConfigObject*> RequestObjects(const std::vector<SubAppConfig>& requests);

} // namespace shell
