// "Material": a JSON file
//   {"shader": "Sprites/Default", "renderQueue": 3000,
//    "properties": {"_Color": [r, g, b, a] or "#RRGGBB[AA]", "_MainTex": {"asset": "name"} or null,
//                   "_BlendSrc": 5, "_Offset": [x, y, z, w], ...}}
// The shader's declarations decide how a value is stored (an int, a float, a colour or a vector);
// for properties it does not declare, whole numbers are ints, other numbers floats, arrays of three
// or four numbers colours and arrays of two vectors. A shader the app does not know still makes the
// material (which then draws nothing).
#include "engine/bundle/AssetTypeImporters.h"
#include "engine/bundle/ImportJson.h"
#include "engine/io/JsonText.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

#include <nlohmann/json.hpp>

namespace engine::bundle {
namespace {

using nlohmann::json;

// Each phrase is worded to follow "must be" in the message that SetProperty builds.
const char* TypeName(ShaderPropertyType type) {
    switch (type) {
    case ShaderPropertyType::Float:
        return "a number";
    case ShaderPropertyType::Int:
        return "a whole number";
    case ShaderPropertyType::Color:
        return "a colour ([r, g, b], [r, g, b, a] or \"#RRGGBB[AA]\")";
    case ShaderPropertyType::Vector:
        return "a vector of two to four numbers";
    case ShaderPropertyType::Matrix:
        return "a matrix";
    case ShaderPropertyType::Texture:
        return "a texture ({\"asset\": \"name\"} or null)";
    }
    return "?";
}

bool ParseHexColor(const std::string& text, Color& out) {
    // Only six or eight digits after the # are accepted, so the digits below always fit into 32
    // bits.
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    uint32_t bits = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        char c = text[i];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0)
            return false;
        bits = bits << 4 | uint32_t(digit);
    }
    // Six digits fill only 24 bits, so they move up to make room for an opaque alpha: "#FF8000"
    // gives 0xFF8000, then 0xFF8000FF, which is red 255, green 128, blue 0, alpha 255.
    if (text.size() == 7)
        bits = bits << 8 | 0xff;
    out = Color32(uint8_t(bits >> 24), uint8_t(bits >> 16), uint8_t(bits >> 8), uint8_t(bits));
    return true;
}

class MaterialImporter : public AssetImporter {
public:
    const TypeInfo& OutputType() const override { return Material::StaticType(); }

