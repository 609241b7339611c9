// The resource server's layout: server bases (ConfigUrls) and URL sets (RemoteConfig) with their JSON,
// the built-in sets (build settings; a run can replace them, as `shellplay --cdn` does), resource roots
// (platform, channel, store prefix, version), path encoding and cache-defeating queries. Plain
// functions and records; main thread (the built-in override is set once at start).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct ConfigUrls {
    std::string url;         // ends in "/"; paths are appended without a separator
    std::string slash = "/"; // replaces every "/" of a path for this base
    std::string suffix;      // query text added to every request; empty for none

    template <class V> static void Describe(V& v, ConfigUrls& c) {
        v("url", c.url);
        v("slash", c.slash);
        v("suffix", c.suffix);
    }
};

struct RemoteConfig {
    std::vector<ConfigUrls> urls;      // production mode
    std::vector<ConfigUrls> test_urls; // test mode

    template <class V> static void Describe(V& v, RemoteConfig& c) {
        v("urls", c.urls);
        v("test_urls", c.test_urls);
    }
};

class ServerLayout {
public:
    static constexpr const char* MAINAPP = "mainapp";
    // The fixed path of the primary storage base, under which its tree starts.
    static constexpr const char* kStoragePath = "/file/kestrel9/";

    // The built-in bases: the China CDN alone in mainland China, else the primary storage base and
    // the global CDN, in that order; each with slash "/" and no suffix. An override replaces them.
    static std::vector<ConfigUrls> BuiltInUrls(bool inMainlandChina);
    // Replaces the built-in bases for this process (in base order; "/" is added to a URL without
    // one); an empty list goes back to the build's hosts.
    static void SetBuiltInOverride(std::vector<std::string> baseUrls);

    // Parses the native SDK's URL sets; throws std::runtime_error with the reason.
    static RemoteConfig ParseRemoteConfig(std::string_view json);

    // platform folder + channel folder + store prefix + version + "/". The store prefix is
    // storeName + "-", only on Android, only for the main app, and never for the store "gp".
    static std::string ResRootPath(bool android, bool testChannel, std::string_view storeName,
                                   std::string_view app, int version);

    // Every "//" becomes "/", then every "/" becomes slash unless slash is exactly "/".
    static std::string EncodeURL(std::string_view path, std::string_view slash);

    // "?" + suffix + "&" (when the suffix is not empty) + "ran=" + tag.
    static std::string Query(std::string_view suffix, std::string_view tag);
    // 14 decimal digits from the local clock (year to second), which only defeat caches.
    static std::string TimeStamp();
};

} // namespace shell
