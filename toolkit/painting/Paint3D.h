// PlumeUtils.Paint3D: painting on a 3D model. Touches are located by a physics raycast against the
// model's mesh collider; the hit's texture coordinate is the paint position in the render texture
// that the model's canvas material shows in "_RenderTex". Owns the render textures it creates.
// Depends on engine render and physics; draws through StrokeDrawing. Main thread.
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

class Paint3D : public engine::Behaviour {
    SHELL_OBJECT(Paint3D, engine::Behaviour)
public:
    enum class PaintType : int32_t { Scribble = 0, DrawLine = 1, DrawColorfulLine = 2, None = 100 };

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
    engine::Handle<engine::MeshCollider> m_Collider;

    void Init();
    // One stroke point from a screen position (null camera: the main camera; null material:
    // canvasMat, whose "_RenderTex" is painted).
    void Drawing(engine::Vector3 screenPos, engine::Camera* camera = nullptr,
                 engine::Material* canvasMaterial = nullptr);
    // One stroke point at a UV (x and y of uvPos).
    void Drawing2(engine::Vector3 uvPos, engine::Material* canvasMaterial = nullptr);
    void ClickDraw(engine::Vector3 screenPos, engine::Camera* camera = nullptr,
                   engine::Texture* pen = nullptr, float penScale = 1, engine::Material* drawMat = nullptr,
                   engine::RenderTexture* rt = nullptr);
    void EndDraw() { m_stroke.m_isDrawing = false; }
    void DrawRT2OtherRT(engine::RenderTexture* rt, engine::RenderTexture* otherRt,
                        engine::Material* drawMat = nullptr);
    void ShowTexture(engine::Texture* texture);
    void ClearCanvas(engine::RenderTexture* rt = nullptr);
    // Opaque black in eraser mode, transparent black otherwise (the canvas colour plays no part).
    void ResetCanvas(engine::RenderTexture* rt = nullptr);

    engine::Texture* SourceTex() const { return m_sourceTex.Get(); }
    void SetSourceTex(engine::Texture* texture);
    engine::RenderTexture* RenderTexture() const { return m_rt.Get(); }
    void SetRenderTexture(engine::RenderTexture* rt) { AssignRenderTexture(*this, rt); }
    engine::RenderTexture* RenderTexture2() const { return m_rt2.Get(); }
    void SetRenderTexture2(engine::RenderTexture* rt) { AssignRenderTexture2(*this, rt); }
    bool IsInited() const { return m_inited; }
    bool IsErase() const { return m_isEraser; }
    void SetIsErase(bool eraser) { SetEraserFlag(*this, eraser); }

    const StrokeState& Stroke() const { return m_stroke; }

    // Applies the eraser table of the current flag and paint type to the pen material.
    void ApplyPenBlend();

    void Start() override;
    unsigned UpdateMask() const override { return 0; }

private:
    bool IsLineType() const { return FamilyOf(paintType) == PenFamily::Line; }
    engine::RenderTexture* CreateRenderTexture() const;
    // The stroke step at a UV into the canvas material's "_RenderTex".
    void StrokeAt(engine::Vector2 uv, engine::Material* canvasMaterial);

    bool m_inited = false;
    StrokeState m_stroke;
};

} // namespace shell
