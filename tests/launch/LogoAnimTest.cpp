// The logo animation: the landscape rule, the intro's timing (pot moved and parts faded in, then the
// letters), the letter pulse visiting one letter a second in turn, the character loop's period of
// three seconds with its sound at the start of each, autoPlay, and Stop leaving nothing running.
#include "launch/LogoAnim.h"

#include "assets/AssetsTypes.h"
#include "assets/AudioManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/device/Device.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "launch/LaunchTypes.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;
using namespace shell;

namespace {

class LogoAnimTest : public shelltest::EngineTest {
protected:
    LogoAnimTest() {
        RegisterLaunchTypes();
        Device::SetScreenSize(1080, 1920);
    }
    ~LogoAnimTest() override { Device::Reset(); }

    // An image at alpha 0 under parent.
    Image* MakeImage(const std::string& name, Transform& parent) {
        GameObject* go = GameObject::Create(name, RectTransform::StaticType());
        go->transform().SetParent(&parent, false);
        auto* image = go->AddComponent<Image>();
        image->SetColor({1, 1, 1, 0});
        return image;
    }
    LogoAnim* MakeLogo(int letters) {
        GameObject* root = GameObject::Create("LogoRoot");
        for (const char* part : {"logo", "pot", "egg", "baconic"}) {
            GameObject* go = GameObject::Create(part, RectTransform::StaticType());
            go->transform().SetParent(&root->transform(), false);
            parts.push_back(&go->transform());
        }
        for (int i = 0; i < letters; ++i)
            MakeImage("letter" + std::to_string(i), *parts[0]);
        potImage = MakeImage("potBody", *parts[1]);
        eggImage = parts[2]->gameObject().AddComponent<Image>();
        eggImage->SetColor({1, 1, 1, 0});
        return root->AddComponent<LogoAnim>();
    }
    Transform& Letter(int i) { return *parts[0]->GetChild(i); }
    // Steps 20 frames a second until the time since the first step reaches seconds.
    void RunUntil(double seconds) {
        while (elapsed + 1e-9 < seconds) {
            Frame(0.05);
            elapsed += 0.05;
            for (int i = 0; i < parts[0]->ChildCount(); ++i) {
                bool up = Letter(i).LocalScale().x > 1.001f;
                if (up && !wasUp[i])
                    pulses.push_back({i, elapsed});
                wasUp[i] = up;
            }
        }
    }

    std::vector<Transform*> parts; // logo, pot, egg, baconic
    Image* potImage = nullptr;
    Image* eggImage = nullptr; // on the egg itself
    double elapsed = 0;
    std::vector<std::pair<int, double>> pulses; // letter, time its pulse began
    bool wasUp[8] = {};
};

TEST_F(LogoAnimTest, ALandscapeScreenShrinksLogoAndPotAndAPortraitOneDoesNot) {
    struct Case {
        int width, height;
        float scale;
    };
    for (Case c : {Case{1920, 1080, 0.8f}, Case{1080, 1920, 1.0f}, Case{1000, 1000, 1.0f}}) {
        Device::SetScreenSize(c.width, c.height);
        LogoAnim* anim = MakeLogo(1);
        anim->Play();
        EXPECT_FLOAT_EQ(parts[0]->LocalScale().x, c.scale) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(parts[1]->LocalScale().y, c.scale) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(parts[2]->LocalScale().x, 1.0f) << "the egg keeps its scale";
        anim->Stop();
        DestroyImmediate(&anim->gameObject());
        parts.clear();
    }
}

TEST_F(LogoAnimTest, IntroThenOneLetterASecondInTurnAndACharacterLoopOfThreeSeconds) {
    LogoAnim* anim = MakeLogo(5);
    anim->Play();
    RunUntil(1.5);
    EXPECT_NEAR(parts[1]->LocalPosition().x, 22.0f, 2.5f) << "halfway in x: linear";
    EXPECT_NEAR(parts[1]->LocalPosition().y, -19.0f, 3.0f) << "a quarter of the way in y: quadratic ease-in";
    RunUntil(2.0);
    EXPECT_NEAR(parts[1]->LocalPosition().x, 44.0f, 1e-3f) << "the pot has moved after 1 s wait and 1 s";
    EXPECT_NEAR(parts[1]->LocalPosition().y, -83.0f, 1e-3f);
    EXPECT_FLOAT_EQ(potImage->GetColor().a, 0.0f) << "the fade starts after the move";
    EXPECT_FLOAT_EQ(eggImage->GetColor().a, 0.0f);
    RunUntil(3.0);
    EXPECT_FLOAT_EQ(potImage->GetColor().a, 1.0f);
    EXPECT_FLOAT_EQ(eggImage->GetColor().a, 1.0f) << "the egg's own image fades with the pot's";
    Image* letter = Letter(0).gameObject().GetComponent<Image>();
    RunUntil(4.0);
    EXPECT_FLOAT_EQ(letter->GetColor().a, 0.0f) << "a second's rest before the letters";
    RunUntil(5.0);
    EXPECT_FLOAT_EQ(letter->GetColor().a, 1.0f);
    EXPECT_TRUE(pulses.empty()) << "no letter pulses during the intro";

    // The pot's bounce of the first loop: up for 0.5 s and back by 6 s.
    RunUntil(5.55);
    EXPECT_GT(parts[1]->LocalScale().x, 1.1f);
    RunUntil(6.1);
    EXPECT_NEAR(parts[1]->LocalScale().x, 1.0f, 0.02f);
    RunUntil(11.2);
    ASSERT_GE(pulses.size(), 6u);
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(pulses[k].first, static_cast<int>(k % 5)) << "pulse " << k;
        EXPECT_NEAR(pulses[k].second, 5.05 + k, 0.051) << "pulse " << k; // tweens move from the next frame
    }
    // The character loop began at 5 s and repeats every 3 s: at 13.1 s (2.1 s into the fourth loop)
    // the egg is squashed towards 0.8 x 1; at 14.5 s it is in the next loop's big bounce.
    RunUntil(13.1);
    EXPECT_LT(parts[2]->LocalScale().x, 1.0f);
    EXPECT_GT(parts[2]->LocalScale().y, parts[2]->LocalScale().x);
    RunUntil(14.5);
    EXPECT_GT(parts[2]->LocalScale().x, 1.2f);

