// The base of everything a camera draws: materials (shared, or an instance made on first request),
// the sorting layer and order, a per-renderer property block, world bounds for culling, and the
// visibility the cameras report ("OnBecameVisible", "OnBecameInvisible", "OnWillRenderObject",
// "OnRenderObject" are sent to the renderer's object by name). Subclasses say what to draw for each
// material. Main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/MaterialPropertyBlock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class GraphicsDevice;
class Material;

class Renderer : public Component {
    SHELL_OBJECT(Renderer, Component)
public:
    std::vector<Handle<Material>> sharedMaterials;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    bool castShadows = true; // kept for scripts; the renderer draws no shadows
    bool receiveShadows = true;

    Material* SharedMaterial() const;
    void SetSharedMaterial(Material* material);
    // The renderer's own copy of its first material, made (and used from then on) on first call.
    Material* GetMaterial();

    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = m_block; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { m_block = block; }
    bool HasPropertyBlock() const { return !m_block.IsEmpty(); }

    // Position of the sorting layer in the layer order.
    int SortingLayerValue() const;
    // Seen by some camera in the last rendered frame.
    bool IsVisible() const { return m_visible; }

    // World-space bounds; false when there is nothing to draw.
    virtual bool GetWorldBounds(Bounds& out) const = 0;
    // Draws what goes with material slot `index` (the last submesh serves any further slots).
    virtual void DrawSlot(GraphicsDevice& device, int index, const Material& material) = 0;

    unsigned UpdateMask() const override { return 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    const PropertySheet* BlockOrNull() const { return m_block.IsEmpty() ? nullptr : &m_block.Sheet(); }
    // World bounds of a local box under the object's transform.
    Bounds TransformBounds(const Bounds& local) const;

private:
    friend class RenderSystem;
    MaterialPropertyBlock m_block;
    Handle<Material> m_instance;
    bool m_visible = false;
    bool m_seenThisFrame = false;
    size_t m_registrySlot = SIZE_MAX; // in the render system's list, while registered
};

} // namespace engine
