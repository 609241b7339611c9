// Server bases, URL sets, resource roots and path encoding.
#include "update/ServerLayout.h"

#include "engine/io/JsonRecord.h"
#include "engine/io/WallClock.h"

#include <chrono>
#include <ctime>
#include <stdexcept>

#ifndef SHELL_CDN_CHINA_BASE
// Used as a whole base, so a value set by the build has to end in "/", because paths are appended
// directly.
#define SHELL_CDN_CHINA_BASE "https://cdn-cn.shell.invalid/"
#endif
#ifndef SHELL_CDN_STORAGE_HOST
// Takes no trailing "/", since the kStoragePath appended to it begins with one.
#define SHELL_CDN_STORAGE_HOST "https://storage.shell.invalid"
#endif
#ifndef SHELL_CDN_GLOBAL_BASE
#define SHELL_CDN_GLOBAL_BASE "https://cdn.shell.invalid/"
#endif

namespace shell {
namespace {

// An empty list means no override, which is how BuiltInUrls knows to use the build's hosts.
std::vector<std::string>& Override() {
    static std::vector<std::string> urls;
    return urls;
}

ConfigUrls Base(std::string url) {
    ConfigUrls base;
    base.url = std::move(url);
    return base;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty())
        return;
    // The search resumes behind the inserted text, so a replacement that itself contains the
    // searched text cannot loop for ever.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

} // namespace

std::vector<ConfigUrls> ServerLayout::BuiltInUrls(bool inMainlandChina) {
    std::vector<ConfigUrls> bases;
    if (!Override().empty()) {
        for (const std::string& url : Override())
            bases.push_back(Base(url));
        return bases;
    }
    if (inMainlandChina)
        return {Base(SHELL_CDN_CHINA_BASE)};
    return {Base(std::string(SHELL_CDN_STORAGE_HOST) + kStoragePath), Base(SHELL_CDN_GLOBAL_BASE)};
}

void ServerLayout::SetBuiltInOverride(std::vector<std::string> baseUrls) {
    // An empty URL stays empty, since with "/" added Probe would no longer skip it as unusable.
    for (std::string& url : baseUrls)
        if (!url.empty() && url.back() != '/')
            url += '/';
    Override() = std::move(baseUrls);
}

RemoteConfig ServerLayout::ParseRemoteConfig(std::string_view json) {
    RemoteConfig config;
    if (auto result = engine::JsonRecord::FromJson(json, config); !result)
        throw std::runtime_error(result.error);
    return config;
}

std::string ServerLayout::ResRootPath(bool android, bool testChannel, std::string_view storeName,
                                      std::string_view app, int version) {
    std::string root = android ? "android/" : "ios/";
    root += testChannel ? "test/" : "production/";
    // For the main app in production on Android, store "abc" and version 12 give
    // "android/production/abc-12/"; store "gp" gives "android/production/12/".
    if (android && app == MAINAPP && storeName != "gp") {
        root += storeName;
        root += '-';
    }
    root += std::to_string(version);
    root += '/';
    return root;
}

std::string ServerLayout::EncodeURL(std::string_view path, std::string_view slash) {
    std::string encoded(path);
    // Doubles are joined while the separator is still "/": with slash "%2F", "a//b/c" becomes
    // "a/b/c" and then "a%2Fb%2Fc".
    ReplaceAll(encoded, "//", "/");
    if (slash != "/")
        ReplaceAll(encoded, "/", slash);
    return encoded;
}

std::string ServerLayout::Query(std::string_view suffix, std::string_view tag) {
    std::string query = "?";
    // Suffix "k=1" and tag "5" give "?k=1&ran=5"; without a suffix the result is "?ran=5".
    if (!suffix.empty()) {
        query += suffix;
        query += '&';
    }
    query += "ran=";
    query += tag;
    return query;
}

std::string ServerLayout::TimeStamp() {
    const std::time_t now = engine::WallClock::NowSeconds();
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return text;
}

} // namespace shell
