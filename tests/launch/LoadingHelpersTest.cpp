// The loading screen's helpers: LoadingAudio plays its two clips as looping music at volume 1 and
// stops both when destroyed; Native2DLayerScaler follows its canvas's scale times 100, at its start
// and once more at the end of that frame.
#include "assets/AssetsTypes.h"
#include "assets/AudioManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasScaler.h"
#include "launch/LaunchTypes.h"
#include "launch/LoadingAudio.h"
#include "launch/Native2DLayerScaler.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace shell;

namespace {

// Both tests build an inactive object, fill in the component's references and only then activate
// it, so that the component starts with them in place. One frame then runs the start, and the
// results are read from the audio manager or from the layer's transform.
class LoadingHelpersTest : public shelltest::EngineTest {
protected:
    LoadingHelpersTest() {
        RegisterAssetsTypes();
        RegisterLaunchTypes();
    }
};

TEST_F(LoadingHelpersTest, LoadingAudioLoopsBothClipsAndStopsThemWhenDestroyed) {
    GameObject* go = GameObject::Create("loading");
    go->SetActive(false);
    auto* audio = go->AddComponent<LoadingAudio>();
    audio->teethbrush = Handle<AudioClip>(AudioClip::Create("teethbrush", 8000, 1, 8000));
    audio->bubble = Handle<AudioClip>(AudioClip::Create("bubble", 8000, 1, 8000));
    go->SetActive(true);
    Frame();
    AudioManager* manager = AudioManager::Instance();
    // The component stores one id per clip when it starts, and these are the only link from it to
    // its playing sources.
    for (const std::string& guid : {audio->guid1, audio->guid2}) {
        AudioSource* source = manager->GetMusicByGUID(guid);
        ASSERT_NE(source, nullptr) << guid;
        EXPECT_TRUE(source->loop);
        EXPECT_FLOAT_EQ(source->volume, 1.0f);
        EXPECT_TRUE(source->IsPlaying());
    }
    // Copied before the object is destroyed, because the strings belong to the component and are
    // needed afterwards.
    const std::string first = audio->guid1, second = audio->guid2;
    EXPECT_NE(first, second);
    World::Current().DestroyImmediate(go);
    EXPECT_EQ(manager->GetMusicByGUID(first), nullptr);
    EXPECT_EQ(manager->GetMusicByGUID(second), nullptr);
}

TEST_F(LoadingHelpersTest, TheLayerFollowsItsCanvasScaleAtStartAndAtTheEndOfThatFrame) {
    GameObject* canvas = GameObject::Create("canvas");
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    // Different values for x and y, so a scaler that copied one axis to the others would be
    // caught: y must give 0.02 times 100, or 2.
    canvas->transform().SetLocalScale({0.01f, 0.02f, 0.01f});
    GameObject* layer = GameObject::Create("layer");
    layer->SetActive(false);
    layer->AddComponent<Native2DLayerScaler>()->referenceCanvas = Handle<CanvasScaler>(scaler);
    layer->SetActive(true);
    // Later in the first frame, after the layer's start, the canvas settles on another scale.
    Vector3 atStart;
    World::Current().AddPhaseHandler(FramePhase::Render, PhaseOrder::Observer, [&] {
        // Acts once: 0.01 passes the threshold, and the 0.005 written below no longer does, so
        // atStart keeps the first reading.
        if (canvas->transform().LocalScale().x > 0.006f) {
            atStart = layer->transform().LocalScale();
            canvas->transform().SetLocalScale({0.005f, 0.005f, 0.005f});
        }
    });
    Frame();
    EXPECT_FLOAT_EQ(atStart.y, 2.0f) << "at its start";
    // 0.005 times 100. The layer's start saw only the earlier scale, so this value can come only
    // from the second update.
    EXPECT_FLOAT_EQ(layer->transform().LocalScale().x, 0.5f) << "once more at the end of that frame";
    EXPECT_FLOAT_EQ(layer->transform().LocalScale().y, 0.5f);
}

} // namespace
