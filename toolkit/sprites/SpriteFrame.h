// Draws one frame of a texture atlas as a four-vertex quad mesh of its own (on the mesh filter and
// renderer of its object), with pivot, UV offset, tint, brightness and sorting, so that an object can
// switch atlas frames by name at run time. Owns its quad mesh. Depends on the engine's render
// module and the atlas records. Main thread.
#pragma once

#include "engine/core/Component.h"
#include "toolkit/sprites/TextureFrame.h"

#include <string>
#include <vector>

namespace engine {
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
} // namespace engine

namespace shell {

class SpriteFrame final : public engine::Behaviour {
    SHELL_OBJECT(SpriteFrame, engine::Behaviour)
public:
    engine::Handle<engine::MeshFilter> m_MeshFilter;
    engine::Handle<engine::MeshRenderer> m_MeshRenderer;
    std::string m_FrameName;
    engine::Vector2 m_uvOffset;
    engine::Vector2 m_pivot;
    bool m_ColorIsDirty = false;
    engine::Color m_Color = engine::Color::White();
    bool m_PreMultiplyAlpha = false;
    float m_brightness = 0;
    std::string m_sortingLayerName = "Default";
    int m_sortingOrder = 0;
    engine::Handle<TextureFrames> textureFrames;
    engine::Handle<TextureFrame> m_Frame;
    bool m_createdMesh = false;
    engine::Handle<engine::Mesh> m_mesh;
    std::vector<engine::Color> m_Colors;

    // The renderer's shared material (the renderer is found, or added, on first use).
    engine::Material* material();
    void SetMaterial(engine::Material* value);
    engine::MeshFilter* meshFilter();
    engine::MeshRenderer* meshRenderer();
    // Reading an empty name takes (and keeps) the current frame's name.
    const std::string& frameName();
    void SetFrameName(const std::string& value);
    engine::Vector2 uvOffset() const { return m_uvOffset; }
    void SetUvOffset(engine::Vector2 value);
    engine::Vector2 pivot() const { return m_pivot; }
    void SetPivot(engine::Vector2 value);
    engine::Color color() const { return m_Color; }
    // Only marks the colour dirty; UpdateFrame applies it.
    void SetColor(engine::Color value);
    float brightness() const { return m_brightness; }
    void SetBrightness(float value);
    const std::string& sortingLayerName() const { return m_sortingLayerName; }
    void SetSortingLayerName(const std::string& value);
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int value);
    TextureFrame* frame() const { return m_Frame.Get(); }
    void SetFrame(TextureFrame* value);
    bool isCreatedMesh() const { return m_createdMesh && m_mesh; }

    void CreateQuad();
    void UpdateFrame();
    void UpdateSorting();
    void UpdateUV();
    void UpdateVertex();
    void UpdateVertexColor();

    unsigned UpdateMask() const override { return 0; }

protected:
    void OnEnable() override;
    void OnDestroy() override;
};

} // namespace shell