    anim->Stop();
    const size_t seen = pulses.size();
    RunUntil(18.0);
    EXPECT_EQ(pulses.size(), seen) << "Stop kills every sequence";
}

TEST_F(LogoAnimTest, TheLoopSoundPlaysAtFullVolumeAtTheStartOfEveryCharacterLoop) {
    RegisterAssetsTypes();
    LogoAnim* anim = MakeLogo(2);
    anim->loading_1 = Handle<AudioClip>(AudioClip::Create("loading_1", 8000, 1, 8000)); // one second
    anim->Play();
    // The effects that are sounding: the audio manager's children playing the clip.
    auto sounding = [] {
        std::vector<AudioSource*> found;
        if (AudioManager* audio = AudioManager::InstanceOrNull())
            for (AudioSource* source : audio->gameObject().GetComponentsInChildren<AudioSource>())
                if (source->clip && source->clip->Name() == "loading_1" && source->IsPlaying())
                    found.push_back(source);
        return found;
    };
    RunUntil(4.9);
    EXPECT_TRUE(sounding().empty()) << "silent during the intro";
    for (double loopStart : {5.0, 8.0, 11.0}) {
        RunUntil(loopStart + 0.2);
        const std::vector<AudioSource*> playing = sounding();
        ASSERT_EQ(playing.size(), 1u) << "the loop starting at " << loopStart;
        EXPECT_FLOAT_EQ(playing[0]->volume, 1.0f);
        RunUntil(loopStart + 1.5);
        EXPECT_TRUE(sounding().empty()) << "one sound a loop";
    }
}

TEST_F(LogoAnimTest, AutoPlayStartsTheIntroWhenTheComponentStarts) {
    for (bool autoPlay : {false, true}) {
        LogoAnim* anim = MakeLogo(1);
        anim->autoPlay = autoPlay;
        elapsed = 0;
        RunUntil(2.5);
        EXPECT_FLOAT_EQ(parts[1]->LocalPosition().x, autoPlay ? 44.0f : 0.0f) << "autoPlay " << autoPlay;
        DestroyImmediate(&anim->gameObject());
        parts.clear();
    }
}

TEST_F(LogoAnimTest, StopDuringTheIntroLeavesThePartsWhereTheyAre) {
    LogoAnim* anim = MakeLogo(3);
    anim->Play();
    RunUntil(1.5);
    const float x = parts[1]->LocalPosition().x;
    anim->Stop();
    RunUntil(8.0);
    EXPECT_FLOAT_EQ(parts[1]->LocalPosition().x, x) << "killed, not completed";
    EXPECT_FLOAT_EQ(potImage->GetColor().a, 0.0f);
    EXPECT_TRUE(pulses.empty()) << "the loops never start";
}

} // namespace
