// The resource manager on real files: the four locations with the downloaded copy winning, both
// image forms in either order, failure memory, shared waits, the sprite sheet's geometry and
// errors, group order by completion, the loaders outside the maps, disposal, and its script side.
#include "assets/ResManager.h"

#include "assets/bindings/AssetsBindings.h"
#include "engine/core/Scene.h"
#include "tests/assets/AssetsTest.h"
#include "tests/support/LuaTestState.h"

using namespace shell;
using bundletest::PngBytes;
using bundletest::Put;

namespace {

// Shared fixture for the tests below. A test puts files into the location folders, creates
// ResAsset requests with NewResAsset, hands them to the one manager and steps frames until the
// callbacks have run. The handles, the log and the manager's queries then show what happened.
class ResManagerTest : public assetstest::AssetsTest {
protected:
    // The base part is constructed before this reference is bound, so whatever AssetsTest sets up
    // exists when Instance() is called. The manager is the shared instance, so a setting such as
    // maxLoadingCount changes that instance and not a copy.
    ResManagerTest() : manager(*ResManager::Instance()) {}

    // What one request was answered with. The success callback sets loaded and the failure
    // callback sets failed, while calls counts both, so calls == 0 means that neither ran.
    struct Outcome {
        ResAsset* loaded = nullptr;
        ResAsset* failed = nullptr;
        int calls = 0;
    };
    // Requests the asset and steps frames until it is answered.
    Outcome Load(ResAsset* asset) {
        // Both callbacks hold the outcome through a shared pointer because they can outlive this
        // function: when no answer comes, Load returns while the manager may still keep them. A
        // local captured by reference would dangle then.
        auto outcome = std::make_shared<Outcome>();
        manager.LoadAsset(
            *asset,
            [outcome](ResAsset* a) {
                outcome->loaded = a;
                ++outcome->calls;
            },
            [outcome](ResAsset* a) {
                outcome->failed = a;
                ++outcome->calls;
            });
        // An answer given inside LoadAsset meets the condition at once. The wait also ends without
        // an answer, which the tests for non-XML and malformed sheets use: they expect Load to
        // return with calls == 0.
        FramesUntil([&] { return outcome->calls > 0; });
        return *outcome;
    }
    // Gives -1 for a null asset or one without a texture, so a failed load shows up as a wrong
    // width instead of a null access.
    int Width(ResAsset* asset) { return asset && asset->texture ? asset->texture->Width() : -1; }

