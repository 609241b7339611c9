// The engine's asset classes as scripts see them: bundles and their manifest, text assets, built-in
// resources (a texture's sprites included), player preferences and the default font.
#include "engine/bundle/AssetBundleManifest.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/PlayerPrefs.h"
#include "engine/render/ImageCodec.h"
#include "engine/script/Bindings.h"
#include "engine/script/bindings/AssetBindings.h"
#include "engine/script/bindings/RenderBindings.h"
#include "engine/script/bindings/UiBindings.h"
#include "tests/engine/script/ScriptFixture.h"

using namespace engine;

namespace scripttest {

class AssetBindingTest : public ScriptTest {
protected:
    AssetBindingTest() {
        // Built once and shared by the tests of this fixture; the const pointer keeps one test
        // from changing the bindings for the next. Each test installs them into its own `lua`.
        static const auto bindings = [] {
            auto b = std::make_shared<script::Bindings>();
            script::OpenRenderBindings(*b);
            script::OpenUiBindings(*b);
            script::OpenAssetBindings(*b);
            return std::shared_ptr<const script::Bindings>(std::move(b));
        }();
        EXPECT_TRUE(lua.Install(bindings).LogIfError());
    }
    // Resource paths in scripts are relative to this directory and leave out the extension:
    // 'ui/sheet' finds ui/sheet.png in here.
    std::filesystem::path Res() const { return temp.Path() / "app" / "Resources"; }
};

TEST_F(AssetBindingTest, BundlesManifestsAndTextAssets) {
    std::string error;
    // The name given here is stored in the bundle and is what a script reads as `name`. It is
    // independent of the file name used for writing.
    BundleWriter bundle("mainapp/ui.shell3d");
    ASSERT_TRUE(bundle.Add("who.txt", "TextAsset", std::string_view("ui"), "", error)) << error;
    ASSERT_TRUE(bundle.Write(temp.Path() / "ui.shell3d", error)) << error;
    // The manifest is itself an asset in a bundle of its own. Its asset name and its type name are
    // the same constant, and the script below loads it by that name.
    BundleWriter manifest("mainapp/mainapp");
    ASSERT_TRUE(manifest.Add(
        AssetBundleManifest::kAssetName, AssetBundleManifest::kAssetName,
        AssetBundleManifest::Serialize({{"ui.shell3d", {"comm.shell3d"}}, {"comm.shell3d", {}}}), "", error));
    ASSERT_TRUE(manifest.Write(temp.Path() / "mainapp", error)) << error;
    Run("ui = Engine.AssetBundle.LoadFromFile('" + (temp.Path() / "ui.shell3d").string() + "')");
    EXPECT_EQ(Eval("ui.name"), "mainapp/ui.shell3d");
    EXPECT_EQ(Eval("ui:Contains('who.txt')"), "true");
    EXPECT_EQ(Eval("table.concat(ui:GetAllAssetNames(), ',')"), "who.txt");
    // Loads the same asset with and without a type and joins its `text` and its `bytes`; both are
    // "ui", hence "uiui".
    EXPECT_EQ(Eval("ui:LoadAsset('who.txt', Engine.TextAsset).text .. ui:LoadAsset('who.txt').bytes"),
              "uiui");
    EXPECT_EQ(Eval("#ui:LoadAllAssets(Engine.TextAsset)"), "1");
    // The manifest's bundle is not loaded yet, so the list holds one entry.
    EXPECT_EQ(Eval("#Engine.AssetBundle.GetAllLoadedAssetBundles()"), "1");
    Run("m = Engine.AssetBundle.LoadFromFile('" + (temp.Path() / "mainapp").string() +
        "'):LoadAsset('AssetBundleManifest', Engine.AssetBundleManifest)");
    // The manifest answers from its own data: no file for comm.shell3d was written, and yet it is
    // listed as a dependency.
    EXPECT_EQ(Eval("table.concat(m:GetAllDependencies('ui.shell3d'), ',')"), "comm.shell3d");
    // Counts the manifest's two entries, including the one without dependencies.
    EXPECT_EQ(Eval("#m:GetAllAssetBundles()"), "2");
    Run("ui:Unload(true)");
    // Lua lists start at 1. With the first bundle unloaded, the manifest's bundle moves to the
    // front; it stays loaded although the script kept just the asset from it.
    EXPECT_EQ(Eval("Engine.AssetBundle.GetAllLoadedAssetBundles()[1].name"), "mainapp/mainapp");
    // The file can be loaded again after Unload. A type may also be given by its name, and an
    // unknown name raises a script error instead of returning nil.
    EXPECT_NE(ErrorOf("ui2 = Engine.AssetBundle.LoadFromFile('" + (temp.Path() / "ui.shell3d").string() +
                      "'); ui2:LoadAsset('who.txt', 'NoSuchType')")
                  .find("unknown type 'NoSuchType'"),
              std::string::npos);
}

TEST_F(AssetBindingTest, ResourcesPreferencesAndFonts) {
    // Four bytes a pixel, so the encoder reads 16 * 8 * 4 = 512 bytes through the cast below.
    std::vector<uint32_t> pixels(16 * 8, 0xff0000ffu);
    std::vector<uint8_t> png;
    std::string error;
    ASSERT_TRUE(EncodePng(16, 8, reinterpret_cast<const uint8_t*>(pixels.data()), png, error));
    ASSERT_TRUE(AtomicFile::Write(Res() / "ui/sheet.png", png));
    // The import settings sit next to the image under its full file name plus a suffix. The two 8
    // by 8 rectangles split the 16 by 8 sheet into a left and a right sprite.
    ASSERT_TRUE(AtomicFile::WriteText(
        Res() / "ui/sheet.png.import.json",
        R"({"sprites": [{"name": "a", "rect": [0, 0, 8, 8]}, {"name": "b", "rect": [8, 0, 8, 8]}]})"));
    EXPECT_EQ(Eval("Engine.Resources.Load('ui/sheet', Engine.Texture2D).width"), "16");
    // A folder path collects the sprites of the images in it, while the next check names the one
    // sheet and relies on the order in its import settings.
    EXPECT_EQ(Eval("#Engine.Resources.LoadAll('ui', Engine.Sprite)"), "2");
    EXPECT_EQ(Eval("Engine.Resources.LoadAll('ui/sheet', Engine.Sprite)[2].name"), "b");
    // A missing resource gives nil, not a script error.
    EXPECT_EQ(Eval("Engine.Resources.Load('ui/none') == nil"), "true");
    Run("Engine.PlayerPrefs.SetInt('MiniVersion', 3); Engine.PlayerPrefs.SetString('s', 'x')");
    // Reading through the C++ class shows that scripts and engine code share one store.
    EXPECT_EQ(PlayerPrefs::GetInt("MiniVersion"), 3);
    // Joins 3, "x", the default 7 for a key that was not set, and "true".
    EXPECT_EQ(Eval("Engine.PlayerPrefs.GetInt('MiniVersion') .. Engine.PlayerPrefs.GetString('s') .. "
                   "Engine.PlayerPrefs.GetInt('none', 7) .. tostring(Engine.PlayerPrefs.HasKey('s'))"),
              "3x7true");
    Run("Engine.PlayerPrefs.DeleteAll()");
    EXPECT_FALSE(PlayerPrefs::HasKey("s"));
    EXPECT_EQ(Eval("Engine.Font.GetDefault():HasCharacter(65)"), "true");
}

} // namespace scripttest
