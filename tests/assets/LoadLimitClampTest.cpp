// The loading limit of the bundle and resource managers is clamped to 1..20 when the manager is
// created (a value set in a scene before the manager wakes).
#include "assets/AssetBundleManager.h"
#include "assets/ResManager.h"
#include "engine/core/GameObject.h"
#include "tests/assets/AssetsTest.h"

#include <gtest/gtest.h>

namespace assetstest {
namespace {

using LoadLimitClampTest = AssetsTest;

// Both managers on one inactive object, their limits set, then woken by activation.
std::pair<int, int> Woken(int bundleLimit, int resourceLimit) {
    engine::GameObject* go = engine::GameObject::Create("managers");
    go->SetActive(false);
    auto* bundles = go->AddComponent<shell::AssetBundleManager>();
    auto* resources = go->AddComponent<shell::ResManager>();
    bundles->maxLoadingCount = bundleLimit;
    resources->maxLoadingCount = resourceLimit;
    go->SetActive(true);
    return {bundles->maxLoadingCount, resources->maxLoadingCount};
}

TEST_F(LoadLimitClampTest, BelowOneBecomesOneAboveTwentyTwenty) {
    EXPECT_EQ(Woken(0, 25), std::make_pair(1, 20));
}

TEST_F(LoadLimitClampTest, EachManagerClampsItsOwn) {
    EXPECT_EQ(Woken(21, -3), std::make_pair(20, 1));
}

TEST_F(LoadLimitClampTest, InRangeIsKept) {
    EXPECT_EQ(Woken(7, 20), std::make_pair(7, 20));
}

} // namespace
} // namespace assetstest
