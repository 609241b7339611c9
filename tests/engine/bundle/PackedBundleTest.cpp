// A bundle of every asset type, built from a source folder by shellpack and read back: textures with
// their import settings, a sprite, a material with a texture from a dependency bundle, text, an audio
// clip and a prefab whose components reference all of them and a child by path. Loading by name
// and type, asynchronous loads, instantiation, unloading with objects, and a truncated bundle file.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/bundle/AssetBundle.h"
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/AssetBundleRequest.h"
#include "engine/bundle/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Scene.h"
#include "engine/io/AtomicFile.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/bundle/AssetFiles.h"
#include "tests/support/EngineTest.h"
#include "tools/shellpack/BundlePacker.h"

#include <gtest/gtest.h>

using namespace engine;
using bundletest::Follower;
using bundletest::PixelAt;
using bundletest::Put;

namespace {

// An "asset" value names another asset, while "ref" is a path to a child of this prefab.
// "Body/Hand" appears further down under "children", so the reference depends on objects described
// after the component that uses it.
constexpr const char* kHeroPrefab = R"({
  "name": "Hero",
  "components": [
    {"type": "SpriteRenderer", "fields": {"sprite": {"asset": "hero.sprite"},
                                          "sharedMaterials": [{"asset": "hero.mat"}], "sortingOrder": 3}},
    {"type": "Follower", "fields": {"target": {"ref": "Body/Hand"}, "material": {"asset": "hero.mat"},
                                    "label": "hero"}},
    {"type": "AudioSource", "fields": {"clip": {"asset": "sounds/jump.wav"}, "playOnAwake": false}}
  ],
  "children": [{"name": "Body", "children": [{"name": "Hand", "transform": {"position": [1, 2, 0]}}]}]
})";

class PackedBundleTest : public shelltest::EngineTest {
protected:
    // Writes the source folders and packs them anew for each test, since a fixture is constructed
    // per test. The comm and game folders become comm.shell3d and game.shell3d.
    PackedBundleTest() {
        bundletest::RegisterTypes();
        std::filesystem::path src = temp.Path() / "src";
        Put(src / "comm/shared.png", bundletest::PngBytes(2, 2));
        // Declares comm as a dependency of game. The first test reads it back from the manifest as
        // "comm.shell3d".
        Put(src / "game/deps.json", R"(["comm"])");
        Put(src / "game/hero.png", bundletest::PngBytes(4, 4));
        // The sidecar sets values that differ from the defaults. shared.png has none, so the test
        // can compare both cases.
        Put(src / "game/hero.png.import.json",
            R"({"filterMode": "Point", "wrapMode": "Clamp", "readable": true, "mipmaps": true})");
        Put(src / "game/hero.sprite",
            R"({"texture": {"asset": "hero.png"}, "rect": [0, 2, 4, 2], "pivot": [0.5, 0],
                "pixelsPerUnit": 50})");
        // shared.png is not in this folder but in comm, which makes this material the one asset
        // here that refers across bundles.
        Put(src / "game/hero.mat", R"({"shader": "Sprites/Default", "properties": {
              "_Color": [1, 0.5, 0.25, 1], "_MainTex": {"asset": "shared.png"},
              "_BlendSrc": 5, "_BlendDst": 10}})");
        Put(src / "game/notes.txt", "hello\n");
        Put(src / "game/sounds/jump.wav", bundletest::WavBytes(800, 8000));
        Put(src / "game/Hero.prefab", kHeroPrefab);
        shellpack::BundlePackOptions options{src, temp.Path() / "out/assets", ""};
        std::string error;
        packed = shellpack::PackBundles(options, nullptr, error);
        // This has to be EXPECT, since ASSERT macros return from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE(packed) << error;
        // The counter is static and would otherwise carry over from an earlier test.
        bundletest::Follower::awakeCount = 0;
    }

    std::filesystem::path Out(const std::string& file) const { return temp.Path() / "out/assets" / file; }

    std::optional<shellpack::BundlePackResult> packed;
};

