// The engine's built-in shaders. All of them run on the rasterizer's specialised loops (texture
// times colour, or colour), so they need no fragment functions of their own.
#include "engine/render/ShaderRegistry.h"

namespace engine {

namespace {

ShaderProgram Program(const char* name, FragmentModel model, int queue, BlendFactor src, BlendFactor dst,
                      CullMode cull, bool zWrite) {
    ShaderProgram p;
    p.name = name;
    p.model = model;
    p.renderQueue = queue;
    p.state.srcBlend = src;
    p.state.dstBlend = dst;
    p.state.cull = cull;
    p.state.zWrite = zWrite;
    return p;
}

} // namespace

void RegisterBuiltinShaders() {
    using D = ShaderPropertyDecl;
    const auto B = [](int code) { return BlendFactor(code); };

    // Sprites: texture x vertex colour x tint, premultiplied, drawn with One / OneMinusSrcAlpha.
    ShaderProgram sprite = Program(BuiltinShader::SpritesDefault, FragmentModel::TextureTint,
                                   RenderQueue::Transparent, B(1), B(10), CullMode::Off, false);
    sprite.properties = {D::OfTexture("_MainTex"), D::OfColor("_Color", Color::White())};
    sprite.premultiplyAlpha = true;
    ShaderRegistry::Register(sprite);

    // Canvas UI: straight alpha, no depth test (canvases draw over the scene).
    ShaderProgram ui = Program(BuiltinShader::UIDefault, FragmentModel::TextureTint, RenderQueue::Transparent,
                               B(5), B(10), CullMode::Off, false);
    ui.properties = {D::OfTexture("_MainTex"), D::OfColor("_Color", Color::White()),
                     D::OfInt("_ColorMask", 15)};
    ui.state.zTest = CompareFunction::Always;
    ShaderRegistry::Register(ui);

    ShaderProgram unlit = Program(BuiltinShader::UnlitTexture, FragmentModel::TextureTint,
                                  RenderQueue::Geometry, B(1), B(0), CullMode::Back, true);
    unlit.properties = {D::OfTexture("_MainTex")};
    unlit.useVertexColor = false;
    ShaderRegistry::Register(unlit);

    ShaderProgram transparent = Program(BuiltinShader::UnlitTransparent, FragmentModel::TextureTint,
                                        RenderQueue::Transparent, B(5), B(10), CullMode::Back, false);
    transparent.properties = {D::OfTexture("_MainTex")};
    transparent.useVertexColor = false;
    ShaderRegistry::Register(transparent);

    ShaderProgram cutout = Program(BuiltinShader::UnlitTransparentCutout, FragmentModel::TextureTint,
                                   RenderQueue::AlphaTest, B(1), B(0), CullMode::Back, true);
    cutout.properties = {D::OfTexture("_MainTex"), D::OfFloat("_Cutoff", 0.5f)};
    cutout.useVertexColor = false;
    ShaderRegistry::Register(cutout);

    // Immediate-mode lines and shapes: vertex colour x tint.
    ShaderProgram colored = Program(BuiltinShader::UnlitVertexColor, FragmentModel::VertexColor,
                                    RenderQueue::Transparent, B(5), B(10), CullMode::Off, false);
    colored.properties = {D::OfColor("_Color", Color::White())};
    ShaderRegistry::Register(colored);

    ShaderProgram blit = Program(BuiltinShader::BlitCopy, FragmentModel::TextureTint, RenderQueue::Geometry,
                                 B(1), B(0), CullMode::Off, false);
    blit.properties = {D::OfTexture("_MainTex")};
    blit.useVertexColor = false;
    blit.state.zTest = CompareFunction::Always;
    ShaderRegistry::Register(blit);
}

} // namespace engine
