// The "Sprite" and "Material" importers: their JSON formats, defaults, how property values are
// stored, and clear errors for files they cannot use.
#include "engine/bundle/AssetBundle.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/bundle/AssetFiles.h"
#include "tests/engine/bundle/BundleBytes.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Builds in-memory bundles of small JSON assets around one shared 8x4 texture and checks what the
// Sprite and Material importers make of them. The success tests load an asset and read its
// properties back, comparing both defaults and values written in the file. The failure tests hand
// a table of file texts and expected reasons to one helper, which loads the entries one after
// another and matches the error message. References go by asset name within the same bundle, so a
// test can point at sheet.png without adding it.
class SpriteMaterialImportTest : public shelltest::EngineTest {
protected:
    // A bundle with an 8x4 texture "sheet.png" and the given assets.
    AssetBundle* Bundle(std::vector<bundletest::Asset> assets) {
        std::vector<uint8_t> png = bundletest::PngBytes(8, 4);
        // The image bytes go into a string through their begin and end, so zero bytes inside the
        // PNG do not cut it short. The list was taken by value, so the extra entry in front does
        // not show up in the caller's list.
        assets.insert(assets.begin(), {"sheet.png", "Texture2D", std::string(png.begin(), png.end())});
        return AssetBundle::LoadFromMemory(bundletest::WriteBundle("art.shell3d", assets));
    }

    // Each asset fails to load with its reason.
    void ExpectFailures(const std::string& type,
                        const std::vector<std::pair<std::string, std::string>>& cases) {
        std::vector<bundletest::Asset> assets;
        for (size_t i = 0; i < cases.size(); ++i)
            assets.push_back({"a" + std::to_string(i), type, cases[i].first});
        AssetBundle* bundle = Bundle(assets);
        ASSERT_NE(bundle, nullptr);
        for (size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].first);
            log.Clear();
            std::string name = "a" + std::to_string(i);
            EXPECT_EQ(bundle->LoadAsset(name), nullptr);
            // The reason runs from the bundle prefix to the closing full stop, so the tables must
            // give it complete and without that stop.
            EXPECT_EQ(log.Count(LogType::Error, "Failed to load asset '" + name +
                                                    "' from asset bundle 'art.shell3d': " + cases[i].second +
                                                    "."),
                      1);
        }
    }
};

TEST_F(SpriteMaterialImportTest, SpritesTakeTheirTextureRectanglePivotAndDefaults) {
    AssetBundle* bundle = Bundle({
        {"whole.sprite", "Sprite", R"({"texture": "sheet.png"})"},
        {"cell.sprite", "Sprite",
         R"({"texture": {"asset": "SHEET.PNG"}, "rect": [4, 0, 4, 4], "pivot": [0, 1], "pixelsPerUnit": 4,
             "extrude": 1, "meshType": "FullRect", "border": [1, 0, 1, 0]})"},
    });
    ASSERT_NE(bundle, nullptr);
    auto* sheet = bundle->LoadAsset<Texture2D>("sheet.png");
    auto* whole = bundle->LoadAsset<Sprite>("whole.sprite");
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->GetTexture(), sheet);
    EXPECT_EQ(whole->GetRect().width, 8.0f);
    EXPECT_EQ(whole->GetRect().height, 4.0f);
    // No pivot in the file means the centre. Pivot() answers in pixels, so half of 8x4 is (4, 2).
    EXPECT_EQ(whole->Pivot(), Vector2(4, 2));
    EXPECT_EQ(whole->PixelsPerUnit(), 100.0f);
    EXPECT_EQ(whole->MeshType(), SpriteMeshType::Tight);

    auto* cell = bundle->LoadAsset<Sprite>("cell.sprite");
    ASSERT_NE(cell, nullptr);
    // The object form with "asset" and the plain name reach the same texture, and the letter case
    // of the name does not matter.
    EXPECT_EQ(cell->GetTexture(), sheet);
    EXPECT_EQ(cell->GetRect().x, 4.0f);
    // The file gives the pivot as a fraction of the rectangle, measured from its bottom left: [0,
    // 1] of a 4x4 cell is (0, 4) pixels. The rectangle's own offset of 4 in the texture is not
    // added.
    EXPECT_EQ(cell->Pivot(), Vector2(0, 4));
    EXPECT_EQ(cell->Extrude(), 1u);
    EXPECT_EQ(cell->MeshType(), SpriteMeshType::FullRect);
    EXPECT_EQ(cell->Border(), Vector4(1, 0, 1, 0));
    // 4 pixels per unit: the 4x4 cell is one unit, hanging from its top-left corner.
    Bounds bounds = cell->GetBounds();
    EXPECT_EQ(bounds.Min(), Vector3(0, -1, 0));
    EXPECT_EQ(bounds.Max(), Vector3(1, 0, 0));
}

