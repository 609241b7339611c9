// The drawing state of one world, as immediate-mode code sees it: the active render target (a render
// texture or the screen framebuffer) and its viewport and scissor, the projection and model-view
// matrices with their stack, inverted culling, the material pass set by Material::SetPass, and the
// vertices of an immediate-mode primitive being built. Everything that draws goes through Draw.
// Owned by the render system; main thread.
#pragma once

#include "engine/core/Object.h"
#include "engine/render/DrawPipeline.h"
#include "engine/render/RenderSurface.h"

#include <optional>
#include <vector>

namespace engine {

class Material;
class RenderTexture;
class Texture;

// Immediate-mode primitive kinds (values as scripts pass them).
enum class ImmediateMode : int { Lines = 1, LineStrip = 2, Triangles = 4, TriangleStrip = 5, Quads = 7 };

class GraphicsDevice {
public:
    GraphicsDevice();

    // The current world's device.
    static GraphicsDevice& Current();

    // ---- targets --------------------------------------------------------------------------------
    // Null selects the screen. The viewport becomes the whole target and the scissor is cleared.
    void SetRenderTarget(RenderTexture* target);
    // Null while the screen is the target (or the active render texture was destroyed).
    RenderTexture* ActiveTarget() const;
    RenderSurface& ActiveSurface();
    // The screen framebuffer, sized to the device screen (engine/device) on each use.
    RenderSurface& Screen();
    void SetViewport(PixelRect viewport) { m_viewport = viewport; }
    PixelRect Viewport() const { return m_viewport; }
    // Pixels outside the scissor rectangle are not drawn (canvas clipping).
    void SetScissor(std::optional<PixelRect> scissor) { m_scissor = scissor; }
    std::optional<PixelRect> Scissor() const { return m_scissor; }

    // ---- matrices -------------------------------------------------------------------------------
    const Matrix4x4& Projection() const { return m_projection; }
    void SetProjection(const Matrix4x4& m) { m_projection = m; }
    const Matrix4x4& ModelView() const { return m_modelView; }
    void SetModelView(const Matrix4x4& m) { m_modelView = m; }
    void PushMatrix();
    void PopMatrix();
    bool InvertCulling() const { return m_invertCulling; }
    void SetInvertCulling(bool invert) { m_invertCulling = invert; }

    // ---- drawing --------------------------------------------------------------------------------
    // Draws geometry placed by objectToWorld with the current matrices into the active target.
    bool Draw(const GeometryView& geometry, const Matrix4x4& objectToWorld, const Material& material,
              const PropertySheet* block = nullptr, Texture* mainTexture = nullptr, bool cullOff = false);
    // Clears the viewport of the active target.
    void Clear(bool clearDepth, bool clearColor, Color color, float depth = 1.0f);

    // ---- immediate mode -------------------------------------------------------------------------
    void SetPassMaterial(const Material* material);
    const Material* PassMaterial() const;
    void Begin(ImmediateMode mode);
    void TexCoord(Vector2 uv) { m_currentUv = uv; }
    void SetColor(Color color) { m_currentColor = color; }
    void Vertex(Vector3 position);
    // Draws the primitive with the pass material.
    void End();
    // Whether a primitive with this uv and colour on every vertex, drawn now with the pass material
    // into the active target, gives the same pixels however many times it covers one (see
    // DrawPipeline::OverdrawInvariant). False without a pass material.
    bool OverdrawInvariant(Vector2 uv, Color color);

    // Everything above except the immediate-mode vertices, for code that renders in the middle of
    // someone else's drawing (cameras rendered on request).
    struct State {
        HandleBase target;
        bool screen = true;
        PixelRect viewport;
        std::optional<PixelRect> scissor;
        Matrix4x4 projection, modelView;
        bool invertCulling = false;
        HandleBase pass;
    };
    State Save() const;
    void Restore(const State& state);

private:
    // A draw of the material into the active target with the current matrices, viewport and scissor.
    DrawCall CallFor(const Material& material);

    RenderSurface m_screen;
    Handle<RenderTexture> m_target;
    bool m_screenActive = true;
    PixelRect m_viewport;
    std::optional<PixelRect> m_scissor;
    Matrix4x4 m_projection = Matrix4x4::Identity(), m_modelView = Matrix4x4::Identity();
    std::vector<std::pair<Matrix4x4, Matrix4x4>> m_stack;
    bool m_invertCulling = false;
    HandleBase m_pass;
    DrawPipeline m_pipeline;

    bool m_building = false;
    ImmediateMode m_mode = ImmediateMode::Triangles;
    Vector2 m_currentUv;
    Color m_currentColor = Color::White();
    std::vector<Vector3> m_positions;
    std::vector<Vector2> m_uvs;
    std::vector<Color> m_colors;
    std::vector<int> m_indices;
};

} // namespace engine
