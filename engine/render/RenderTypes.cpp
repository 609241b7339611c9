// Render type registration.
#include "engine/render/RenderTypes.h"

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Skybox.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"

namespace engine {

void RegisterRenderTypes() {
    Texture::StaticType();
    Texture2D::StaticType();
    RenderTexture::StaticType();
    Shader::StaticType();
    Material::StaticType();
    Mesh::StaticType();
    Sprite::StaticType();
    Renderer::StaticType();
    MeshFilter::StaticType();
    MeshRenderer::StaticType();
    SpriteRenderer::StaticType();
    Camera::StaticType();
    Skybox::StaticType();
}

} // namespace engine
