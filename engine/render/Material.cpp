// Material properties and render-state resolution.
#include "engine/render/Material.h"

#include "engine/log/Log.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderRegistry.h"
#include "engine/render/Texture.h"

namespace engine {

// Stores property values and a shader name, and works out from them what a draw uses. Reads look
// in the material's own values first and then in the declarations of the shader program, which
// Program finds by name and caches until the registry changes. SetPass hands the material to the
// graphics device for immediate-mode drawing. For a draw, DrawProgram gives the program and
// ResolveRenderState combines its state with the property values.
SHELL_DEFINE_TYPE(Material) {}

namespace {
// The ids are looked up once at start-up, so drawing does not search by name.
const int kMainTex = ShaderPropertyID("_MainTex");
const int kColor = ShaderPropertyID("_Color");
const int kBlendSrc = ShaderPropertyID("_BlendSrc");
const int kBlendDst = ShaderPropertyID("_BlendDst");
const int kCutoff = ShaderPropertyID("_Cutoff");
const int kCullMode = ShaderPropertyID("_CullMode");
const int kColorMask = ShaderPropertyID("_ColorMask");
const int kZWrite = ShaderPropertyID("_ZWrite");
const int kZTest = ShaderPropertyID("_ZTest");
} // namespace

Material::Material(Shader* shader)
    : m_shader(shader), m_shaderName(shader ? shader->Name() : std::string()) {}

Material::Material(std::string_view shaderName)
    : m_shader(Shader::FindOrUnknown(shaderName)), m_shaderName(shaderName) {}

// The cached program and the missing-shader flag are not copied: the copy does its own lookup and
// can log its own warning.
Material::Material(const Material& source)
    : Object(), m_shader(source.m_shader), m_shaderName(source.m_shaderName),
      m_renderQueue(source.m_renderQueue), m_properties(source.m_properties) {
    SetName(source.Name());
}

Shader* Material::GetShader() const {
    return m_shader.Get();
}

void Material::SetShader(Shader* shader) {
    m_shader = shader;
    m_shaderName = shader ? shader->Name() : std::string();
    // Generation 0 marks the cache as empty, so the next use looks up the new name. Property
    // values and the queue override are kept.
    m_programGeneration = 0;
    m_reportedMissingShader = false;
}

const ShaderProgram* Material::Program() const {
    const uint64_t generation = ShaderRegistry::Generation();
    // A failed lookup is cached too, so an unknown shader costs one search per generation, and a
    // shader registered later is picked up without touching the material.
    if (m_programGeneration != generation) {
        m_program = ShaderRegistry::Find(m_shaderName);
        m_programGeneration = generation;
    }
    return m_program;
}

int Material::RenderQueue() const {
    // Zero is a valid override; only negative values defer to the shader.
    if (m_renderQueue >= 0)
        return m_renderQueue;
    const ShaderProgram* p = Program();
    return p ? p->renderQueue : RenderQueue::Geometry;
}

const ShaderPropertyDecl* Material::Declared(int id) const {
    const ShaderProgram* p = Program();
    if (!p)
        return nullptr;
    int index = p->FindPropertyId(id);
    return index < 0 ? nullptr : &p->properties[size_t(index)];
}

float Material::GetFloat(int id) const {
    // Reads the first component of the stored vector, so for a vector property this gives its x.
    if (const PropertyValue* v = m_properties.Find(id))
        return v->vector.x;
    const ShaderPropertyDecl* d = Declared(id);
    return d ? d->defaultValue.x : 0.0f;
}

Color Material::GetColor(int id) const {
    Vector4 v = GetVector(id);
    return {v.x, v.y, v.z, v.w};
}

Vector4 Material::GetVector(int id) const {
    if (const PropertyValue* v = m_properties.Find(id))
        return v->vector;
    const ShaderPropertyDecl* d = Declared(id);
    return d ? d->defaultValue : Vector4();
}

Matrix4x4 Material::GetMatrix(int id) const {
    if (const PropertyValue* v = m_properties.Find(id))
        return v->matrix;
    const ShaderPropertyDecl* d = Declared(id);
    return d ? d->defaultMatrix : Matrix4x4::Identity();
}

Texture* Material::GetTexture(int id) const {
    // Unlike the other getters, this has no fallback to the shader's declaration: an unset texture
    // reads as null.
    const PropertyValue* v = m_properties.Find(id);
    return v ? v->texture.Get() : nullptr;
}

bool Material::HasProperty(int id) const {
    return m_properties.Has(id) || Declared(id) != nullptr;
}

Texture* Material::MainTexture() const {
    return GetTexture(kMainTex);
}
void Material::SetMainTexture(Texture* texture) {
    SetTexture(kMainTex, texture);
}
Color Material::GetColor() const {
    return GetColor(kColor);
}
void Material::SetColor(Color value) {
    SetColor(kColor, value);
}

bool Material::SetPass(int pass) {
    if (pass != 0) {
        Log::Error("Material '" + Name() + "': pass " + std::to_string(pass) + " does not exist.");
        return false;
    }
    // The material becomes the current pass even when its shader is missing; the result then is
    // false, but the previous pass is not brought back.
    GraphicsDevice::Current().SetPassMaterial(this);
    return DrawProgram() != nullptr;
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
    // Replaces the whole sheet, so values that only this material had are lost. The shader and the
    // queue stay.
    m_properties = other.m_properties;
}

const ShaderProgram* Material::DrawProgram() const {
    const ShaderProgram* p = Program();
    // SetShader clears the flag, so a change to another missing shader is reported again.
    if (!p && !m_reportedMissingShader) {
        m_reportedMissingShader = true;
        Log::Warning("Material '" + Name() + "' uses the shader '" + m_shaderName +
                     "', which is not available: it draws nothing.");
    }
    return p;
}

RenderState Material::ResolveRenderState(const ShaderProgram& program) const {
    RenderState s = program.state;
    // The material's value, else the program's declared default, else the state default.
    auto value = [&](int id, float& out) {
        if (const PropertyValue* v = m_properties.Find(id)) {
            out = v->vector.x;
            return true;
        }
        // Looks in the program passed in, not in the cached one, so defaults and base state come
        // from the same program.
        int index = program.FindPropertyId(id);
        if (index < 0)
            return false;
        out = program.properties[size_t(index)].defaultValue.x;
        return true;
    };
    auto code = [&](int id, int count, auto apply) {
        float v = 0;
        // The value is truncated to an int and must lie in 0..count-1, which keeps the enum casts
        // below in range. A _CullMode of 2 is applied; 3 is ignored and the program's own state
        // stays.
        if (value(id, v) && int(v) >= 0 && int(v) < count)
            apply(int(v));
    };
    code(kBlendSrc, 11, [&](int v) { s.srcBlend = BlendFactor(v); });
    code(kBlendDst, 11, [&](int v) { s.dstBlend = BlendFactor(v); });
    code(kCullMode, 3, [&](int v) { s.cull = CullMode(v); });
    // Sixteen values, 0 to 15, cover each combination of four channel bits.
    code(kColorMask, 16, [&](int v) { s.colorMask = uint8_t(v); });
    code(kZWrite, 2, [&](int v) { s.zWrite = v != 0; });
    code(kZTest, 9, [&](int v) { s.zTest = CompareFunction(v); });
    // The cutoff is a plain number, so it skips the range check; when nothing defines it, the
    // state's value is left as it was.
    value(kCutoff, s.alphaCutoff);
    return s;
}

} // namespace engine
