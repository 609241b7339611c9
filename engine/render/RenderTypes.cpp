// Every type of this module that can be named in a scene, a prefab or a script.
#include "engine/render/RenderTypes.h"

#include "engine/render/Animation.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Skybox.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/Texture2D.h"

namespace engine {

// Names each type explicitly, so a new type that data files may mention needs its own line here,
// or it depends on something else linking its object file. Base types are listed beside their
// subclasses. Renderer has pure virtual methods, so registering a type must not require that it
// can be instantiated.
void RegisterRenderTypes() {
    RegisterType<Camera>();
    RegisterType<Material>();
    RegisterType<Mesh>();
    RegisterType<MeshFilter>();
    RegisterType<MeshRenderer>();
    RegisterType<RenderTexture>();
    RegisterType<Renderer>();
    RegisterType<Shader>();
    RegisterType<Skybox>();
    RegisterType<Sprite>();
    RegisterType<AnimationClip>();
    RegisterType<Animation>();
    RegisterType<SpriteRenderer>();
    RegisterType<Texture>();
    RegisterType<Texture2D>();
}

} // namespace engine
