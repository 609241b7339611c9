// The service façades other than the internal one, and the enumerations the façades and the ads
// flows pass as plain integers: AdType, BannerAdPosition, AnalyticsType, MoreGameAnimationType.
#include "engine/core/Math.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/StringMapMarshal.h"
#include "platform/AdsManagerScript.h"
#include "platform/AnalyticsSDKScript.h"
#include "platform/MoreGameManagerScript.h"
#include "platform/NewsBlastScript.h"
#include "platform/PluginPayloads.h"
#include "platform/RateToolScript.h"
#include "platform/RuntimePermissionScript.h"
#include "platform/ShareControllerScript.h"
#include "platform/bindings/PlatformBindings.h"

#include <string_view>

namespace shell {

namespace {

using Text = std::string;

// Registers the enumerations and then the service façades with the script layer, one helper for
// each group. Scripts handle the enumerations as plain integers, so the façade methods below take
// int32_t where a type or position is meant. Façade objects are made through NewFacade, and their
// methods are mostly lambdas that turn script values into the C++ arguments. The helpers share no
// state beyond the bindings object they add to.
void OpenEnums(engine::script::Bindings& bindings) {
    // Each name is paired by hand with its enumerator, since C++ offers no list of an
    // enumeration's names to loop over. A new enumerator stays unknown to scripts until it is
    // added here, while a changed number follows by itself, because the value comes from the
    // enumerator.
    bindings.Enum<AdType>("", "AdType",
                          {{"AdTypeBannerAds", AdType::AdTypeBannerAds},
                           {"AdTypeInterstitialAds", AdType::AdTypeInterstitialAds},
                           {"AdTypeCrossPromoAds", AdType::AdTypeCrossPromoAds},
                           {"AdTypeRewardedAds", AdType::AdTypeRewardedAds},
                           {"AdTypeNativeAds", AdType::AdTypeNativeAds},
                           {"AdTypeNone", AdType::AdTypeNone}});
    using P = BannerAdPosition;
    // The nine entries form a grid of three rows (top, center, bottom) by three columns (left,
    // center, right), with kLayoutCenter in the middle.
    bindings.Enum<P>("", "BannerAdPosition",
                     {{"kLayoutTopLeft", P::kLayoutTopLeft},
                      {"kLayoutTopCenter", P::kLayoutTopCenter},
                      {"kLayoutTopRight", P::kLayoutTopRight},
                      {"kLayoutCenterLeft", P::kLayoutCenterLeft},
                      {"kLayoutCenter", P::kLayoutCenter},
                      {"kLayoutCenterRight", P::kLayoutCenterRight},
                      {"kLayoutBottomLeft", P::kLayoutBottomLeft},
                      {"kLayoutBottomCenter", P::kLayoutBottomCenter},
                      {"kLayoutBottomRight", P::kLayoutBottomRight}});
    using A = AnalyticsType;
    bindings.Enum<A>("", "AnalyticsType",
                     {{"AT_UNKNOWN", A::AT_UNKNOWN},
                      {"AT_FLURRY", A::AT_FLURRY},
                      {"AT_NATIVE", A::AT_NATIVE},
                      {"AT_GOOGLE", A::AT_GOOGLE},
                      {"AT_QUANTCAST", A::AT_QUANTCAST}});
    using M = MoreGameAnimationType;
    bindings.Enum<M>(
        "", "MoreGameAnimationType",
        {{"MGAT_NORMAL", M::MGAT_NORMAL}, {"MGAT_BOUNCE", M::MGAT_BOUNCE}, {"MGAT_EXPAND", M::MGAT_EXPAND}});
}

void OpenAds(engine::script::Bindings& bindings) {
    using S = AdsManagerScript;
    // The ad type and position are passed on as the integers the script gave. A script would write
    // AdType.AdTypeBannerAds, and the number behind that name is what ShowAd, RemoveAd or
    // SetPosition receives.
    bindings.Class<S>("")
        .Constructor(&NewFacade<S>)
        .Method("SetGameObjectName", [](S& s, Text name) { s.SetGameObjectName(name); })
        .Method("ShowAd", [](S& s, int32_t adType) { return s.ShowAd(adType); })
        .Method("ShowAdWithInfo",
                [](S& s, int32_t adType, StringMap dic) { return s.ShowAdWithInfo(adType, dic); })
        .Method("RemoveAd", [](S& s, int32_t adType) { s.RemoveAd(adType); })
        .Method("SetPosition",
                [](S& s, int32_t adType, int32_t position) { s.SetPosition(adType, position); })
        .Method("GetBannerSize",
                [](S& s) {
                    // The façade answers with two values, which are split here and joined into one
                    // vector, so that a script gets a single result. A banner of 320 by 50 comes
                    // back as a vector with 320 first and 50 second.
                    auto [width, height] = s.GetBannerSize();
                    return engine::Vector2{width, height};
                })
        .Method("StartAdsRequests", &S::StartAdsRequests)
        .Method("StopAdsRequests", &S::StopAdsRequests)
        .Method("NotifyToPreloadAds", &S::NotifyToPreloadAds)
        .Method("IsBannerShowing", &S::IsBannerShowing)
        .Method("ShellIsReady", &S::ShellIsReady)
        .Method("CanShowAdOnResume", &S::CanShowAdOnResume);
}

void OpenAnalytics(engine::script::Bindings& bindings) {
    using S = AnalyticsSDKScript;
    // SendEvent has three forms under one name, told apart by their arguments: two texts; three
    // texts and an integer; or a text and a string map. The first and last both take two
    // arguments, so only the second one, text or table, separates them. A further form with two
    // arguments would have to differ there as well.
    bindings.Class<S>("")
        .Constructor(&NewFacade<S>)
        .Method("StartSession", [](S& s, int32_t types) { s.StartSession(types); })
        .Method("StartAllSessions", &S::StartAllSessions)
        .Method("EndSession", &S::EndSession)
        .Method(
            "SendEvent", [](S& s, Text action, Text label) { s.SendEvent(action, label); },
            [](S& s, Text category, Text action, Text label, int64_t value) {
                // The value is 64 bits wide, so a count such as 3000000000, beyond the range of
                // int32_t, passes through here whole.
                s.SendEvent(category, action, label, value);
            },
            [](S& s, Text eventName, StringMap data) { s.SendEvent(eventName, data); })
        .Method("SendScreenEvent", [](S& s, Text name) { s.SendScreenEvent(name); })
        .Method("SendSubAppName", [](S& s, Text name) { s.SendSubAppName(name); })
        .Method("SetDebugMode", [](S& s, bool debug) { s.SetDebugMode(debug); })
        .Method("GetDebugMode", &S::GetDebugMode)
        .Method("SetUserProperty", [](S& s, Text key, Text value) { s.SetUserProperty(key, value); });
}

// Copies the bytes of a Lua string into the form SaveImage takes. Where char is signed, a byte
// such as 0xFF reads as -1 and becomes 255 again on conversion to uint8_t, so image data comes
// through unchanged. An empty text gives an empty vector.
std::vector<uint8_t> Bytes(std::string_view text) {
    // The braces hold two iterators, which do not convert to uint8_t, so the range constructor is
    // chosen and not a list of two elements.
    return {text.begin(), text.end()};
}

// Gathers four façades, each with its own builder, so their entries are independent and may be
// reordered freely.
void OpenSmallFacades(engine::script::Bindings& bindings) {
    bindings.Class<NewsBlastScript>("")
        .Constructor(&NewFacade<NewsBlastScript>)
        .Method("SetGameObjectNameForNB",
                [](NewsBlastScript& s, Text name) { s.SetGameObjectNameForNB(name); })
        .Method("StartNews", [](NewsBlastScript& s, bool debug) { s.StartNews(debug); })
        .Method("CancelShowNewsBlast", &NewsBlastScript::CancelShowNewsBlast);
    // RateForID takes two texts, the id before the message; the compiler would not notice a swap.
    bindings.Class<RateToolScript>("")
        .Constructor(&NewFacade<RateToolScript>)
        .Method("SetGameObjectNameForRT",
                [](RateToolScript& s, Text name) { s.SetGameObjectNameForRT(name); })
        .Method("RateForID", [](RateToolScript& s, Text id, Text message) { s.RateForID(id, message); })
        .Method("HasRated", &RateToolScript::HasRated)
        .Method("OpenUrl", [](RateToolScript& s, Text url) { s.OpenUrl(url); });
    using Share = ShareControllerScript;
    // ShareToEmail alone takes a subject, and it comes first; the other share calls take the
    // message and then the image path. SaveImage starts with the path and has the image bytes
    // second.
    bindings.Class<Share>("")
        .Constructor(&NewFacade<Share>)
        .Method("SetGameObjectNameForShare", [](Share& s, Text name) { s.SetGameObjectNameForShare(name); })
        .Method("ShareToAll", [](Share& s, Text message, Text path) { s.ShareToAll(message, path); })
        .Method("ShareToEmail", [](Share& s, Text subject, Text message,
                                   Text path) { s.ShareToEmail(subject, message, path); })
        .Method("ShareToFacebook",
                [](Share& s, Text message, Text path) { s.ShareToFacebook(message, path); })
        .Method("ShareToTwitter", [](Share& s, Text message, Text path) { s.ShareToTwitter(message, path); })
        .Method("SaveImage", [](Share& s, Text path, std::string_view bytes, int32_t length) {
            // SaveImage takes a pointer, so the copy needs a name and must outlive the call. It is
            // released when the lambda returns.
            std::vector<uint8_t> data = Bytes(bytes);
            // The result is an optional string that owns its text, so it does not depend on the
            // vector above. Off a device it is empty.
            return s.SaveImage(path, &data, length);
        });
    using Permission = RuntimePermissionScript;
    // Scripts can get this façade in two ways: the constructor makes a new object in the world,
    // while getInstance returns the one the class itself supplies.
    bindings.Class<Permission>("")
        .Constructor(&NewFacade<Permission>)
        .StaticMethod("getInstance", [] { return Permission::getInstance(); })
        .Method("setGameObjectName", [](Permission& s, Text name) { s.setGameObjectName(name); })
        .Method("requestRuntimePermissions", [](Permission& s, int32_t code, int64_t permission) {
            // The permission is 64 bits wide and the code 32; narrowing the permission here would
            // lose its upper half.
            s.requestRuntimePermissions(code, permission);
        });
}

} // namespace

// The four groups register different names and none reads what another added, so their order
// carries no meaning.
void OpenServiceFacadeBindings(engine::script::Bindings& bindings) {
    OpenEnums(bindings);
    OpenAds(bindings);
    OpenAnalytics(bindings);
    OpenSmallFacades(bindings);
}

} // namespace shell
