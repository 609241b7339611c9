// The rendering of one world: the graphics device (with the screen framebuffer the player presents),
// the cameras and renderers taking part, shader objects and the built-in default materials, pooled
// temporary render textures, screenshots waiting for the frame to finish, and the Render phase:
// cameras by depth into their targets, visibility callbacks, then the overlay renderers (canvas UI)
// in their order. A world service; main thread.
#pragma once

#include "engine/core/World.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/RenderTexture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;
class Material;
class Renderer;
class Shader;

class RenderSystem : public WorldService {
public:
    explicit RenderSystem(World& world);
    ~RenderSystem() override;

    static RenderSystem& Current();

    GraphicsDevice& Device() { return m_device; }
    // The screen framebuffer: RGBA8, bottom row first, the size of the device screen.
    RenderSurface& Framebuffer() { return m_device.Screen(); }

    // One shader object per name (registered or not).
    Shader* ShaderNamed(std::string_view name);
    // A shared material of the shader, owned by the render system ("Sprites/Default" for sprite
    // renderers, "Unlit/Transparent" for DrawTexture, "Hidden/BlitCopy" for Blit).
    Material* DefaultMaterial(std::string_view shaderName);

    // Called by cameras and renderers as they are enabled and disabled.
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    const std::vector<Camera*>& Cameras() const { return m_cameras; }
    void AddRenderer(Renderer* renderer);
    void RemoveRenderer(Renderer* renderer);
    const std::vector<Renderer*>& Renderers() const { return m_renderers; }

    // Drawn after all cameras each frame into the screen, lowest order first (equal orders in the
    // order added). The handler starts with the screen as target and identity matrices.
    int AddOverlayRenderer(int order, std::function<void()> draw);
    void RemoveOverlayRenderer(int id);

    RenderTexture* GetTemporary(int width, int height, int depth, RenderTextureFormat format);
    void ReleaseTemporary(RenderTexture* texture);

    // Written as PNG once the current frame has been rendered.
    void QueueScreenshot(std::string path);

    // While a camera hands its image to an OnRenderImage handler: blits into that camera's final
    // target use the camera's viewport.
    struct ImageEffectTarget {
        bool active = false;
        HandleBase target; // null for the screen
        PixelRect viewport;
    };
    ImageEffectTarget& CurrentImageEffect() { return m_imageEffect; }

    // Renders one frame (the Render phase handler).
    void RenderFrame();
    // Set by camera rendering; reported as OnBecameVisible / OnBecameInvisible after the cameras.
    void MarkVisible(Renderer* renderer);

private:
    void DeliverVisibility();
    void WriteScreenshots();
    void PurgeTemporaries();

    World& m_world;
    int m_phaseHandler = -1;
    GraphicsDevice m_device;
    std::unordered_map<std::string, std::unique_ptr<Shader>> m_shaders;
    std::unordered_map<std::string, std::unique_ptr<Material>> m_defaultMaterials;
    std::vector<Camera*> m_cameras;
    std::vector<Renderer*> m_renderers;
    struct Overlay {
        int id, order;
        std::function<void()> draw;
    };
    std::vector<Overlay> m_overlays;
    int m_nextOverlayId = 0;
    struct Temporary {
        std::unique_ptr<RenderTexture> texture;
        bool inUse = false;
        int64_t releasedFrame = 0;
    };
    std::vector<Temporary> m_temporaries;
    std::vector<std::string> m_screenshots;
    ImageEffectTarget m_imageEffect;
};

} // namespace engine
