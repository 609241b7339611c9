// A sprite drawn as a four-vertex mesh that can be sheared and given a perspective tilt that follows
// the object's own rotation about its local X and Y axes. Every setting is held twice, the public
// field (which scenes and animations may change directly) and a copy of the last applied value;
// after every frame's updates the fields are compared with their copies, so changes made behind
// the setters apply too. Owns its quad mesh; uses the mesh filter and renderer of its object.
// Depends on the engine's render module. Main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/MaterialPropertyBlock.h"

#include <string>

namespace engine {
class Material;
class Mesh;
class MeshFilter;
class MeshRenderer;
class Sprite;
} // namespace engine

namespace shell {

class USprite final : public engine::Behaviour {
    SHELL_OBJECT(USprite, engine::Behaviour)
public:
    engine::Handle<engine::Sprite> m_Sprite;
    std::string m_SortingLayerName = "Default";
    int32_t m_SortingOrder = 0;
    engine::Color m_Color = engine::Color::White();
    engine::Handle<engine::Material> m_Material;
    engine::Vector2 m_Pivot{0.5f, 0.5f};
    float m_skewX = 0;
    float m_skewY = 0;
    bool m_RotatePerspective = true;
    float m_PerspectiveRange = 1;

    engine::Sprite* sprite() const;
    void SetSprite(engine::Sprite* value);
    const std::string& sortingLayerName() const { return m_SortingLayerName; }
    void SetSortingLayerName(const std::string& value);
    int sortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int value);
    engine::Color color() const { return m_Color; }
    void SetColor(engine::Color value);
    engine::Material* material() const;
    void SetMaterial(engine::Material* value);
    engine::Vector2 pivot() const { return m_Pivot; }
    void SetPivot(engine::Vector2 value);
    float skewX() const { return m_skewX; }
    void SetSkewX(float value);
    float skewY() const { return m_skewY; }
    void SetSkewY(float value);
    bool rotatePerspective() const { return m_RotatePerspective; }
    void SetRotatePerspective(bool value);
    float perspectiveRange() const { return m_PerspectiveRange; }
    void SetPerspectiveRange(float value);
    // The sprite's rectangle size in pixels, or (0, 0).
    engine::Vector2 size() const;
    engine::Mesh* mesh() const;

    void UpdateMeshAndUV();
    void UpdateVertex();
    void UpdateVertexColor();

    unsigned UpdateMask() const override { return NeedsLateUpdate; }

protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    engine::MeshRenderer* Renderer();
    bool SetSkew(float value, float& field, float& copy);

    engine::Handle<engine::Sprite> __Sprite;
    engine::Color __color = engine::Color::White();
    engine::Vector2 __m_Pivot{0.5f, 0.5f};
    float __skiewX = 0;
    float __skewY = 0;
    bool __RotatePerspective = true;
    float __PerspectiveRange = 1;
    engine::MaterialPropertyBlock m_Block;
    engine::Handle<engine::Mesh> m_Mesh;
    bool m_VertexIsDirty = false, m_ColorIsDirty = false;
    float m_RotateX = 0, m_RotateY = 0;
    engine::Handle<engine::MeshRenderer> m_MeshRenderer;
    engine::Handle<engine::MeshFilter> m_MeshFilter;
};

} // namespace shell
