// PlumeUtils.Painter: the finger-painting component. It owns the render texture(s) touches are stamped
// into with a brush (two in ScribbleOverlay) and binds them to its canvas material(s), shown on a
// sprite quad or a canvas-UI raw image. Touches come from scripts (ClickDraw, Drawing, EndDraw); it
// never reads input. Depends on engine render, physics (collider texture coordinates) and ui (raw
// image, pivot); draws through StrokeDrawing. Main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "toolkit/painting/PainterProperties.h"
#include "toolkit/painting/StrokeDrawing.h"

#include <vector>

namespace engine {
class Camera;
} // namespace engine

namespace shell {

class Painter : public engine::Behaviour {
    SHELL_OBJECT(Painter, engine::Behaviour)
public:
    enum class PaintType : int32_t {
        Scribble = 0,
        ScribbleOverlay = 1,
        DrawLine = 2,
        DrawColorfulLine = 3,
        None = 100
    };

    PaintType paintType = PaintType::Scribble;
    bool useVectorGraphic = true;
    bool m_renderTexMipmap = false;
    engine::Handle<engine::Texture> m_sourceTex;
    int m_renderTexWidth = 256;
    int m_renderTexHeight = 256;
    engine::Color m_penColor{1, 1, 1, 1};
    float brushScale = 1;
    float drawLerpDamp = 0.02f;
    bool m_isEraser = false;
    bool m_isUGUI = false;
    std::vector<engine::Color> paintColorful;
    float colorChangeRate = 1;
    bool isAutoInit = false;
    bool isAutoDestroy = true; // kept for scripts; nothing here depends on it
    bool isShowSource = false;
    engine::Handle<engine::Material> penMat;
    engine::Handle<engine::Material> canvasMat;
    engine::Handle<engine::Material> canvasMat2;
    engine::Handle<engine::RenderTexture> m_rt;
    engine::Handle<engine::RenderTexture> m_rt2;
    std::vector<engine::Handle<engine::MeshCollider>> m_colliders;

    // Prepares render textures and materials; once (a failure leaves it uninitialised, but for a
    // missing canvasMat2 in ScribbleOverlay).
    void Init();
    // One stroke point: the segment from the previous point is drawn into rt.
    void Drawing(engine::Vector3 screenPosOrUV, engine::Camera* camera, engine::RenderTexture* rt,
                 bool drawOutside = false, bool posIsUV = false);
    // One brush stamp at the touch (null arguments take the defaults: main camera, the pen
    // material's main texture, the pen material, m_rt).
    void ClickDraw(engine::Vector3 screenPosOrUV, engine::Camera* camera = nullptr,
                   engine::Texture* pen = nullptr, float penScale = 1, engine::Material* drawMat = nullptr,
                   engine::RenderTexture* rt = nullptr, bool posIsUV = false);
    void EndDraw() { m_stroke.m_isDrawing = false; }
    void DrawRT2OtherRT(engine::RenderTexture* rt, engine::RenderTexture* otherRt,
                        engine::Material* drawMat = nullptr);
    void ResetCanvas() { ResetCanvas(m_rt.Get()); }
    void ResetCanvas(engine::RenderTexture* rt);
    void ClearCanvas(engine::RenderTexture* rt = nullptr);
    void ShowTexture(engine::Texture* texture);
    void ShowScribbleComplete();

    engine::Texture* SourceTex() const { return m_sourceTex.Get(); }
    void SetSourceTex(engine::Texture* texture);
    engine::RenderTexture* RenderTexture() const { return m_rt.Get(); }
    void SetRenderTexture(engine::RenderTexture* rt) { AssignRenderTexture(*this, rt); }
    engine::RenderTexture* RenderTexture2() const { return m_rt2.Get(); }
    void SetRenderTexture2(engine::RenderTexture* rt) { AssignRenderTexture2(*this, rt); }
    int RenderTexWidth() const { return m_renderTexWidth; }
    int RenderTexHeight() const { return m_renderTexHeight; }
    bool IsInited() const { return m_inited; }
    engine::Color PenColor() const { return m_penColor; }
    void SetPenColor(engine::Color color) { m_penColor = color; }
    bool IsErase() const { return m_isEraser; }
    void SetIsErase(bool eraser) { SetEraserFlag(*this, eraser); }

    const StrokeState& Stroke() const { return m_stroke; }
    engine::Color CanvasColor() const { return m_canvasColor; }

    // Applies the eraser table of the current flag and paint type to the pen material.
    void ApplyPenBlend();

    void Start() override;
    unsigned UpdateMask() const override { return 0; }

private:
    engine::RenderTexture* CreateRenderTexture() const;
    // The canvas UV of a touch; false where locating stops.
    bool LocateTouch(engine::Vector3 position, engine::Camera* camera, bool posIsUV, engine::Vector2& uv);
    bool IsLineType() const { return FamilyOf(paintType) == PenFamily::Line; }
    engine::Texture* Brush() const;

    bool m_inited = false;
    StrokeState m_stroke;
    engine::Color m_canvasColor{1, 1, 1, 0};
};

} // namespace shell
