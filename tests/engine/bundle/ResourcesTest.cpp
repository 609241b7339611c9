// Built-in resources from the app package's Resources folder: names without extensions, lookup by
// type, whole folders, references between resources, asynchronous loads, and unloading one
// resource or all that nothing refers to any more.
#include "engine/bundle/Resources.h"

#include "engine/audio/AudioClip.h"
#include "engine/bundle/AssetBundleRequest.h"
#include "engine/bundle/ResourceRequest.h"
#include "engine/bundle/TextAsset.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/bundle/AssetFiles.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

using namespace engine;
using bundletest::Put;

namespace {

// Writes a small Resources folder into the test's temporary directory and loads it back through
// the static Resources calls. The files refer to one another (the Hero prefab to a sprite, the
// sprites to one texture), so loading one resource pulls in others, and pointer comparisons show
// that they share the same objects. The unload tests note instance ids before destroying anything,
// because the pointers are dead afterwards, and look the ids up in the world. A resource survives
// the unused sweep as long as a handle or another surviving object refers to it.
class ResourcesTest : public shelltest::EngineTest {
protected:
    ResourcesTest() {
        bundletest::RegisterTypes();
        std::filesystem::path res = temp.Path() / "app/Resources";
        Put(res / "ui/bg.png", bundletest::PngBytes(4, 4));
        // The settings file sits beside the image under its full name plus .import.json. Point
        // differs from the Bilinear that textures get by default, so the filter check shows that
        // the settings were read; readable is set because the test fetches a pixel.
        Put(res / "ui/bg.png.import.json", R"({"readable": true, "filterMode": "Point"})");
        Put(res / "ui/bg.sprite", R"({"texture": "ui/bg", "rect": [0, 0, 2, 2]})");
        // The three sprites cut different 2x2 squares out of the same 4x4 image; b starts at x 2,
        // which tells it from a.
        Put(res / "ui/icons/a.sprite", R"({"texture": "ui/bg", "rect": [0, 2, 2, 2]})");
        Put(res / "ui/icons/b.sprite", R"({"texture": "ui/bg", "rect": [2, 2, 2, 2]})");
        Put(res / "Comm/Main.lua.bytes", "print('main')");
        Put(res / "sounds/click.wav", bundletest::WavBytes(400, 8000));
        Put(res / "Hero.prefab", R"({"name": "Hero", "components": [
              {"type": "SpriteRenderer", "fields": {"sprite": {"asset": "ui/bg"}}}]})");
        // Plain text under an image's name: it is taken for a texture by its extension and fails
        // when it is decoded.
        Put(res / "broken.png", "not an image");
        Put(res / "model.fbx", "no type for this");
        Put(res / ".svn/entries.txt", "hidden");
    }

    bool Alive(int instanceId) const { return world->FindObject(instanceId) != nullptr; }
};

TEST_F(ResourcesTest, LoadsByNameWithoutExtensionAndByType) {
    auto* texture = Resources::Load<Texture2D>("ui/bg");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Name(), "bg");
    EXPECT_EQ(texture->filterMode, FilterMode::Point);
    EXPECT_EQ(Color32(texture->GetPixel(1, 3)), bundletest::PixelAt(1, 3));
    EXPECT_EQ(log.Count(LogType::Warning, "Resources: 'model.fbx' is left out: "), 1);

    // Same name, other type; the sprite's texture is the same resource object.
    auto* sprite = Resources::Load<Sprite>("ui/bg");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetTexture(), texture);
    EXPECT_EQ(sprite->GetRect().width, 2.0f);
    EXPECT_EQ(Resources::Load("UI/BG", Sprite::StaticType()), sprite); // case ignored
    EXPECT_EQ(Resources::Load<Texture2D>("ui/bg.png"), texture);       // the file's own path
    // Without a type, both ui/bg.png and ui/bg.sprite fit the name, and the png comes first.
    EXPECT_EQ(Resources::Load("ui/bg"), texture);                      // first in file order

    // Just the last extension is dropped: Main.lua.bytes is found as Main.lua, and that is its
    // object name too.
    auto* script = Resources::Load<TextAsset>("Comm/Main.lua");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->Name(), "Main.lua");
    EXPECT_EQ(script->Text(), "print('main')");
    auto* click = Resources::Load<AudioClip>("sounds/click");
    ASSERT_NE(click, nullptr);
    EXPECT_EQ(click->Samples(), 400);

    // A folder's resources of a type, in file order.
    std::vector<Sprite*> icons = Resources::LoadAll<Sprite>("ui/icons/");
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0]->Name(), "a");
    EXPECT_EQ(icons[1]->Name(), "b");
    EXPECT_EQ(icons[1]->GetRect().x, 2.0f);
    // Subfolders count: bg from ui itself plus a and b from ui/icons make 3.
    EXPECT_EQ(Resources::LoadAll<Sprite>("ui").size(), 3u);
    EXPECT_EQ(Resources::LoadAll<Sprite>("u").size(), 0u); // folders are whole names

    // A prefab from the resources references a resource sprite.
    auto* hero = Resources::Load<GameObject>("Hero");
    ASSERT_NE(hero, nullptr);
    GameObject* clone = Instantiate(*hero);
    // ui/bg also names the texture; the type of the field settles that the sprite is meant.
    EXPECT_EQ(clone->GetComponent<SpriteRenderer>()->sprite.Get(), sprite);

    // Missing or wrongly typed: null, quietly. Broken: null, with the reason.
    EXPECT_EQ(log.Count(LogType::Error), 0);
    EXPECT_EQ(Resources::Load("missing"), nullptr);
    EXPECT_EQ(Resources::Load<AudioClip>("ui/bg"), nullptr);
    EXPECT_EQ(Resources::Load("entries"), nullptr);
    EXPECT_EQ(log.Count(LogType::Error), 0);
    EXPECT_EQ(Resources::Load<Texture2D>("broken"), nullptr);
    EXPECT_EQ(
        log.Count(LogType::Error,
                  "Failed to load resource 'broken': the image cannot be decoded: not a PNG or JPEG file."),
        1);
}