TEST_F(SpriteMaterialImportTest, SpriteFilesItCannotUseAreClearErrors) {
    // Two entries are about the rectangle: 4 + 5 = 9 runs past the texture width of 8, and a width
    // of 0 is refused although it stays within the edges. Extrude takes whole numbers, so 1.5
    // fails though it is between 0 and 32.
    ExpectFailures(
        "Sprite",
        {
            {"not json",
             "the file is not valid JSON: parse error at line 1, column 2: syntax error while parsing "
             "value - invalid literal; last read: 'no'"},
            {R"({"rect": [0, 0, 1, 1]})", "the sprite names no \"texture\""},
            {R"({"texture": 7})", "\"texture\" must name an asset: {\"asset\": \"name\"} or \"name\""},
            {R"({"texture": "missing.png"})",
             "its texture 'missing.png' is not a Texture2D asset it can reach"},
            {R"({"texture": "sheet.png", "rect": [4, 0, 5, 4]})",
             "the rectangle (4, 0, 5, 4) does not lie inside its texture 'sheet.png' (8x4)"},
            {R"({"texture": "sheet.png", "rect": [0, 0, 0, 4]})",
             "the rectangle (0, 0, 0, 4) does not lie inside its texture 'sheet.png' (8x4)"},
            {R"({"texture": "sheet.png", "pivot": [0.5]})", "\"pivot\" must be an array of 2 numbers"},
            {R"({"texture": "sheet.png", "pixelsPerUnit": 0})", "\"pixelsPerUnit\" must be positive"},
            {R"({"texture": "sheet.png", "extrude": 1.5})",
             "\"extrude\" must be a whole number from 0 to 32"},
            {R"({"texture": "sheet.png", "meshType": "Round"})",
             "\"meshType\" must be one of FullRect, Tight (not \"Round\")"},
        });
}