    ResManager& manager;
};

TEST_F(ResManagerTest, ImagesComeFromTheFirstLocationThatHoldsThemInEitherForm) {
    // One layout of files and the image expected from it. Files within a case have different
    // widths, so the width alone tells which one was read: with 4 in a.png and 8 in a.png.txt, a
    // result of 8 proves that the .txt form was taken.
    struct Case {
        const char* name;
        AssetPath path;
        // Goes into priorityLoadEncrypted, which decides whether a.png or the reversed a.png.txt
        // is tried first within a location.
        bool encryptedFirst;
        std::vector<std::pair<std::filesystem::path, std::vector<uint8_t>>> files;
        int width; // of the image that must win
    };
    const std::vector<Case> cases = {
        {"streaming plain",
         AssetPath::StreamingAssets,
         false,
         {{Streaming() / "ui/a.png", PngBytes(4, 2)}},
         4},
        {"streaming reversed",
         AssetPath::StreamingAssets,
         false,
         {{Streaming() / "ui/a.png.txt", assetstest::Reversed(PngBytes(5, 2))}},
         5},
        {"plain first",
         AssetPath::StreamingAssets,
         false,
         {{Streaming() / "ui/a.png", PngBytes(4, 2)},
          {Streaming() / "ui/a.png.txt", assetstest::Reversed(PngBytes(8, 2))}},
         4},
        {"encrypted first",
         AssetPath::StreamingAssets,
         true,
         {{Streaming() / "ui/a.png", PngBytes(4, 2)},
          {Streaming() / "ui/a.png.txt", assetstest::Reversed(PngBytes(8, 2))}},
         8},
        // The downloaded copy wins whatever form it has and whatever the flag says.
        {"persistent reversed over streaming",
         AssetPath::StreamingAssets,
         false,
         {{Streaming() / "ui/a.png", PngBytes(4, 2)},
          {Persistent() / "ui/a.png.txt", assetstest::Reversed(PngBytes(6, 2))}},
         6},
        {"persistent reversed, encrypted first",
         AssetPath::StreamingAssets,
         true,
         {{Streaming() / "ui/a.png.txt", assetstest::Reversed(PngBytes(4, 2))},
          {Persistent() / "ui/a.png", PngBytes(7, 2)}},
         7},
        {"persistent path",
         AssetPath::PersistentData,
         false,
         {{Persistent() / "ui/a.png", PngBytes(3, 2)}},
         3},
        {"temporary cache", AssetPath::TemporaryCache, false, {{Cache() / "ui/a.png", PngBytes(9, 2)}}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files of the previous case must be gone before the next is laid out. A leftover
        // persistent copy, for example, would win over the streaming file that a later case
        // expects.
        std::filesystem::remove_all(temp.Path() / "app");
        std::filesystem::remove_all(Persistent());
        std::filesystem::remove_all(Cache());
        for (auto& [file, bytes] : c.files)
            Put(file, bytes);
        manager.priorityLoadEncrypted = c.encryptedFirst;
        // Both types run on the same files, as a sprite asset finds its image by the same search
        // and then adds a sprite over that texture.
        for (AssetType type : {AssetType::Texture2D, AssetType::Sprite}) {
            ResAsset* asset = NewResAsset("ui/a.png", type, c.path);
            Outcome outcome = Load(asset);
            // The callback receives the very object that was requested, not a new one.
            ASSERT_EQ(outcome.loaded, asset);
            EXPECT_EQ(Width(asset), c.width);
            if (type == AssetType::Sprite) {
                ASSERT_TRUE(asset->_sprite);
                EXPECT_EQ(asset->_sprite->GetTexture(), asset->texture.Get());
            }
            // The key is made of location and url, without the type. Without this disposal the
            // Sprite request would be answered with the Texture2D asset stored under the same key.
            manager.DisposeAll(true);
        }
    }
}

// Each folder holds both names with different contents, so the content tells which name was tried
// first. Reversing would also show, since "pl" would arrive as "lp" and "tx" as "xt".
TEST_F(ResManagerTest, TextsAndBytesTryTheNamesInTheFlagsOrderAndAreNeverReversed) {
    // The two folders get identical files, so the result depends on the name order alone and not
    // on which location served the request.
    for (const std::filesystem::path& folder : {Streaming(), Persistent()}) {
        Put(folder / "n/note", std::vector<uint8_t>{'p', 'l'});
        Put(folder / "n/note.txt", std::vector<uint8_t>{'t', 'x'});
    }
    struct Case {
        bool encryptedFirst;
        const char* content;
    };
    for (Case c : {Case{false, "pl"}, Case{true, "tx"}}) {
        SCOPED_TRACE(c.encryptedFirst);
        manager.priorityLoadEncrypted = c.encryptedFirst;
        ResAsset* text = NewResAsset("n/note", AssetType::Text, AssetPath::StreamingAssets);
        // The bytes request uses another location than the text request. With the same location
        // both would share one key, and the second would get the stored text asset.
        ResAsset* bytes = NewResAsset("n/note", AssetType::Bytes, AssetPath::PersistentData);
        ASSERT_EQ(Load(text).loaded, text);
        ASSERT_EQ(Load(bytes).loaded, bytes);
        EXPECT_EQ(text->text, c.content);
        EXPECT_EQ(std::string(bytes->bytes.begin(), bytes->bytes.end()), c.content);
        manager.DisposeAll(true);
    }
}

// Built-in urls carry no extension: "ui/bg" finds ui/bg.png and "texts/raw" finds texts/raw.bytes.
// The requested type decides which field of the asset gets filled.
TEST_F(ResManagerTest, BuiltInResourcesServeEachType) {
    Put(BuiltIn() / "ui/bg.png", PngBytes(10, 4));
    Put(BuiltIn() / "texts/hello.txt", std::string("hello"));
    Put(BuiltIn() / "texts/raw.bytes", std::string("\x01\x02", 2));
    Put(BuiltIn() / "sounds/click.wav", bundletest::WavBytes(800, 8000));
    // The two sprite files cut the 10 pixel wide image into halves: a covers x from 0 to 5 and b
    // starts at x = 5. Both are 5 wide and 4 high.
    Put(BuiltIn() / "sheet/a.sprite", std::string(R"({"texture": "ui/bg", "rect": [0, 0, 5, 4]})"));
    Put(BuiltIn() / "sheet/b.sprite", std::string(R"({"texture": "ui/bg", "rect": [5, 0, 5, 4]})"));
    ResAsset* texture = NewResAsset("ui/bg", AssetType::Texture2D, AssetPath::Resources);
    ResAsset* text = NewResAsset("texts/hello", AssetType::Text, AssetPath::Resources);
    ResAsset* bytes = NewResAsset("texts/raw", AssetType::Bytes, AssetPath::Resources, true);
    ResAsset* clip = NewResAsset("sounds/click", AssetType::AudioClip, AssetPath::Resources);
    ResAsset* sprite = NewResAsset("sheet/a", AssetType::Sprite, AssetPath::Resources);
    // This url names a folder. The asset collects the sprites in it, keyed by their names, so a
    // and b give two entries.
    ResAsset* sprites = NewResAsset("sheet", AssetType::Sprites, AssetPath::Resources);
    ResAsset* missing = NewResAsset("ui/none", AssetType::Texture2D, AssetPath::Resources);
    // A texture cut into sprites by its import settings serves a Sprites asset too.
    Put(BuiltIn() / "cut/hero.png", PngBytes(8, 4));
    // The settings file sits beside the image under the image's full name plus .import.json. It
    // cuts the 8 pixel wide picture into l at x = 0 and r at x = 4, and the check on r's x below
    // tells the two apart.
    Put(BuiltIn() / "cut/hero.png.import.json",
        std::string(
            R"({"sprites": [{"name": "l", "rect": [0, 0, 4, 4]}, {"name": "r", "rect": [4, 0, 4, 4]}]})"));
    ResAsset* cut = NewResAsset("cut/hero", AssetType::Sprites, AssetPath::Resources);
    EXPECT_EQ(Load(texture).loaded, texture);
    EXPECT_EQ(Width(texture), 10);
    EXPECT_EQ(Load(text).loaded, text);
    EXPECT_EQ(text->text, "hello");
    EXPECT_EQ(Load(bytes).loaded, bytes);
    EXPECT_EQ(bytes->bytes, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(Load(clip).loaded, clip);
    ASSERT_TRUE(clip->audioClip);
    EXPECT_EQ(clip->audioClip->Frequency(), 8000);
    EXPECT_EQ(Load(sprite).loaded, sprite);
    EXPECT_EQ(sprite->_sprite->GetRect().width, 5);
    EXPECT_EQ(Load(sprites).loaded, sprites);
    EXPECT_EQ(sprites->sprites.size(), 2u);
    EXPECT_TRUE(sprites->sprites.contains("b"));
    EXPECT_EQ(Load(missing).failed, missing);
    EXPECT_EQ(Load(cut).loaded, cut);
    ASSERT_EQ(cut->sprites.size(), 2u);
    EXPECT_EQ(cut->sprites["r"]->GetRect().x, 4);
    // Built-in objects go back to the resources: handles read null, a later load builds them anew.
    engine::Handle<engine::Texture2D> builtIn = texture->texture;
    manager.DisposeAsset(*texture);
    EXPECT_FALSE(builtIn);
    EXPECT_EQ(manager.GetAsset("ui/bg", AssetPath::Resources), nullptr);
    EXPECT_TRUE(log.Contains("ResManager>>>>> Dispose Asset:ui/bg"));
    // The same ResAsset can be requested again after its disposal and is filled anew.
    EXPECT_EQ(Load(texture).loaded, texture);
    EXPECT_TRUE(texture->texture);
}

// The first load fails because the file doesn't exist yet. The file is then added, so the second
// failure can come only from the manager's memory, and the load after RemoveFailedAsset shows that
// the file itself is good.
TEST_F(ResManagerTest, AFailureIsRememberedUntilItIsCleared) {
    ResAsset* asset = NewResAsset("ui/late.png", AssetType::Texture2D, AssetPath::StreamingAssets);
    Outcome first = Load(asset);
    EXPECT_EQ(first.failed, asset);
    EXPECT_TRUE(log.Contains("ResManager>>>>> Load error :StreamingAssets->ui/late.png"));
    // The key is the location's name followed directly by the url, with no separator between them.
    EXPECT_TRUE(manager.IsFailed("StreamingAssetsui/late.png"));
    Put(Streaming() / "ui/late.png", PngBytes(2, 2));
    // The first attempt's lines have to go, or the check below for the absence of "Load Start"
    // would find them.
    log.Clear();
    ResAsset* failedWith = nullptr;
    // No frame is stepped before the check, so the remembered failure has to be reported from
    // inside LoadAsset. The success callback is left empty here.
    manager.LoadAsset(*asset, {}, [&](ResAsset* a) { failedWith = a; });
    EXPECT_EQ(failedWith, asset) << "answered at once";
    EXPECT_FALSE(log.Contains("Load Start"));
    manager.RemoveFailedAsset("ui/late.png", AssetPath::StreamingAssets);
    EXPECT_EQ(Load(asset).loaded, asset);
    EXPECT_FALSE(manager.IsFailed(asset->Key()));
}

TEST_F(ResManagerTest, ASecondRequestWaitsForTheFirstAndGetsItsObject) {
    Put(Streaming() / "ui/shared.png", PngBytes(3, 3));
    ResAsset* first = NewResAsset("ui/shared.png", AssetType::Sprite, AssetPath::StreamingAssets);
    ResAsset* second = NewResAsset("ui/shared.png", AssetType::Sprite, AssetPath::StreamingAssets);
    // Differs on purpose from the first asset, which keeps the default. The later request needs
    // this difference to bring out the mismatch message.
    second->textureReadonly = false;
    ResAsset *gotFirst = nullptr, *gotSecond = nullptr;
    manager.LoadAsset(*first, [&](ResAsset* a) { gotFirst = a; });
    // With a slot free, the load begins inside LoadAsset, so the key is already marked as loading.
    // That makes the second request a waiter instead of a load of its own.
    EXPECT_TRUE(manager.IsLoading(first->Key()));
    manager.LoadAsset(*second, [&](ResAsset* a) { gotSecond = a; });
    ASSERT_TRUE(FramesUntil([&] { return gotFirst && gotSecond; }));
    EXPECT_EQ(gotFirst, first);
    // The waiter is handed the first request's asset, and its own ResAsset isn't the one
    // delivered. Callers must therefore use the callback's argument and not the object they passed
    // in.
    EXPECT_EQ(gotSecond, first);
    EXPECT_EQ(log.Count(engine::LogType::Log, "ResManager>>>>> Load Start :"), 1);
    // A later request is answered at once with the stored object, and a readonly mismatch is logged.
    ResAsset* third = nullptr;
    manager.LoadAsset(*second, [&](ResAsset* a) { third = a; });
    EXPECT_EQ(third, first);
    EXPECT_TRUE(log.Contains("已加载:ui/shared.png,但textureReadonly不一致!"));
}

// Success and failure differ in what a waiter hears. A shared success delivers the first request's
// asset, while a shared failure gives each requester back its own, so each can tell which of its
// requests failed.
TEST_F(ResManagerTest, AWaiterOfALoadThatFailsHearsTheFailureWithItsOwnAsset) {
    ResAsset* first = NewResAsset("ui/none.png", AssetType::Texture2D, AssetPath::StreamingAssets);
    ResAsset* second = NewResAsset("ui/none.png", AssetType::Texture2D, AssetPath::StreamingAssets);
    ResAsset *firstFailed = nullptr, *secondFailed = nullptr;
    int successes = 0;
    manager.LoadAsset(
        *first, [&](ResAsset*) { ++successes; }, [&](ResAsset* a) { firstFailed = a; });
    // Guards the setup: the second request becomes a waiter only while the first is still running.
    ASSERT_TRUE(manager.IsLoading(first->Key()));
    manager.LoadAsset(
        *second, [&](ResAsset*) { ++successes; }, [&](ResAsset* a) { secondFailed = a; });
    ASSERT_TRUE(FramesUntil([&] { return firstFailed && secondFailed; }));
    EXPECT_EQ(firstFailed, first);
    EXPECT_EQ(secondFailed, second) << "the waiter's own request";
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "ResManager>>>>> Load error :"), 1) << "one load";
}

TEST_F(ResManagerTest, LoadsBeyondTheLimitWaitForASlot) {
    manager.maxLoadingCount = 1;
    // Each file contains its own name, so the texts collected in done show the order in which the
    // loads finished.
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        Put(Streaming() / name, std::string(name));
    std::vector<std::string> done;
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        manager.LoadAsset(*NewResAsset(name, AssetType::Text, AssetPath::StreamingAssets),
                          [&](ResAsset* a) { done.push_back(a->text); });
    // One frame is enough for the load that holds the slot, but the other two are still waiting.
    // An unlimited manager could have finished more than a.txt by now.
    Frame();
    EXPECT_EQ(done, std::vector<std::string>{"a.txt"});
    EXPECT_LE(manager.CurrentCount(), 1);
    ASSERT_TRUE(FramesUntil([&] { return done.size() == 3; }));
    EXPECT_EQ(done, (std::vector<std::string>{"a.txt", "b.txt", "c.txt"}));
    EXPECT_EQ(manager.CurrentCount(), 0);
    // Looks through the whole log for a count of 2, which covers moments between frames that the
    // CurrentCount checks can't see.
    EXPECT_EQ(log.Count(engine::LogType::Log, "ResManager>>>>> Load CurrentCount :2"), 0);
}

TEST_F(ResManagerTest, ARequestWaitingForASlotIsAnsweredWithWhatLoadedMeanwhile) {
    // Both requests for b.png start their own routine while a.txt holds the only slot; the second
    // finds b.png loaded when its turn comes.
    manager.maxLoadingCount = 1;
    Put(Streaming() / "a.txt", std::string("a"));
    Put(Streaming() / "b.png", PngBytes(2, 2));
    ResAsset* first = NewResAsset("b.png", AssetType::Texture2D, AssetPath::StreamingAssets);
    ResAsset* second = NewResAsset("b.png", AssetType::Texture2D, AssetPath::StreamingAssets);
    second->textureReadonly = false;
    ResAsset *gotFirst = nullptr, *gotSecond = nullptr;
    // Has to be requested first, because it takes the only slot and so forces both b.png requests
    // to queue. Its own answer is of no interest, hence the empty callback.
    manager.LoadAsset(*NewResAsset("a.txt", AssetType::Text, AssetPath::StreamingAssets), {});
    manager.LoadAsset(*first, [&](ResAsset* a) { gotFirst = a; });
    manager.LoadAsset(*second, [&](ResAsset* a) { gotSecond = a; });
    // A key is marked as loading once its load has a slot, not when it is requested. That is why
    // the second request can't join the first as a waiter and queues by itself.
    EXPECT_FALSE(manager.IsLoading(first->Key())) << "still waiting for the slot";
    ASSERT_TRUE(FramesUntil([&] { return gotFirst && gotSecond; }));
    EXPECT_EQ(gotFirst, first);
    EXPECT_EQ(gotSecond, first) << "the stored object";
    // The second routine looks for a stored asset again after its wait. Without that second look
    // b.png would be loaded twice and gotSecond would be a different object.
    EXPECT_EQ(log.Count(engine::LogType::Log, "ResManager>>>>> Load Start :StreamingAssets->b.png"), 1);
    EXPECT_EQ(log.Count(engine::LogType::Error, "ResManager>>>>> 已加载:b.png,但textureReadonly不一致!"), 1);
}

// Sheet text shared by several tests. It mixes element names, a comment, a fractional x, an unused
// frameX attribute and two elements named star. These yield two sprites: the slash in btn/ok
// becomes an underscore, giving btn_ok, and the second star takes the place of the first.
constexpr const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<TextureAtlas imagePath="sheet.png">
  <!-- a comment between the sprites -->
  <SubTexture name="btn/ok" x="0" y="0" width="64" height="56"/>
  <sprite name="star" x="10.5" y="100" width="20" height="30" frameX="3"/>
  <SubTexture name="star" x="32" y="8" width="16" height="16"/>
</TextureAtlas>)";

