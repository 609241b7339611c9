// Facts about the device the app runs on: platform, system language, screen, network reachability,
// model and unique id. Set by the player (from its options or the device profile)
// or by a test; each has a desktop default. Process-wide values; main thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer };

// The engine's language names; Unknown when the system language is none of these.
enum class SystemLanguage {
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified,
    ChineseTraditional,
    Unknown,
};

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

const char* RuntimePlatformName(RuntimePlatform platform);
const char* SystemLanguageName(SystemLanguage language);
const char* NetworkReachabilityName(NetworkReachability reachability);
// Exact, case-sensitive names as above; nullopt for any other text.
std::optional<RuntimePlatform> RuntimePlatformFromName(std::string_view name);
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name);
std::optional<NetworkReachability> NetworkReachabilityFromName(std::string_view name);

class Device {
public:
    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);
    // Android or iPhone.
    static bool IsMobile();

    static SystemLanguage Language();
    static void SetLanguage(SystemLanguage language);

    // Screen size in pixels and density in dots per inch.
    static int ScreenWidth();
    static int ScreenHeight();
    static void SetScreenSize(int width, int height);
    static float Dpi();
    static void SetDpi(float dpi);

    static NetworkReachability Reachability();
    static void SetReachability(NetworkReachability reachability);

    static const std::string& Model();
    static void SetModel(std::string_view model);
    static const std::string& UniqueIdentifier();
    static void SetUniqueIdentifier(std::string_view id);

    // Back to the desktop defaults: LinuxPlayer, English, 720x1280 at 160 dpi, local area network,
    // 60 frames per second, model "Linux desktop", empty id.
    static void Reset();
};

} // namespace engine
