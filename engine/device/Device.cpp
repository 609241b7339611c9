// Device facts: one process-wide record and the name tables of the device enumerations.
#include "engine/device/Device.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace engine {
namespace {

// Keeps the device facts in one process-wide record and translates three enumerations to and from
// text. The getters and setters go straight to that record through State(), with no copy held
// elsewhere, so a set value is what the next read returns. The initialisers here are the defaults,
// and Reset() brings them back by assigning a new record. The name functions do not touch the
// record: they use constant tables in which a name's position is its enumerator's value.
struct DeviceState {
    RuntimePlatform platform = RuntimePlatform::LinuxPlayer;
    SystemLanguage language = SystemLanguage::English;
    int screenWidth = 720;
    int screenHeight = 1280;
    float dpi = 160.0f;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::string model = "Linux desktop";
    std::string uniqueIdentifier;
};

// The record is built on the first call, so code that runs during static initialisation already
// finds the defaults in place.
DeviceState& State() {
    static DeviceState state;
    return state;
}

// Must stay in the order of RuntimePlatform: Android has the value 1 and is read from index 1.
constexpr std::array<const char*, 3> kPlatformNames = {"LinuxPlayer", "Android", "IPhonePlayer"};

constexpr std::array<const char*, 43> kLanguageNames = {
    "Afrikaans",
    "Arabic",
    "Basque",
    "Belarusian",
    "Bulgarian",
    "Catalan",
    "Chinese",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Faroese",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hebrew",
    "Hungarian",
    "Icelandic",
    "Indonesian",
    "Italian",
    "Japanese",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romanian",
    "Russian",
    "SerboCroatian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
    "ChineseSimplified",
    "ChineseTraditional",
    "Unknown",
};
// Unknown is the last enumerator, with value 42, so the table must have 43 entries. Adding a
// language without resizing the table stops the build; the order of the names is not compared.
static_assert(kLanguageNames.size() == static_cast<std::size_t>(SystemLanguage::Unknown) + 1);

constexpr std::array<const char*, 3> kReachabilityNames = {"NotReachable", "ReachableViaCarrierDataNetwork",
                                                           "ReachableViaLocalAreaNetwork"};

template <class Enum, std::size_t N> const char* NameOf(const std::array<const char*, N>& names, Enum value) {
    auto index = static_cast<std::size_t>(value);
    // A negative value turns into a huge index in the unsigned cast, so this one test covers both
    // ends and gives an empty string rather than null.
    return index < N ? names[index] : "";
}

// The inverse of NameOf over the same table. Enum appears only in the return type, so callers must
// name it, while N is deduced.
template <class Enum, std::size_t N>
std::optional<Enum> FromName(const std::array<const char*, N>& names, std::string_view name) {
    // Comparing with a string_view compares the characters, not the pointers. "English" is found
    // at index 10 and becomes SystemLanguage::English; "english" is not found.
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end())
        return std::nullopt;
    return static_cast<Enum>(std::distance(names.begin(), it));
}

} // namespace

const char* RuntimePlatformName(RuntimePlatform platform) {
    return NameOf(kPlatformNames, platform);
}
const char* SystemLanguageName(SystemLanguage language) {
    return NameOf(kLanguageNames, language);
}
const char* NetworkReachabilityName(NetworkReachability reachability) {
    return NameOf(kReachabilityNames, reachability);
}

std::optional<RuntimePlatform> RuntimePlatformFromName(std::string_view name) {
    return FromName<RuntimePlatform>(kPlatformNames, name);
}
std::optional<SystemLanguage> SystemLanguageFromName(std::string_view name) {
    return FromName<SystemLanguage>(kLanguageNames, name);
}
std::optional<NetworkReachability> NetworkReachabilityFromName(std::string_view name) {
    return FromName<NetworkReachability>(kReachabilityNames, name);
}

RuntimePlatform Device::Platform() {
    return State().platform;
}
void Device::SetPlatform(RuntimePlatform platform) {
    State().platform = platform;
}
bool Device::IsMobile() {
    return State().platform == RuntimePlatform::Android || State().platform == RuntimePlatform::IPhonePlayer;
}

SystemLanguage Device::Language() {
    return State().language;
}
void Device::SetLanguage(SystemLanguage language) {
    State().language = language;
}

int Device::ScreenWidth() {
    return State().screenWidth;
}
int Device::ScreenHeight() {
    return State().screenHeight;
}
void Device::SetScreenSize(int width, int height) {
    State().screenWidth = width;
    State().screenHeight = height;
}
float Device::Dpi() {
    return State().dpi;
}
void Device::SetDpi(float dpi) {
    State().dpi = dpi;
}

NetworkReachability Device::Reachability() {
    return State().reachability;
}
void Device::SetReachability(NetworkReachability reachability) {
    State().reachability = reachability;
}

// The reference is to the stored string itself, so a later SetModel() or Reset() changes what its
// holder reads; copy it to keep the old text.
const std::string& Device::Model() {
    return State().model;
}
void Device::SetModel(std::string_view model) {
    // Copies the characters, so the caller's buffer need not outlive the call.
    State().model = std::string(model);
}
const std::string& Device::UniqueIdentifier() {
    return State().uniqueIdentifier;
}
void Device::SetUniqueIdentifier(std::string_view id) {
    State().uniqueIdentifier = std::string(id);
}

void Device::Reset() {
    State() = DeviceState();
}

} // namespace engine