TEST_F(ResManagerTest, SpritesCarryTheAssetsMeshTypeAndTheirExtrusion) {
    Put(Streaming() / "ui/s.png", PngBytes(8, 4));
    ResAsset* sprite = NewResAsset("ui/s.png", AssetType::Sprite, AssetPath::StreamingAssets);
    // Must be set before the load, since the sprite is built during it.
    sprite->meshType = engine::SpriteMeshType::Tight;
    ASSERT_EQ(Load(sprite).loaded, sprite);
    ASSERT_TRUE(sprite->_sprite);
    EXPECT_EQ(sprite->_sprite->Name(), "s.png") << "named after the texture";
    EXPECT_EQ(sprite->_sprite->Extrude(), 1u);
    EXPECT_EQ(sprite->_sprite->PixelsPerUnit(), 100);
    EXPECT_EQ(sprite->_sprite->MeshType(), engine::SpriteMeshType::Tight);
    // A texture asset makes its sprite on first read, and CreateSprite makes one more: both over the
    // whole image, without extrusion, with a full-rectangle mesh.
    ResAsset* texture = NewResAsset("ui/s.png", AssetType::Texture2D, AssetPath::PersistentData);
    Put(Persistent() / "ui/s.png", PngBytes(8, 4));
    // Set to show that it has no effect here: both sprites made from this asset still come out
    // with FullRect.
    texture->meshType = engine::SpriteMeshType::Tight;
    ASSERT_EQ(Load(texture).loaded, texture);
    // Loading a texture asset makes no sprite. The first call of sprite() does, and the next call
    // returns that same object.
    EXPECT_FALSE(texture->_sprite);
    engine::Sprite* first = texture->sprite();
    ASSERT_TRUE(first);
    EXPECT_EQ(texture->sprite(), first);
    // Pivots are read back in pixels, so the centre of the 8 by 4 image is (4, 2). The {0, 0}
    // passed to CreateSprite gives the corner (0, 0).
    EXPECT_EQ(first->Pivot(), engine::Vector2(4, 2));
    engine::Sprite* cornered = texture->CreateSprite({0, 0});
    ASSERT_TRUE(cornered);
    EXPECT_NE(cornered, first);
    for (engine::Sprite* made : {first, cornered}) {
        EXPECT_EQ(made->GetRect().width, 8);
        EXPECT_EQ(made->GetRect().height, 4);
        EXPECT_EQ(made->Extrude(), 0u);
        EXPECT_EQ(made->PixelsPerUnit(), 100);
        EXPECT_EQ(made->MeshType(), engine::SpriteMeshType::FullRect);
    }
    EXPECT_EQ(cornered->Pivot(), engine::Vector2(0, 0));
    // An asset that was never loaded has no texture to build on, so sprite() returns null.
    EXPECT_EQ(NewResAsset("x.png", AssetType::Texture2D, AssetPath::StreamingAssets)->sprite(), nullptr);
}

