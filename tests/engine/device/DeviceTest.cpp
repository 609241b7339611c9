// Device facts: the engine's enumeration names both ways, and the desktop defaults.
#include "engine/device/Device.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Converts enumeration values to names and back, then changes the device settings and resets them.
// The name lookups return an optional, so an unknown name is told apart from a real value. The
// settings are static and shared by the whole process, so the last test ends on Reset and leaves
// the defaults behind.
TEST(Device, LanguageNamesMapBothWays) {
    // Unknown is the upper bound of the loop, so a language numbered after it would go unchecked.
    for (int i = 0; i <= static_cast<int>(SystemLanguage::Unknown); ++i) {
        auto language = static_cast<SystemLanguage>(i);
        EXPECT_EQ(SystemLanguageFromName(SystemLanguageName(language)), language) << i;
    }
    EXPECT_STREQ(SystemLanguageName(SystemLanguage::ChineseSimplified), "ChineseSimplified");
    EXPECT_STREQ(SystemLanguageName(SystemLanguage::ChineseTraditional), "ChineseTraditional");
    EXPECT_STREQ(SystemLanguageName(SystemLanguage::Chinese), "Chinese");
    EXPECT_STREQ(SystemLanguageName(SystemLanguage::Japanese), "Japanese");
    // Matching is case-sensitive, and a name that matches nothing gives no value rather than
    // SystemLanguage::Unknown.
    EXPECT_EQ(SystemLanguageFromName("english"), std::nullopt);
    EXPECT_EQ(SystemLanguageFromName(""), std::nullopt);
}

TEST(Device, PlatformAndReachabilityNamesMapBothWays) {
    for (auto platform :
         {RuntimePlatform::LinuxPlayer, RuntimePlatform::Android, RuntimePlatform::IPhonePlayer})
        EXPECT_EQ(RuntimePlatformFromName(RuntimePlatformName(platform)), platform);
    for (auto reachability :
         {NetworkReachability::NotReachable, NetworkReachability::ReachableViaCarrierDataNetwork,
          NetworkReachability::ReachableViaLocalAreaNetwork})
        EXPECT_EQ(NetworkReachabilityFromName(NetworkReachabilityName(reachability)), reachability);
    EXPECT_STREQ(RuntimePlatformName(RuntimePlatform::IPhonePlayer), "IPhonePlayer");
    EXPECT_EQ(RuntimePlatformFromName("Windows"), std::nullopt);
}

TEST(Device, SettingsAndTheDesktopDefaults) {
    // Each setting is moved away from its default, so the checks after Reset cannot pass just
    // because nothing had changed.
    Device::SetPlatform(RuntimePlatform::Android);
    Device::SetLanguage(SystemLanguage::Korean);
    Device::SetScreenSize(1080, 2340);
    Device::SetReachability(NetworkReachability::NotReachable);
    EXPECT_TRUE(Device::IsMobile());
    EXPECT_EQ(Device::Language(), SystemLanguage::Korean);
    EXPECT_EQ(Device::ScreenHeight(), 2340);
    Device::SetPlatform(RuntimePlatform::IPhonePlayer);
    EXPECT_TRUE(Device::IsMobile());

    Device::Reset();
    EXPECT_EQ(Device::Platform(), RuntimePlatform::LinuxPlayer);
    EXPECT_FALSE(Device::IsMobile());
    EXPECT_EQ(Device::Language(), SystemLanguage::English);
    EXPECT_EQ(Device::ScreenWidth(), 720);
    EXPECT_EQ(Device::ScreenHeight(), 1280);
    EXPECT_EQ(Device::Reachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
}

} // namespace