    // Works through the shader name, the render queue and then the properties, stopping at the
    // first fault. The material stays in a unique_ptr until the end, so a failure halfway discards
    // it along with the values already set.
    std::unique_ptr<Object> Import(const AssetImportContext& context, std::string& error) override {
        json doc;
        if (!ParseJsonObject(context.bytes, doc, error))
            return nullptr;
        auto shader = doc.find("shader");
        if (shader == doc.end() || !shader->is_string() || shader->get_ref<const std::string&>().empty()) {
            error = "the material names no \"shader\"";
            return nullptr;
        }
        auto material = std::make_unique<Material>(shader->get<std::string>());
        // The queue is optional: without the key, SetRenderQueue is not called and the material
        // keeps the value it was constructed with.
        if (auto queue = doc.find("renderQueue"); queue != doc.end()) {
            if (!queue->is_number_integer()) {
                error = "\"renderQueue\" must be a whole number";
                return nullptr;
            }
            material->SetRenderQueue(queue->get<int>());
        }
        auto properties = doc.find("properties");
        if (properties == doc.end())
            return material;
        if (!properties->is_object()) {
            error = "\"properties\" must be an object";
            return nullptr;
        }
        // Stays null for an unknown shader or one without a program; every property's type is then
        // inferred from its JSON value.
        const ShaderProgram* program = material->GetShader() ? material->GetShader()->Program() : nullptr;
        for (auto it = properties->begin(); it != properties->end(); ++it) {
            // A negative index means the shader does not declare the name, which leaves decl null
            // and makes SetProperty infer the type.
            int declared = program ? program->FindProperty(it.key()) : -1;
            const ShaderPropertyDecl* decl = declared >= 0 ? &program->properties[size_t(declared)] : nullptr;
            if (!SetProperty(*material, it.key(), *it, decl, context, error)) {
                // SetProperty's text is read before it is replaced, so "must be a number, not ..."
                // becomes "the property '_X' must be a number, not ...".
                error = "the property '" + it.key() + "' " + error;
                return nullptr;
            }
        }
        return material;
    }

private:
    // On failure, error completes "the property 'X' ...".
    static bool SetProperty(Material& material, const std::string& name, const json& value,
                            const ShaderPropertyDecl* decl, const AssetImportContext& context,
                            std::string& error) {
        // The declaration wins over the value's shape. Without one, 5 becomes an int and 5.0 a
        // float. The last branch also catches strings, booleans and arrays of other lengths: a hex
        // string passes as a colour there, and the rest are refused with the colour message.
        ShaderPropertyType kind;
        if (decl)
            kind = decl->type;
        else if (value.is_null() || value.is_object())
            kind = ShaderPropertyType::Texture;
        else if (value.is_number())
            kind = value.is_number_integer() ? ShaderPropertyType::Int : ShaderPropertyType::Float;
        else if (value.is_array() && value.size() == 2)
            kind = ShaderPropertyType::Vector;
        else
            kind = ShaderPropertyType::Color;
        // Captures kind by reference and so must come after it is settled. It returns false so
        // that a case can report and leave in one statement, and it replaces any text ReadNumbers
        // has put in error.
        auto wrong = [&] {
            error = "must be " + std::string(TypeName(kind)) + ", not " + JsonPreview(value);
            return false;
        };
        switch (kind) {
        case ShaderPropertyType::Texture:
            // A bare string is refused here, although ReadAssetName would take one: texture
            // properties use the object form or null.
            return value.is_null() || value.is_object() ? SetTexture(material, name, value, context, error)
                                                        : wrong();
        case ShaderPropertyType::Int:
            // A declared int does not accept 5.0, whereas a declared float below accepts 5.
            if (!value.is_number_integer())
                return wrong();
            material.SetInt(name, value.get<int>());
            return true;
        case ShaderPropertyType::Float:
            if (!value.is_number())
                return wrong();
            material.SetFloat(name, value.get<float>());
            return true;
        case ShaderPropertyType::Color: {
            Color color;
            // Alpha starts at 1, so [1, 0.5, 0] is stored as the opaque colour (1, 0.5, 0, 1).
            float n[4] = {0, 0, 0, 1};
            // The array length is checked before ReadNumbers is called, because n has room for
            // only four values.
            if (value.is_string() ? !ParseHexColor(value.get<std::string>(), color)
                                  : !(value.is_array() && (value.size() == 3 || value.size() == 4) &&
                                      ReadNumbers(value, int(value.size()), n, name, error)))
                return wrong();
            material.SetColor(name, value.is_string() ? color : Color(n[0], n[1], n[2], n[3]));
            return true;
        }
        case ShaderPropertyType::Vector: {
            // Components the file leaves out stay zero: [2, 3] is stored as (2, 3, 0, 0).
            float n[4] = {0, 0, 0, 0};
            if (!(value.is_array() && value.size() >= 2 && value.size() <= 4 &&
                  ReadNumbers(value, int(value.size()), n, name, error)))
                return wrong();
            material.SetVector(name, Vector4(n[0], n[1], n[2], n[3]));
            return true;
        }
        case ShaderPropertyType::Matrix:
            error = "is a matrix, which scripts set: material files hold none";
            return false;
        }
        return wrong();
    }

    static bool SetTexture(Material& material, const std::string& name, const json& value,
                           const AssetImportContext& context, std::string& error) {
        // An explicit null sets an empty texture on the material, while leaving the property out
        // makes no call at all.
        if (value.is_null()) {
            material.SetTexture(name, nullptr);
            return true;
        }
        std::string asset;
        // The wording completes the caller's prefix: "the property '_MainTex' as a texture must
        // name an asset: ...".
        if (!ReadAssetName(value, asset, "as a texture", error))
            return false;
        // Asks for the base type Texture, so any kind of texture will do, and the cast below
        // depends on the resolver honouring that type. For built-in resources this runs
        // LoadedResources::Load, which builds the texture if it is not loaded yet.
        Object* texture = context.assets(asset, Texture::StaticType());
        if (!texture) {
            error = "refers to '" + asset + "', which is not a texture asset it can reach";
            return false;
        }
        material.SetTexture(name, static_cast<Texture*>(texture));
        return true;
    }
};

} // namespace

// The class sits in an unnamed namespace, so other source files can create the importer only
// through this function.
std::unique_ptr<AssetImporter> MakeMaterialImporter() {
    return std::make_unique<MaterialImporter>();
}

} // namespace engine::bundle