// Covers three ways in which a texture gets decoded: from a plain file, from a reversed file and
// as the image of a sprite sheet. In each of them the asset's textureReadonly has to reach the
// texture.
TEST_F(ResManagerTest, DecodedTexturesStayReadableOnlyWhenAsked) {
    Put(Streaming() / "r/plain.png", PngBytes(2, 2));
    Put(Streaming() / "r/reversed.png.txt", assetstest::Reversed(PngBytes(2, 2)));
    // This sheet has no imagePath attribute, yet it loads with r/sheet.png, which shares its base
    // name.
    Put(Streaming() / "r/sheet.xml",
        std::string(R"(<TextureAtlas><s name="a" x="0" y="0" width="1" height="1"/></TextureAtlas>)"));
    Put(Streaming() / "r/sheet.png", PngBytes(2, 2));
    struct Case {
        const char* url;
        AssetType type;
    };
    for (const Case& c : {Case{"r/plain.png", AssetType::Texture2D},
                          Case{"r/reversed.png", AssetType::Sprite}, Case{"r/sheet.xml", AssetType::Sprites}})
        for (bool readonly : {true, false}) {
            SCOPED_TRACE(std::string(c.url) + (readonly ? " read-only" : " readable"));
            ResAsset* asset = NewResAsset(c.url, c.type, AssetPath::StreamingAssets);
            // Has to be set before the request, because readability is settled when the texture is
            // created.
            asset->textureReadonly = readonly;
            ASSERT_EQ(Load(asset).loaded, asset);
            ASSERT_TRUE(asset->texture);
            EXPECT_EQ(asset->texture->IsReadable(), !readonly);
            // Both rounds use the same key. If the first asset stayed stored, the second round
            // would get it back with the opposite setting.
            manager.DisposeAll(true);
        }
}