TEST_F(SpriteMaterialImportTest, MaterialPropertiesAreStoredAsTheShaderDeclaresThem) {
    AssetBundle* bundle = Bundle({
        {"sprite.mat", "Material", R"({"shader": "Sprites/Default", "renderQueue": 2900, "properties": {
            "_MainTex": {"asset": "sheet.png"}, "_Color": "#FF000080", "_BlendSrc": 5, "_BlendDst": 10,
            "_Speed": 1.5, "_Offset": [2, 3], "_Tint": [0.5, 0.5, 0.5], "_Mask": null}})"},
        {"ui.mat", "Material",
         R"({"shader": "UI/Default", "properties": {"_ColorMask": 7, "_Color": [0, 1, 0, 0.5]}})"},
        {"cutout.mat", "Material", R"({"shader": "Unlit/Transparent Cutout", "properties": {"_Cutoff": 1}})"},
        {"custom.mat", "Material", R"({"shader": "Custom/Sparkle", "properties": {"_Glow": 2}})"},
    });
    ASSERT_NE(bundle, nullptr);
    // Answers -1 for a property that is not stored, which keeps a missing property apart from one
    // stored with an empty value, such as _Mask.
    auto typeOf = [](const Material& m, const char* name) {
        const PropertyValue* value = m.Properties().Find(ShaderPropertyID(name));
        return value ? int(value->type) : -1;
    };

    auto* sprite = bundle->LoadAsset<Material>("sprite.mat");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->RenderQueue(), 2900);
    EXPECT_EQ(sprite->MainTexture(), bundle->LoadAsset<Texture2D>("sheet.png"));
    // #FF000080 is red with alpha 0x80, which is 128 of 255.
    EXPECT_EQ(Color32(sprite->GetColor("_Color")), Color32(255, 0, 0, 128));
    EXPECT_EQ(typeOf(*sprite, "_BlendSrc"), int(ShaderPropertyType::Int));
    EXPECT_EQ(typeOf(*sprite, "_Speed"), int(ShaderPropertyType::Float));
    EXPECT_FLOAT_EQ(sprite->GetFloat("_Speed"), 1.5f);
    // Short arrays are filled up: two numbers become a vector with 0 for the rest, while three
    // read as a colour get an alpha of 1.
    EXPECT_EQ(sprite->GetVector("_Offset"), Vector4(2, 3, 0, 0));
    EXPECT_EQ(sprite->GetColor("_Tint"), Color(0.5f, 0.5f, 0.5f, 1));
    // null in the file is stored as a texture property without a texture, not dropped.
    EXPECT_EQ(typeOf(*sprite, "_Mask"), int(ShaderPropertyType::Texture));
    EXPECT_EQ(sprite->GetTexture("_Mask"), nullptr);
    // The blend numbers 5 and 10 from the file must come out as SrcAlpha and OneMinusSrcAlpha in
    // the resolved state.
    RenderState state = sprite->ResolveRenderState(*sprite->DrawProgram());
    EXPECT_EQ(state.srcBlend, BlendFactor::SrcAlpha);
    EXPECT_EQ(state.dstBlend, BlendFactor::OneMinusSrcAlpha);

    auto* ui = bundle->LoadAsset<Material>("ui.mat");
    ASSERT_NE(ui, nullptr);
    EXPECT_EQ(ui->GetInt("_ColorMask"), 7);
    EXPECT_EQ(ui->GetColor(), Color(0, 1, 0, 0.5f));
    auto* cutout = bundle->LoadAsset<Material>("cutout.mat");
    ASSERT_NE(cutout, nullptr);
    EXPECT_EQ(typeOf(*cutout, "_Cutoff"), int(ShaderPropertyType::Float)); // declared float, written 1

    // A shader the app lacks still makes the material, which keeps its values and draws nothing.
    auto* custom = bundle->LoadAsset<Material>("custom.mat");
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->ShaderName(), "Custom/Sparkle");
    EXPECT_FALSE(custom->GetShader()->IsSupported());
    // With no usable shader to declare _Glow, the value 2 is still kept and reads back as an int.
    EXPECT_EQ(custom->GetInt("_Glow"), 2);
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(SpriteMaterialImportTest, MaterialFilesItCannotUseAreClearErrors) {
    // What counts as wrong depends on the property: 7.5 is a number, yet _ColorMask needs a whole
    // one, and _Color takes text but not "#12345", which has five digits where six or eight are
    // needed. _MainTex fails in two ways, by naming an asset that is not there and by not naming
    // one at all.
    ExpectFailures(
        "Material",
        {
            {"[1, 2]", "the file is not a JSON object"},
            {R"({"properties": {}})", "the material names no \"shader\""},
            {R"({"shader": "Sprites/Default", "renderQueue": "late"})",
             "\"renderQueue\" must be a whole number"},
            {R"({"shader": "Sprites/Default", "properties": [1]})", "\"properties\" must be an object"},
            {R"({"shader": "Sprites/Default", "properties": {"_MainTex": {"asset": "nothing.png"}}})",
             "the property '_MainTex' refers to 'nothing.png', which is not a texture asset it can reach"},
            {R"({"shader": "Sprites/Default", "properties": {"_MainTex": 3}})",
             "the property '_MainTex' must be a texture ({\"asset\": \"name\"} or null), not 3"},
            {R"({"shader": "Sprites/Default", "properties": {"_Color": true}})",
             "the property '_Color' must be a colour ([r, g, b], [r, g, b, a] or \"#RRGGBB[AA]\"), not true"},
            {R"({"shader": "Sprites/Default", "properties": {"_Color": "#12345"}})",
             "the property '_Color' must be a colour ([r, g, b], [r, g, b, a] or \"#RRGGBB[AA]\"), not "
             "\"#12345\""},
            {R"({"shader": "UI/Default", "properties": {"_ColorMask": 7.5}})",
             "the property '_ColorMask' must be a whole number, not 7.5"},
            {R"({"shader": "Sprites/Default", "properties": {"_Offset": [1, "2"]}})",
             "the property '_Offset' must be a vector of two to four numbers, not [1,\"2\"]"},
        });
}

} // namespace
