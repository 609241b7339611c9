// What a shader is in this engine: a C++ program registered by name, with its declared properties
// and their defaults, its render-state defaults, and its vertex and fragment functions. The fragment
// function shades a whole span of pixels at once (never one call per pixel). Shaders whose fragment
// is "main texture times colour" or "colour" say so through their model, and the rasterizer runs
// its own specialised loops for them. Descriptions are plain data; the functions run on the main
// thread while a draw call is in progress.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Sampler.h"
#include "engine/render/ShaderProperties.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Blend-factor codes as materials set them in "_BlendSrc" and "_BlendDst".
enum class BlendFactor : uint8_t {
    Zero = 0,
    One = 1,
    DstColor = 2,
    SrcColor = 3,
    OneMinusDstColor = 4,
    SrcAlpha = 5,
    OneMinusSrcColor = 6,
    DstAlpha = 7,
    OneMinusDstAlpha = 8,
    SrcAlphaSaturate = 9,
    OneMinusSrcAlpha = 10,
};
// "_CullMode".
enum class CullMode : uint8_t { Off = 0, Front = 1, Back = 2 };
// "_ZTest".
enum class CompareFunction : uint8_t {
    Disabled = 0,
    Never = 1,
    Less = 2,
    Equal = 3,
    LessEqual = 4,
    Greater = 5,
    NotEqual = 6,
    GreaterEqual = 7,
    Always = 8,
};
// "_ColorMask" bits.
enum ColorWriteMask : uint8_t {
    ColorWriteAlpha = 1,
    ColorWriteBlue = 2,
    ColorWriteGreen = 4,
    ColorWriteRed = 8,
    ColorWriteAll = 15
};

namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
// Queues above this draw after the opaque ones, sorted back to front.
inline constexpr int LastOpaque = 2500;
} // namespace RenderQueue

struct RenderState {
    BlendFactor srcBlend = BlendFactor::One;
    BlendFactor dstBlend = BlendFactor::Zero;
    CullMode cull = CullMode::Back;
    CompareFunction zTest = CompareFunction::LessEqual;
    bool zWrite = true;
    float alphaCutoff = 0; // fragments whose alpha is below it are discarded ("_Cutoff")
    uint8_t colorMask = ColorWriteAll;
};

enum class DefaultTexture : uint8_t { White, Black, Clear, Gray };

struct ShaderPropertyDecl {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    Vector4 defaultValue;
    Matrix4x4 defaultMatrix = Matrix4x4::Identity();
    DefaultTexture defaultTexture = DefaultTexture::White;

    static ShaderPropertyDecl OfFloat(std::string name, float value);
    static ShaderPropertyDecl OfInt(std::string name, int value);
    static ShaderPropertyDecl OfColor(std::string name, Color value);
    static ShaderPropertyDecl OfVector(std::string name, Vector4 value);
    static ShaderPropertyDecl OfMatrix(std::string name);
    static ShaderPropertyDecl OfTexture(std::string name, DefaultTexture value = DefaultTexture::White);
};

inline constexpr int kMaxVaryings = 16;
inline constexpr int kMaxShaderProperties = 32;
inline constexpr int kMaxShaderTextures = 8;
// The standard varyings every vertex function writes first.
enum StandardVarying {
    VaryingU = 0,
    VaryingV = 1,
    VaryingR = 2,
    VaryingG = 3,
    VaryingB = 4,
    VaryingA = 5,
    StandardVaryingCount = 6
};

struct VertexInput {
    Vector3 position;
    Vector2 uv;
    Color color = Color::White();
    Vector3 normal;
};

struct VertexOutput {
    Vector4 clip;
    float varyings[kMaxVaryings] = {};
};

// The values a draw call gives its shader: matrices, and every declared property resolved (property
// block, then material, then the declared default), indexed in declaration order.
class ShaderContext {
public:
    const Matrix4x4& ObjectToWorld() const { return m_objectToWorld; }
    const Matrix4x4& WorldToView() const { return m_worldToView; }
    const Matrix4x4& Projection() const { return m_projection; }
    const Matrix4x4& ObjectToClip() const { return m_objectToClip; }
    int TargetWidth() const { return m_targetWidth; }
    int TargetHeight() const { return m_targetHeight; }

    float GetFloat(int index) const { return m_values[index].x; }
    int GetInt(int index) const { return int(m_values[index].x); }
    Color GetColor(int index) const {
        const Vector4& v = m_values[index];
        return {v.x, v.y, v.z, v.w};
    }
    Vector4 GetVector(int index) const { return m_values[index]; }
    const Matrix4x4& GetMatrix(int index) const { return *m_matrices[index]; }
    // The sampler of a texture property (its declared default when none is set).
    const Sampler& GetTexture(int index) const { return m_samplers[m_samplerOf[index]]; }

private:
    friend class DrawPipeline;
    friend struct SpanJob;
    Matrix4x4 m_objectToWorld, m_worldToView, m_projection, m_objectToClip;
    int m_targetWidth = 0, m_targetHeight = 0;
    Vector4 m_values[kMaxShaderProperties];
    const Matrix4x4* m_matrices[kMaxShaderProperties] = {};
    int m_samplerOf[kMaxShaderProperties] = {};
    Sampler m_samplers[kMaxShaderTextures];
    int m_samplerCount = 0;
};

// One run of pixels in row y, from x to x + count - 1. varyings[k][i] is varying k at pixel i
// (perspective-corrected). The fragment writes out[i] and may clear keep[i] to discard a pixel.
struct FragmentSpan {
    int x = 0, y = 0, count = 0;
    const float* varyings[kMaxVaryings] = {};
    Color* out = nullptr;
    uint8_t* keep = nullptr;
};

using VertexFunction = void (*)(const ShaderContext& context, const VertexInput& in, VertexOutput& out);
using FragmentFunction = void (*)(const ShaderContext& context, const FragmentSpan& span);

enum class FragmentModel : uint8_t {
    Custom,      // the program's fragment function
    TextureTint, // "_MainTex" sampled at the uv varyings, times the colour varyings
    VertexColor, // the colour varyings
};

struct ShaderProgram {
    std::string name;
    std::vector<ShaderPropertyDecl> properties; // at most kMaxShaderProperties, kMaxShaderTextures textures
    RenderState state;
    int renderQueue = RenderQueue::Geometry;
    FragmentModel model = FragmentModel::Custom;
    // The standard vertex stage passes the mesh colour on (times "_Color" when declared); without
    // it the colour varyings are "_Color" (or white).
    bool useVertexColor = true;
    // TextureTint and VertexColor: red, green and blue are multiplied by alpha before blending.
    bool premultiplyAlpha = false;
    int varyingCount = StandardVaryingCount;
    VertexFunction vertex = nullptr;     // null: the standard vertex stage
    FragmentFunction fragment = nullptr; // required for FragmentModel::Custom

    // Index of a declared property, or -1.
    int FindProperty(std::string_view propertyName) const;

    // Filled in by ShaderRegistry::Register, so that drawing looks nothing up by name: the id
    // (ShaderPropertyID) of each property, in order, and the indices of "_MainTex" and "_Color".
    std::vector<int> propertyIds;
    int mainTexIndex = -1, colorIndex = -1;
    // Index of a declared property by id, or -1 (registered programs).
    int FindPropertyId(int propertyId) const;
};

} // namespace engine
