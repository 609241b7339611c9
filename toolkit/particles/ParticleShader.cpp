// Registration of the particle shader.
#include "toolkit/particles/ParticleShader.h"

#include "engine/render/ShaderRegistry.h"

namespace shell {

// Describes the particle shader as a built-in texture and tint program with fixed render state,
// and registers it under kParticleShader, the name by which it is looked up.
void RegisterParticleShader() {
    using engine::ShaderPropertyDecl;
    engine::ShaderProgram p;
    p.name = kParticleShader;
    p.model = engine::FragmentModel::TextureTint;
    p.renderQueue = engine::RenderQueue::Transparent;
    // A source alpha of 0.25 gives a quarter particle and three quarters background.
    p.state.srcBlend = engine::BlendFactor::SrcAlpha;
    p.state.dstBlend = engine::BlendFactor::OneMinusSrcAlpha;
    p.state.cull = engine::CullMode::Off;
    p.state.zWrite = false;
    p.properties = {ShaderPropertyDecl::OfTexture("_MainTex"),
                    ShaderPropertyDecl::OfColor("_Color", engine::Color::White())};
    engine::ShaderRegistry::Register(p);
}

} // namespace shell
