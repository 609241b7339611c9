// Expression animation: a clip imported from a bundle moves and tints a model, loops, calls the
// model's expression methods by name at its event times (through ModelAnim, which plays the sound
// through the audio manager), and sends "OnAnimatorMove"; malformed clips are clear errors.
#include "toolkit/mirror/ModelAnim.h"

#include "assets/AudioManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Animation.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/toolkit/MessageLog.h"
#include "tests/toolkit/ToolkitTest.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace shelltest {
namespace {

class ModelAnimTest : public ToolkitTest {
protected:
    ModelAnimTest() { MessageLog::sink = &messages; }
    ~ModelAnimTest() override { MessageLog::sink = nullptr; }

    // A bundle with one clip of that JSON; the clip, or null.
    AnimationClip* LoadClip(const std::string& json) {
        // A bundle name of its own each time: a second bundle of the same name would not load.
        std::string name = "anims" + std::to_string(++bundles);
        BundleWriter writer(name);
        std::string error;
        EXPECT_TRUE(writer.Add("Face.anim", "AnimationClip", json, "", error)) << error;
        std::string path = temp / (name + ".shell3d");
        EXPECT_TRUE(writer.Write(path, error)) << error;
        AssetBundle* bundle = AssetBundle::LoadFromFile(path);
        return bundle ? bundle->LoadAsset<AnimationClip>("Face.anim") : nullptr;
    }

    std::vector<std::string> messages;
    int bundles = 0;
};

TEST_F(ModelAnimTest, ClipsMoveTintLoopAndCallExpressionsByName) {
    AnimationClip* clip = LoadClip(R"({"wrapMode": "Loop", "length": 1,
        "curves": [{"property": "localPosition.y", "keys": [[0, 0], [1, 2]]},
                   {"path": "Face", "property": "color.a", "keys": [[0, 1], [1, 0]]}],
        "events": [{"time": 0.5, "function": "DaXiao"}, {"time": 0, "function": "ZhaYan", "parameter": "x"}]})");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->wrapMode, AnimationWrapMode::Loop);
    GameObject* model = GameObject::Create("Model");
    GameObject* face = GameObject::Create("Face");
    face->transform().SetParent(&model->transform(), false);
    auto* sprite = face->AddComponent<SpriteRenderer>();
    model->AddComponent<MessageLog>()->Listen({"DaXiao", "ZhaYan", "OnAnimatorMove"});
    auto* anim = model->AddComponent<shell::ModelAnim>();
    anim->daxiao = AudioClip::Create("laugh", 441, 1, 44100);
    auto* player = model->AddComponent<Animation>();
    player->clip = clip;

    Frame(0.25); // starts at time 0: the time-0 event fires
    EXPECT_EQ(messages, (std::vector<std::string>{"Model.ZhaYan:?", "Model.OnAnimatorMove:"}));
    EXPECT_NEAR(model->transform().LocalPosition().y, 0, 1e-5f);
    messages.clear();
    Frame(0.25);
    Frame(0.25); // 0.5: the expression, through ModelAnim to the audio manager
    EXPECT_EQ(messages.front(), "Model.OnAnimatorMove:");
    EXPECT_EQ(messages[1], "Model.DaXiao:"); // before that frame's move message
    EXPECT_NEAR(model->transform().LocalPosition().y, 1, 1e-5f);
    EXPECT_NEAR(sprite->color.a, 0.5f, 1e-5f);
    ASSERT_TRUE(shell::AudioManager::IsInited());
    EXPECT_NE(GameObject::Find("laugh"), nullptr); // the effect's player object
    messages.clear();
    Frames(3, 0.25); // 0.75, 1.0 (wraps: time-0 event again), 1.25
    int expressions = 0;
    for (const std::string& m : messages)
        expressions += m.find("ZhaYan") != std::string::npos;
    EXPECT_EQ(expressions, 1);
    EXPECT_NEAR(model->transform().LocalPosition().y, 0.5f, 1e-4f);
    EXPECT_TRUE(player->IsPlaying());
}

// Each expression, called by name as the clip's events call it, plays its own clip (the field of
// its name in lower case) once, at full volume, at once.
TEST_F(ModelAnimTest, EachExpressionPlaysItsOwnClipAtFullVolume) {
    GameObject* model = GameObject::Create("Model");
    auto* anim = model->AddComponent<shell::ModelAnim>();
    using A = shell::ModelAnim;
    const std::pair<const char*, Handle<AudioClip> A::*> expressions[] = {
        {"DanYou", &A::danyou},
        {"DaXiao", &A::daxiao},
        {"JiDong", &A::jidong},
        {"JingXia", &A::jingxia},
        {"LieZuiXiao", &A::liezuixiao},
        {"MaoLengHan", &A::maolenghan},
        {"TaoYan", &A::taoyan},
        {"TaoYan2", &A::taoyan2},
        {"Waou", &A::waou},
        {"YouHuangDong", &A::youhuangdong},
        {"ZhaYan", &A::zhayan},
    };
    for (const auto& [method, field] : expressions)
        anim->*field = AudioClip::Create(std::string("clip of ") + method, 44100, 1, 44100);
    for (const auto& [method, field] : expressions) {
        SCOPED_TRACE(method);
        SendMessage(model, method);
        GameObject* voice = GameObject::Find(std::string("clip of ") + method);
        ASSERT_NE(voice, nullptr);
        auto* source = voice->GetComponent<AudioSource>();
        ASSERT_NE(source, nullptr);
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_FALSE(source->loop);
        EXPECT_EQ(source->volume, 1.0f);
        DestroyImmediate(voice); // so that a second play of the same clip would show
    }
    anim->waou = nullptr;
    anim->Waou(); // no clip: nothing plays
    EXPECT_EQ(GameObject::Find("clip of Waou"), nullptr);
}

TEST_F(ModelAnimTest, OnceClipsStopAtTheirEnd) {
    AnimationClip* clip =
        LoadClip(R"({"curves": [{"property": "localScale.x", "keys": [[0, 1], [0.5, 3]]}]})");
    ASSERT_NE(clip, nullptr);
    GameObject* model = GameObject::Create("Model");
    auto* player = model->AddComponent<Animation>();
    player->clip = clip;
    Frames(4, 0.25);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_NEAR(model->transform().LocalScale().x, 3, 1e-5f);
}

TEST_F(ModelAnimTest, MalformedClipsAreRefused) {
    for (const char* bad :
         {R"({"curves": [{"property": "localRotation.w", "keys": [[0, 1]]}]})",
          R"({"curves": [{"property": "color.r", "keys": [[0]]}]})", R"({"wrapMode": "Bounce"})",
          R"({"events": [{"function": "A"}]})", R"({"curves": {}})"}) {
        log.Clear();
        EXPECT_EQ(LoadClip(bad), nullptr) << bad;
        EXPECT_EQ(log.Count(LogType::Error, "Failed to load asset 'Face.anim'"), 1) << bad;
    }
}

} // namespace
} // namespace shelltest
