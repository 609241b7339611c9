// "Sprite": a JSON file
//   {"texture": {"asset": "name"} or "name", "rect": [x, y, width, height], "pivot": [0.5, 0.5],
//    "pixelsPerUnit": 100, "extrude": 0, "meshType": "Tight" | "FullRect", "border": [l, b, r, t]}
// where only the texture is required: the rectangle (texture pixels from the bottom-left) defaults
// to the whole texture, the pivot (a fraction of the rectangle) to its centre.
#include "engine/bundle/AssetTypeImporters.h"
#include "engine/bundle/ImportJson.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace engine::bundle {
namespace {

// Builds a Sprite from a JSON description in stages, each of which stops with a reason on failure.
// Import parses the object, resolves the texture through the context, and then reads the optional
// keys over defaults, one of which needs the texture's size. The values are range-checked before
// the Sprite is constructed, and ListNumbers formats the rectangle for the message when it does
// not fit.
std::string ListNumbers(const float* values, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char number[32];
        // The %g format drops trailing zeros, so 64 prints as "64" and 0.5 as "0.5".
        std::snprintf(number, sizeof number, "%g", double(values[i]));
        text += (i ? ", " : "") + std::string(number);
    }
    return text;
}

class SpriteImporter : public AssetImporter {
public:
    const TypeInfo& OutputType() const override { return Sprite::StaticType(); }

    std::unique_ptr<Object> Import(const AssetImportContext& context, std::string& error) override {
        nlohmann::json doc;
        if (!ParseJsonObject(context.bytes, doc, error))
            return nullptr;
        std::string textureName;
        if (!doc.contains("texture")) {
            error = "the sprite names no \"texture\"";
            return nullptr;
        }
        if (!ReadAssetName(doc["texture"], textureName, "\"texture\"", error))
            return nullptr;
        // The resolver is asked for a Texture2D, which is what the static_cast relies on.
        auto* texture = static_cast<Texture2D*>(context.assets(textureName, Texture2D::StaticType()));
        if (!texture) {
            error = "its texture '" + textureName + "' is not a Texture2D asset it can reach";
            return nullptr;
        }

        // The texture must be resolved by now, because its size is the default rectangle.
        float rect[4] = {0, 0, float(texture->Width()), float(texture->Height())};
        float pivot[2] = {0.5f, 0.5f}, border[4] = {0, 0, 0, 0};
        float pixelsPerUnit = 100, extrude = 0;
        int meshType = int(SpriteMeshType::Tight);
        // An absent key counts as success and leaves the default in place. The calls are chained
        // with &&, so reading stops at the first bad value and its error is the one reported.
        auto optional = [&doc](const char* key, auto read) {
            auto it = doc.find(key);
            return it == doc.end() || read(*it);
        };
        using Json = const nlohmann::json&;
        bool read =
            optional("rect", [&](Json v) { return ReadNumbers(v, 4, rect, "\"rect\"", error); }) &&
            optional("pivot", [&](Json v) { return ReadNumbers(v, 2, pivot, "\"pivot\"", error); }) &&
            optional("border", [&](Json v) { return ReadNumbers(v, 4, border, "\"border\"", error); }) &&
            optional("pixelsPerUnit",
                     [&](Json v) { return ReadNumber(v, pixelsPerUnit, "\"pixelsPerUnit\"", error); }) &&
            optional("extrude", [&](Json v) { return ReadNumber(v, extrude, "\"extrude\"", error); }) &&
            optional("meshType", [&](Json v) {
                // The numbers are cast to SpriteMeshType below, so they must stay equal to its
                // enumerators.
                return ReadChoice(v, {{"FullRect", 0}, {"Tight", 1}}, meshType, "\"meshType\"", error);
            });
        if (!read)
            return nullptr;
        // Written as a negated test so that NaN is refused too; the range checks below do the
        // same.
        if (!(pixelsPerUnit > 0)) {
            error = "\"pixelsPerUnit\" must be positive";
            return nullptr;
        }
        // Checked before the cast to uint32_t, which would cut off a fraction and cannot represent
        // a negative value.
        if (!(extrude >= 0 && extrude <= 32 && std::floor(extrude) == extrude)) {
            error = "\"extrude\" must be a whole number from 0 to 32";
            return nullptr;
        }
        // Tolerates rounding in the file's numbers: on a texture 256 wide, a right edge at
        // 256.0005 passes and one at 256.01 does not.
        const float slack = 0.001f;
        if (!(rect[2] > 0 && rect[3] > 0 && rect[0] >= -slack && rect[1] >= -slack &&
              rect[0] + rect[2] <= float(texture->Width()) + slack &&
              rect[1] + rect[3] <= float(texture->Height()) + slack)) {
            error = "the rectangle (" + ListNumbers(rect, 4) + ") does not lie inside its texture '" +
                    textureName + "' (" + std::to_string(texture->Width()) + "x" +
                    std::to_string(texture->Height()) + ")";
            return nullptr;
        }
        // The pivot changes from a fraction of the rectangle to texture pixels measured from its
        // corner: (0.5, 0.5) of a 64 x 32 rectangle becomes (32, 16), wherever the rectangle lies.
        return std::make_unique<Sprite>(texture, Rect(rect[0], rect[1], rect[2], rect[3]),
                                        Vector2(pivot[0] * rect[2], pivot[1] * rect[3]), pixelsPerUnit,
                                        uint32_t(extrude), SpriteMeshType(meshType),
                                        Vector4(border[0], border[1], border[2], border[3]));
    }
};

} // namespace

std::unique_ptr<AssetImporter> MakeSpriteImporter() {
    return std::make_unique<SpriteImporter>();
}

} // namespace engine::bundle