TEST_F(ResourcesTest, LoadAsyncCompletesOnALaterFrame) {
    auto request = Resources::LoadAsync("ui/icons/a", Sprite::StaticType());
    auto missing = Resources::LoadAsync("ui/icons/c");
    EXPECT_FALSE(request->IsDone());
    int completed = 0;
    request->Completed().Add([&] { ++completed; });
    Frames(2);
    ASSERT_TRUE(request->IsDone());
    // A request for a missing name finishes as well; its null asset is the sign of failure, so a
    // waiting caller is not left hanging.
    ASSERT_TRUE(missing->IsDone());
    EXPECT_EQ(completed, 1);
    ASSERT_NE(request->Asset(), nullptr);
    EXPECT_EQ(request->Asset(), Resources::Load<Sprite>("ui/icons/a"));
    EXPECT_EQ(missing->Asset(), nullptr);
}

TEST_F(ResourcesTest, UnloadAssetDestroysOneResourceWhichLoadsAnewLater) {
    auto* text = Resources::Load<TextAsset>("Comm/Main.lua");
    ASSERT_NE(text, nullptr);
    int id = text->GetInstanceID();
    Resources::UnloadAsset(text);
    EXPECT_FALSE(Alive(id));
    auto* again = Resources::Load<TextAsset>("Comm/Main.lua");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->GetInstanceID(), id);
    EXPECT_EQ(again->Text(), "print('main')");

    // Prefabs and objects from elsewhere are refused and stay.
    auto* hero = Resources::Load<GameObject>("Hero");
    Resources::UnloadAsset(hero);
    EXPECT_EQ(log.Count(LogType::Error, "Resources.UnloadAsset: 'Hero' is a scene object or component"), 1);
    auto* own = world->Create<Texture2D>(2, 2);
    own->SetName("own");
    Resources::UnloadAsset(own);
    EXPECT_EQ(
        log.Count(LogType::Error, "Resources.UnloadAsset: 'own' was not loaded from the built-in resources."),
        1);
    // Loading Hero again returns the same pointer, so the refused unload left the loaded template
    // in place.
    EXPECT_EQ(Resources::Load<GameObject>("Hero"), hero);
    EXPECT_EQ(own->Width(), 2);
}

TEST_F(ResourcesTest, UnloadUnusedAssetsKeepsWhatIsReferencedAndFollowsChains) {
    auto* hero = Resources::Load<GameObject>("Hero");
    ASSERT_NE(hero, nullptr);
    GameObject* clone = Instantiate(*hero);
    Sprite* sprite = clone->GetComponent<SpriteRenderer>()->sprite.Get();
    ASSERT_NE(sprite, nullptr);
    int heroId = hero->GetInstanceID(), spriteId = sprite->GetInstanceID();
    int textureId = sprite->GetTexture()->GetInstanceID();
    int textId = Resources::Load<TextAsset>("Comm/Main.lua")->GetInstanceID();
    // A handle counts as a reference. The raw pointers in this test, hero among them, do not, so
    // hero must not be used after the first sweep.
    Handle<AudioClip> held(Resources::Load<AudioClip>("sounds/click"));

    // The sweep runs on a later frame, so the operation is still open right after the call and
    // done one frame on.
    auto unloadUnused = [&] {
        auto operation = Resources::UnloadUnusedAssets();
        EXPECT_FALSE(operation->IsDone());
        Frame();
        EXPECT_TRUE(operation->IsDone());
    };
    unloadUnused();
    EXPECT_FALSE(Alive(textId));   // nothing refers to it
    EXPECT_FALSE(Alive(heroId));   // the template: its copy does not refer to it
    EXPECT_TRUE(Alive(spriteId));  // the copy's renderer does
    EXPECT_TRUE(Alive(textureId)); // the sprite does
    EXPECT_TRUE(held);

    // The clone held the last reference to the sprite, and the sprite the last one to the texture;
    // both must go in one sweep, not the texture a sweep later.
    world->DestroyImmediate(clone);
    unloadUnused();
    EXPECT_FALSE(Alive(spriteId));
    EXPECT_FALSE(Alive(textureId)); // let go of by the sprite in the same run
    EXPECT_TRUE(held);

    held = nullptr;
    unloadUnused();
    EXPECT_EQ(Resources::Load<Sprite>("ui/bg")->GetTexture()->Name(), "bg"); // everything loads again
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

} // namespace
