// The drawing end of a UI element: the geometry (in the element's local space), material and texture
// that its graphic hands over, or that custom UI code sets directly, plus a colour and alpha that
// tint it as a whole (colour transitions use these, leaving the graphic's own colour alone). Its
// canvas draws it in hierarchy order, with the alpha of the canvas groups above. Without a
// material it draws with the shared "UI/Default" material. Main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

class GraphicsDevice;
class Material;
class Mesh;
class Texture;

class CanvasRenderer final : public Component {
    SHELL_OBJECT(CanvasRenderer, Component)
public:
    // Not drawn (and not hit by raycasts) while set.
    bool cull = false;

    // Copies the mesh's vertices, texture coordinates, colours and triangles (all submeshes).
    void SetMesh(const Mesh& mesh);
    // Texture coordinates and colours must match the vertices one to one (else: logged, dropped).
    void SetGeometry(VertexHelper geometry);
    const VertexHelper& Geometry() const { return m_geometry; }
    bool HasGeometry() const { return !m_geometry.Empty(); }
    // Removes the geometry.
    void Clear();

    // A null material draws with "UI/Default"; a null texture leaves the material's "_MainTex".
    void SetMaterial(Material* material, Texture* texture);
    Material* GetMaterial() const;
    void SetTexture(Texture* texture);
    Texture* GetTexture() const;

    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    float GetAlpha() const { return m_color.a; }
    void SetAlpha(float alpha) { m_color.a = alpha; }
    // The alpha of the canvas groups above the element.
    float GetInheritedAlpha() const;

    // Draws with the device's current target and matrices, its alpha multiplied by groupAlpha.
    // Nothing is drawn when culled, empty or fully transparent.
    void Draw(GraphicsDevice& device, float groupAlpha);

    unsigned UpdateMask() const override { return 0; }

private:
    VertexHelper m_geometry;
    Handle<Material> m_material;
    Handle<Texture> m_texture;
    Color m_color = Color::White();
    std::vector<Color> m_tinted; // scratch: vertex colours times the tint
};

} // namespace engine