// Each case loads one asset, disposes of it in its own way and then checks two separate things:
// that the manager no longer finds it, and whether its texture and sprite still exist.
TEST_F(ResManagerTest, EachDisposalFormForgetsTheAssetAndDestroysWhatItsLocationOwns) {
    for (const auto& folder : {Streaming(), Persistent(), Cache()})
        Put(folder / "d/a.png", PngBytes(2, 2));
    Put(Streaming() / "d/b.png", PngBytes(2, 2));
    struct Case {
        const char* name;
        AssetPath path;
        AssetType type;
        // Runs after the load, when the asset's texture and sprite handles are filled. The forms
        // that look an asset up by its texture or sprite need that.
        std::function<void(ResAsset&)> dispose;
        // False for two cases: a temporary cache asset keeps its objects even through
        // DisposeAsset, and RemoveAssetDontDispose merely drops the record.
        bool destroys;
    };
    const std::vector<Case> cases = {
        {"asset, streaming", AssetPath::StreamingAssets, AssetType::Sprite,
         [&](ResAsset& a) { manager.DisposeAsset(a); }, true},
        {"url and path, persistent", AssetPath::PersistentData, AssetType::Sprite,
         [&](ResAsset& a) { manager.DisposeAsset(a.url, a.path); }, true},
        {"by texture", AssetPath::StreamingAssets, AssetType::Texture2D,
         [&](ResAsset& a) { manager.DisposeAsset(a.texture.Get()); }, true},
        {"by sprite", AssetPath::StreamingAssets, AssetType::Sprite,
         [&](ResAsset& a) { manager.DisposeAsset(a._sprite.Get()); }, true},
        {"temporary cache", AssetPath::TemporaryCache, AssetType::Sprite,
         [&](ResAsset& a) { manager.DisposeAsset(a); }, false},
        {"forgotten only", AssetPath::StreamingAssets, AssetType::Sprite,
         [&](ResAsset& a) { manager.RemoveAssetDontDispose(a.url, a.path); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A second asset that is loaded alongside and must survive, which shows that the disposal
        // hits its target alone.
        ResAsset* other = NewResAsset("d/b.png", AssetType::Texture2D, AssetPath::StreamingAssets);
        ResAsset* asset = NewResAsset("d/a.png", c.type, c.path);
        ASSERT_EQ(Load(other).loaded, other);
        ASSERT_EQ(Load(asset).loaded, asset);
        // Copies of the handles, taken before the disposal so that they report on the objects
        // whatever happens to the asset's own fields.
        engine::Handle<engine::Texture2D> texture = asset->texture;
        engine::Handle<engine::Sprite> sprite = asset->_sprite;
        c.dispose(*asset);
        EXPECT_EQ(manager.GetAsset("d/a.png", c.path), nullptr);
        EXPECT_EQ(bool(texture), !c.destroys);
        // A Texture2D asset has no sprite after loading, so its sprite handle is null from the
        // start and says nothing about destruction.
        if (c.type == AssetType::Sprite) {
            EXPECT_EQ(bool(sprite), !c.destroys);
        }
        EXPECT_EQ(manager.GetAsset("d/b.png", AssetPath::StreamingAssets), other) << "the other asset stays";
        manager.DisposeAll(true);
    }
    // Forgetting also forgets a failure; ClearFailedAssets forgets them all.
    ResAsset* missing = NewResAsset("d/none.png", AssetType::Sprite, AssetPath::StreamingAssets);
    ResAsset* missing2 = NewResAsset("d/none2.png", AssetType::Sprite, AssetPath::StreamingAssets);
    Load(missing);
    Load(missing2);
    // Drops the one failure that matches the url and location. The second missing asset is there
    // to show that other failures stay remembered until ClearFailedAssets.
    manager.RemoveAssetDontDispose("d/none.png", AssetPath::StreamingAssets);
    EXPECT_FALSE(manager.IsFailed(missing->Key()));
    EXPECT_TRUE(manager.IsFailed(missing2->Key()));
    manager.ClearFailedAssets();
    EXPECT_FALSE(manager.IsFailed(missing2->Key()));
}

TEST_F(ResManagerTest, SpriteSheetsCutTheImageFromItsTopEdge) {
    Put(Streaming() / "atlas/sheet.xml", std::string(kSheet));
    // The sheet's image may be stored in the reversed form too, like any single image.
    Put(Streaming() / "atlas/sheet.png.txt", assetstest::Reversed(PngBytes(128, 256)));
    ResAsset* sheet = NewResAsset("atlas/sheet.xml", AssetType::Sprites, AssetPath::StreamingAssets);
    ASSERT_EQ(Load(sheet).loaded, sheet);
    // Three elements give two sprites, because the repeated name star fills one entry.
    ASSERT_EQ(sheet->sprites.size(), 2u);
    EXPECT_EQ(Width(sheet), 128);
    engine::Sprite* ok = sheet->sprites["btn_ok"].Get();
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->Name(), "btn_ok");
    EXPECT_EQ(ok->GetRect().x, 0);
    // The sheet measures y from the top edge and sprite rectangles from the bottom, so y = image
    // height - y - height. For btn_ok that is 256 - 0 - 56 = 200, and for the star 256 - 8 - 16 =
    // 232.
    EXPECT_EQ(ok->GetRect().y, 200);
    EXPECT_EQ(ok->GetRect().width, 64);
    EXPECT_EQ(ok->GetRect().height, 56);
    EXPECT_EQ(ok->Extrude(), 1u);
    engine::Sprite* star = sheet->sprites["star"].Get();
    EXPECT_EQ(star->GetRect().x, 32); // the later element replaces the earlier
    EXPECT_EQ(star->GetRect().y, 256 - 16 - 8);
    // Disposal destroys the sprites and the sheet's texture.
    engine::Handle<engine::Texture2D> texture = sheet->texture;
    engine::Handle<engine::Sprite> okHandle = ok;
    // Disposing by a single sprite disposes of the whole sheet it belongs to. The texture goes and
    // the asset's sprite map is emptied, so the other sprites can't be used afterwards either.
    manager.DisposeAsset(ok);
    EXPECT_FALSE(texture);
    EXPECT_FALSE(okHandle);
    EXPECT_TRUE(sheet->sprites.empty());
}

TEST_F(ResManagerTest, ASheetWithoutItsImageFailsAndANonXmlSheetIsNeverAnswered) {
    Put(Streaming() / "atlas/lonely.xml", std::string(kSheet));
    ResAsset* lonely = NewResAsset("atlas/lonely.xml", AssetType::Sprites, AssetPath::StreamingAssets);
    // The XML can be read, but no sheet image exists in the folder. This counts as an ordinary
    // failure: the callback runs and the key is remembered.
    EXPECT_EQ(Load(lonely).failed, lonely);
    EXPECT_TRUE(manager.IsFailed(lonely->Key()));
    Put(Streaming() / "atlas/sheet.json", std::string("{}"));
    ResAsset* json = NewResAsset("atlas/sheet.json", AssetType::Sprites, AssetPath::StreamingAssets);
    // Neither callback runs for a sheet that isn't XML, and Load returns when its wait runs out.
    // The manager keeps no trace of the request, whether as stored, loading or failed, and the
    // slot is free again. A caller that waits for an answer would wait forever.
    EXPECT_EQ(Load(json).calls, 0);
    EXPECT_FALSE(manager.IsLoading(json->Key()));
    EXPECT_FALSE(manager.IsFailed(json->Key()));
    EXPECT_EQ(manager.GetAsset("atlas/sheet.json", AssetPath::StreamingAssets), nullptr);
    EXPECT_EQ(manager.CurrentCount(), 0);
}

TEST_F(ResManagerTest, AMalformedSheetRaisesOutOfTheRoutineAndLeavesTheAssetUnsettled) {
    // The image is valid, so what goes wrong below comes from the XML.
    Put(Streaming() / "atlas/sheet.png", PngBytes(64, 64));
    // Three defects: markup that breaks off, an element without a height, and a number with a
    // decimal comma. The number 10.5 in kSheet is accepted, while 0,5 is not.
    const char* sheets[] = {
        "<TextureAtlas><SubTexture name=\"a\" x=\"0\"",
        "<TextureAtlas><SubTexture name=\"a\" x=\"0\" y=\"0\" width=\"4\"/></TextureAtlas>",
        "<TextureAtlas><SubTexture name=\"a\" x=\"0,5\" y=\"0\" width=\"4\" height=\"4\"/></TextureAtlas>"};
    for (const char* xml : sheets) {
        SCOPED_TRACE(xml);
        Put(Streaming() / "atlas/sheet.xml", std::string(xml));
        ResAsset* sheet = NewResAsset("atlas/sheet.xml", AssetType::Sprites, AssetPath::StreamingAssets);
        // Cleared in each round so that the count of one exception belongs to this sheet alone.
        log.Clear();
        EXPECT_EQ(Load(sheet).calls, 0);
        EXPECT_EQ(log.Count(engine::LogType::Exception, "sprite sheet"), 1);
        EXPECT_FALSE(manager.GetAsset("atlas/sheet.xml", AssetPath::StreamingAssets));
        // The exception leaves the key neither failed nor loading. All three rounds share one url,
        // and each raises again, which shows that the next request makes a fresh attempt.
        EXPECT_FALSE(manager.IsFailed(sheet->Key()));
        EXPECT_FALSE(manager.IsLoading(sheet->Key()));
        EXPECT_EQ(manager.CurrentCount(), 0) << "the slot is given back";
        EXPECT_FALSE(sheet->texture);
    }
}

TEST_F(ResManagerTest, AGroupIsDeliveredInCompletionOrder) {
    // The clip is fetched by web request in its second form (two requests); the text and the image
    // are read directly and come first, in request order.
    Put(Streaming() / "s/late.wav.txt", bundletest::WavBytes(100, 8000));
    Put(Streaming() / "s/early.txt", std::string("early"));
    Put(Streaming() / "s/mid.png", PngBytes(2, 2));
    // Request order is late, early, mid, none, while the result comes back as early, mid, late,
    // none. Callers therefore can't match results to requests by index.
    std::vector<ResAsset*> group = {
        NewResAsset("s/late.wav", AssetType::AudioClip, AssetPath::StreamingAssets),
        NewResAsset("s/early.txt", AssetType::Text, AssetPath::StreamingAssets),
        NewResAsset("s/mid.png", AssetType::Texture2D, AssetPath::StreamingAssets),
        NewResAsset("s/none.txt", AssetType::Text, AssetPath::StreamingAssets)};
    std::vector<ResAsset*> result;
    std::vector<float> progress;
    manager.LoadGroup(
        group, [&](const std::vector<ResAsset*>& array) { result = array; },
        [&](const std::vector<ResAsset*>&, float share) { progress.push_back(share); });
    // An empty result can serve as "not delivered yet" because this group isn't empty.
    ASSERT_TRUE(FramesUntil([&] { return !result.empty(); }));
    ASSERT_EQ(result.size(), 4u);
    EXPECT_EQ(result[0], group[1]);
    EXPECT_EQ(result[1], group[2]);
    EXPECT_EQ(result[2], group[0]);
    EXPECT_EQ(result[3], group[3]) << "the failure's slot keeps what was there";
    // One report per member, each worth 1/4, with the failed text counted as well; otherwise the
    // share would stop at 0.75. Quarters are exact in float, so comparing with == is sound.
    EXPECT_EQ(progress, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_TRUE(group[0]->audioClip);
    bool emptyAnswered = false;
    // An empty group is answered inside the call, with no frame stepped. The flag starts as false,
    // so a callback that didn't run would be noticed.
    manager.LoadGroup({}, [&](const std::vector<ResAsset*>& array) { emptyAnswered = array.empty(); });
    EXPECT_TRUE(emptyAnswered);
}

TEST_F(ResManagerTest, TheLoadersOutsideTheMapsPreferThePersistentCopy) {
    // Put in front of the name given to these loaders: "p.png" is looked up as pics/p.png in both
    // locations.
    manager.searchPath = "pics/";
    Put(Streaming() / "pics/p.png", PngBytes(4, 4));
    Put(Persistent() / "pics/p.png.txt", assetstest::Reversed(PngBytes(6, 3)));
    engine::Texture2D* texture = nullptr;
    manager.LoadTexture2DFromStreamingAsset("p.png", [&](engine::Texture2D* t) { texture = t; });
    ASSERT_TRUE(FramesUntil([&] { return texture != nullptr; }));
    // The width of 6 identifies the reversed persistent copy, as the streaming file is 4 wide.
    EXPECT_EQ(texture->Width(), 6);
    EXPECT_EQ(texture->wrapMode, engine::TextureWrapMode::Clamp);
    EXPECT_FALSE(texture->IsReadable());
    // The texture goes straight to the callback and isn't stored under a key, so GetAsset doesn't
    // find it.
    EXPECT_EQ(manager.GetAsset("p.png", AssetPath::StreamingAssets), nullptr);
    engine::Sprite* sprite = nullptr;
    manager.LoadSpriteFromStreamingAsset("p.png", [&](engine::Sprite* s) { sprite = s; }, {0, 1});
    ASSERT_TRUE(FramesUntil([&] { return sprite != nullptr; }));
    EXPECT_TRUE(sprite->GetTexture()->IsReadable());
    // The pivot is passed as a fraction of the size and read back in pixels: 1 times the height of
    // 3 gives 3.
    EXPECT_EQ(sprite->Pivot().y, 3);
    std::string failedAt;
    manager.LoadTexture2DFromStreamingAsset("none.png", {}, false, true,
                                            [&](const std::string& l) { failedAt = l; });
    ASSERT_TRUE(FramesUntil([&] { return !failedAt.empty(); }));
    // The reported location is the streaming path with searchPath included, even though the
    // persistent copy is preferred when there is one.
    EXPECT_EQ(failedAt, ResManager::streamingAssetPath() + "pics/none.png");
    EXPECT_TRUE(log.Contains("ResManager>>>>> LoadTexture2DFromStreamingAsset Fail:" + failedAt));
}

TEST_F(ResManagerTest, SingleSceneLoadsDisposeWhatIsNotCached) {
    Put(Streaming() / "a.png", PngBytes(2, 2));
    Put(Streaming() / "b.png", PngBytes(2, 2));
    ResAsset* plain = NewResAsset("a.png", AssetType::Texture2D, AssetPath::StreamingAssets);
    // The last argument marks the asset as cached, which keeps it through a single scene load.
    ResAsset* cached = NewResAsset("b.png", AssetType::Texture2D, AssetPath::StreamingAssets, true);
    Load(plain);
    Load(cached);
    engine::Handle<engine::Texture2D> plainTexture = plain->texture, cachedTexture = cached->texture;
    const std::string scene = R"({"objects": [{"name": "Thing"}]})";
    // An additive load leaves the assets alone. The single load that follows triggers the
    // disposal, and only for the asset that isn't cached.
    world->Scenes().LoadSceneFromJson(scene, "Extra", engine::LoadSceneMode::Additive);
    EXPECT_TRUE(plainTexture);
    world->Scenes().LoadSceneFromJson(scene, "Next", engine::LoadSceneMode::Single);
    EXPECT_FALSE(plainTexture);
    EXPECT_TRUE(cachedTexture);
    EXPECT_EQ(manager.GetAsset("a.png", AssetPath::StreamingAssets), nullptr);
    EXPECT_EQ(manager.GetAsset("b.png", AssetPath::StreamingAssets), cached);
    // With true, cached assets are disposed of as well.
    manager.DisposeAll(true);
    EXPECT_FALSE(cachedTexture);
    EXPECT_EQ(manager.GetAsset("b.png", AssetPath::StreamingAssets), nullptr);
}

TEST_F(ResManagerTest, DisposeAllCancelsRunningLoadsWithoutAnsweringThem) {
    Put(Streaming() / "a.txt", std::string("a"));
    int answers = 0;
    manager.LoadAsset(
        *NewResAsset("a.txt", AssetType::Text, AssetPath::StreamingAssets), [&](ResAsset*) { ++answers; },
        [&](ResAsset*) { ++answers; });
    // The load occupies its slot as soon as LoadAsset returns, so there is a running load for
    // DisposeAll to cancel.
    EXPECT_EQ(manager.CurrentCount(), 1);
    manager.DisposeAll(false);
    // Gives a routine that survived the cancellation time to answer. Checking right away would
    // pass even if the load were still going on.
    Frames(5);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(manager.CurrentCount(), 0);
    EXPECT_FALSE(manager.IsLoading("StreamingAssetsa.txt"));
}

TEST_F(ResManagerTest, ScriptsDriveTheManagerAndItsAssets) {
    Put(Streaming() / "atlas/sheet.xml", std::string(kSheet));
    Put(Streaming() / "atlas/sheet.png", PngBytes(128, 256));
    Put(Streaming() / "note.txt", std::string("note"));
    shelltest::LuaTestState lua(&OpenAssetsBindings);
    // The variables sheet, note, loaded and last are globals on purpose, so that later Eval calls
    // can read them. The local rm is gone once this chunk ends.
    lua.Run(R"(
        local rm = ResManager.Instance
        rm.debug = false
        sheet = ResManager.Asset("atlas/sheet.xml", ResManager.AssetType.Sprites, ResManager.AssetPath.StreamingAssets)
        note = ResManager.Asset("note.txt", ResManager.AssetType.Text, ResManager.AssetPath.StreamingAssets, true)
        rm:LoadGroup({sheet, note}, function(all) loaded = #all end, function(all, p) last = p end)
    )");
    // The variable loaded stays unset until the group callback stores the number of delivered
    // assets, so it doubles as the signal that both are done.
    ASSERT_TRUE(FramesUntil([&] { return lua.Eval("loaded") == "2"; }));
    EXPECT_EQ(lua.Eval("last"), "1");
    EXPECT_EQ(lua.Eval("note.text .. ' ' .. note.pathName .. ' ' .. tostring(note.cached)"),
              "note StreamingAssets true");
    EXPECT_EQ(lua.Eval("sheet.sprites.btn_ok ~= nil and sheet.sprites.star ~= nil"), "true");
    // Looking the asset up returns an object that compares equal to the one the script created, so
    // scripts can test assets for identity with ==.
    EXPECT_EQ(
        lua.Eval("ResManager.Instance:GetAsset('note.txt', ResManager.AssetPath.StreamingAssets) == note"),
        "true");
    EXPECT_EQ(lua.Eval("ResManager.ReverseBytes('abc') .. ResManager.GetPathName(3)"), "cbaTemporaryCache");
    EXPECT_EQ(lua.Eval("ResManager.PathUtil.persistentDataPath"), ResManager::persistentDataPath());
    // The location paths can be read from the ResManager table as well as through the instance,
    // and both agree with the C++ functions.
    EXPECT_EQ(lua.Eval("ResManager.temporaryCachePath .. '|' .. ResManager.Instance.streamingAssetPath"),
              ResManager::temporaryCachePath() + "|" + ResManager::streamingAssetPath());
    lua.Run("ResManager.Instance:DisposeAsset('note.txt', ResManager.AssetPath.StreamingAssets)");
    // The script works on the same manager instance as the fixture, so its disposal is visible
    // from C++.
    EXPECT_EQ(manager.GetAsset("note.txt", AssetPath::StreamingAssets), nullptr);
    // The script still holds the asset after its disposal. The object stays usable, but its text
    // has been emptied.
    EXPECT_EQ(lua.Eval("note.text"), "");
}

} // namespace