TEST_F(PackedBundleTest, EveryAssetTypeLoadsAndThePrefabIsWired) {
    AssetBundle* manifestBundle = AssetBundle::LoadFromFile(Out("assets"));
    ASSERT_NE(manifestBundle, nullptr);
    auto* manifest = manifestBundle->LoadAsset<AssetBundleManifest>(AssetBundleManifest::kAssetName);
    ASSERT_NE(manifest, nullptr);
    ASSERT_EQ(manifest->GetAllDependencies("game.shell3d"), std::vector<std::string>{"comm.shell3d"});
    // comm has to be loaded by the time hero.mat is imported, because its "_MainTex" is looked up
    // among the loaded bundles.
    AssetBundle* comm = AssetBundle::LoadFromFile(Out("comm.shell3d"));
    AssetBundle* game = AssetBundle::LoadFromFile(Out("game.shell3d"));
    ASSERT_NE(comm, nullptr);
    ASSERT_NE(game, nullptr);

    // Texture with its settings: exact pixels, point filter, clamp, readable, mipmaps.
    auto* heroTexture = game->LoadAsset<Texture2D>("hero.png");
    ASSERT_NE(heroTexture, nullptr);
    EXPECT_EQ(heroTexture->Width(), 4);
    EXPECT_EQ(heroTexture->Format(), TextureFormat::RGBA32);
    EXPECT_EQ(heroTexture->filterMode, FilterMode::Point);
    EXPECT_EQ(heroTexture->wrapMode, TextureWrapMode::Clamp);
    EXPECT_TRUE(heroTexture->IsReadable());
    // A 4 x 4 texture halves to 2 x 2 and then to 1 x 1, which makes three levels.
    EXPECT_EQ(heroTexture->MipmapCount(), 3);
    EXPECT_EQ(Color32(heroTexture->GetPixel(3, 1)), PixelAt(3, 1));
    // Defaults of a texture without a sidecar.
    auto* shared = comm->LoadAsset<Texture2D>("shared.png");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->filterMode, FilterMode::Bilinear);
    EXPECT_EQ(shared->wrapMode, TextureWrapMode::Repeat);
    EXPECT_FALSE(shared->IsReadable());
    EXPECT_EQ(shared->MipmapCount(), 1);

    // Loading by type: the name alone is not enough.
    EXPECT_EQ(game->LoadAsset<Texture2D>("hero.sprite"), nullptr);
    // The list holds textures of this bundle alone: shared.png is loaded too, but belongs to comm.
    EXPECT_EQ(game->LoadAllAssets<Texture2D>(), std::vector<Texture2D*>{heroTexture});
    auto* notes = game->LoadAsset<TextAsset>("notes.txt");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->Text(), "hello\n");
    auto* jump = game->LoadAsset<AudioClip>("jump.wav"); // by file name
    ASSERT_NE(jump, nullptr);
    EXPECT_EQ(jump->Samples(), 800);
    EXPECT_EQ(jump->Frequency(), 8000);
    std::vector<float> samples(3);
    // Reading starts at sample 10, so samples[2] is sample 12 of the clip.
    ASSERT_TRUE(jump->GetData(samples, 10));
    EXPECT_FLOAT_EQ(samples[2], bundletest::WavSample(12));

    // The prefab is a sleeping template in the hidden scene, found asynchronously too.
    auto request = game->LoadAssetAsync("Hero.prefab", GameObject::StaticType());
    // The request stays unfinished until a frame has run, so callers cannot rely on the asset
    // right after the call.
    EXPECT_FALSE(request->IsDone());
    Frame();
    ASSERT_TRUE(request->IsDone());
    auto* hero = dynamic_cast<GameObject*>(request->Asset());
    ASSERT_NE(hero, nullptr);
    // A normal load returns the object the request produced, so both ways of loading share one
    // template.
    EXPECT_EQ(game->LoadAsset<GameObject>("Hero.prefab"), hero);
    // The template is active itself but not in the hierarchy. That keeps its components from
    // waking, while a copy placed in a normal scene becomes active without further steps.
    EXPECT_TRUE(hero->ActiveSelf());
    EXPECT_FALSE(hero->ActiveInHierarchy());
    EXPECT_EQ(hero->transform().Root()->gameObject().GetScene(), world->Scenes().HiddenScene());
    EXPECT_EQ(Follower::awakeCount, 0);
    // A search by name must not find objects inside the template.
    EXPECT_EQ(GameObject::Find("Hand"), nullptr);

    // Its copy wakes, with every reference wired.
    GameObject* clone = Instantiate(*hero);
    Frame();
    // One wake-up belongs to the copy. The template stays asleep, or the count would be 2.
    EXPECT_EQ(Follower::awakeCount, 1);
    EXPECT_TRUE(clone->ActiveInHierarchy());
    auto* renderer = clone->GetComponent<SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->sortingOrder, 3);
    Sprite* sprite = renderer->sprite.Get();
    ASSERT_NE(sprite, nullptr);
    // The copy refers to the bundle's own sprite, so assets are shared between instances and not
    // duplicated.
    EXPECT_EQ(sprite, game->LoadAsset<Sprite>("hero.sprite"));
    EXPECT_EQ(sprite->GetTexture(), heroTexture);
    EXPECT_EQ(sprite->GetRect().y, 2.0f);
    EXPECT_EQ(sprite->GetRect().height, 2.0f);
    // The pivot is given as a fraction of the rect and read back in pixels: 0.5 of width 4 is 2,
    // and 0 of height 2 is 0.
    EXPECT_EQ(sprite->Pivot(), Vector2(2, 0));
    EXPECT_EQ(sprite->PixelsPerUnit(), 50.0f);
    Material* material = renderer->SharedMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->ShaderName(), "Sprites/Default");
    EXPECT_EQ(material->GetColor("_Color"), Color(1, 0.5f, 0.25f, 1));
    EXPECT_EQ(material->GetTexture("_MainTex"), shared); // across bundles
    EXPECT_EQ(material->GetInt("_BlendSrc"), 5);
    EXPECT_EQ(material->GetInt("_BlendDst"), 10);
    auto* follower = clone->GetComponent<Follower>();
    ASSERT_NE(follower, nullptr);
    EXPECT_EQ(follower->label, "hero");
    // The renderer and the follower hold the same material object, so a change made through one
    // would show in the other.
    EXPECT_EQ(follower->material.Get(), material);
    ASSERT_NE(follower->target.Get(), nullptr);
    // A reference inside the prefab must be redirected to the copy's own Hand. If it still pointed
    // to the template's, the follower would track an object in the hidden scene.
    EXPECT_EQ(follower->target.Get(), clone->transform().Find("Body/Hand"));
    EXPECT_EQ(follower->target->LocalPosition(), Vector3(1, 2, 0));
    EXPECT_EQ(clone->GetComponent<AudioSource>()->clip.Get(), jump);
    EXPECT_EQ(log.Count(LogType::Error), 0);

    // Unloading with objects destroys everything built from the bundle, the template included;
    // the dependency's texture stays with its own bundle.
    Handle<GameObject> templateHandle(hero);
    // Handles are taken before unloading because the raw pointers must not be used once their
    // objects are destroyed. A handle tests false from then on.
    Handle<Texture2D> textureHandle(heroTexture);
    Handle<Material> materialHandle(material);
    Handle<AudioClip> clipHandle(jump);
    game->Unload(true);
    EXPECT_FALSE(templateHandle);
    EXPECT_FALSE(textureHandle);
    EXPECT_FALSE(materialHandle);
    EXPECT_FALSE(clipHandle);
    // The copy survives, but the sprite it used does not, so its reference becomes empty instead
    // of dangling.
    EXPECT_FALSE(renderer->sprite);
    EXPECT_TRUE(clone->ActiveInHierarchy()); // scene copies are the scene's
    EXPECT_EQ(comm->LoadAsset<Texture2D>("shared.png"), shared);
    // Unload(false) releases the bundle and leaves its loaded objects alive, in contrast to
    // Unload(true) above.
    comm->Unload(false);
    EXPECT_EQ(shared->Width(), 2); // kept alive, owned by the world
}

TEST_F(PackedBundleTest, ATruncatedBundleIsAClearError) {
    auto bytes = AtomicFile::ReadBytes(Out("game.shell3d"));
    ASSERT_TRUE(bytes);
    // A ZIP archive keeps its directory at the end. Half the file loses it entirely, and removing
    // 10 bytes cuts into the closing record, which is at least 22 bytes long.
    for (size_t keep : {bytes->size() / 2, bytes->size() - 10}) {
        SCOPED_TRACE(keep);
        log.Clear();
        // Each cut gets its own file name, so the expected message cannot match the other one.
        std::filesystem::path cut = temp.Path() / ("cut" + std::to_string(keep) + ".shell3d");
        ASSERT_TRUE(AtomicFile::Write(cut, std::span(bytes->data(), keep)));
        EXPECT_EQ(AssetBundle::LoadFromFile(cut), nullptr);
        // The text checked ends before the reason, so the test requires one error naming the file
        // and leaves the wording of the cause open.
        EXPECT_EQ(log.Count(LogType::Error, "Failed to load asset bundle '" + cut.string() + "': "), 1);
    }
    // A failed load must not leave an entry in the list of loaded bundles.
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

} // namespace
