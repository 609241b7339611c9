// PlumeUtils.RenderTexturePainter: the self-contained painter. From its paint and scribble shaders it
// creates its pen and canvas materials, from the canvas size its render texture and a quad (mesh
// filter and renderer on its object), and it releases all of that in Dispose. Touches come from
// scripts (ClickDraw, Drawing, EndDraw). Depends on engine render; draws through StrokeDrawing.
// Main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"
#include "toolkit/painting/StrokeDrawing.h"

#include <string>
#include <vector>

namespace engine {
class Camera;
} // namespace engine

namespace shell {

class RenderTexturePainter : public engine::Behaviour {
    SHELL_OBJECT(RenderTexturePainter, engine::Behaviour)
public:
    enum class PaintType : int32_t { Scribble = 0, DrawLine = 1, DrawColorfulLine = 2, None = 100 };

    std::string m_SortingLayerName = "Default";
    int m_SortingOrder = 0;
    bool useSourceTexSize = true;
    int m_canvasWidth = 512;
    int m_canvasHeight = 512;
    engine::Color m_canvasColor{1, 1, 1, 0};
    PaintType paintType = PaintType::Scribble;
    bool useVectorGraphic = true;
    engine::Handle<engine::Texture> penTex;
    engine::Handle<engine::Texture> m_sourceTex;
    engine::Handle<engine::Texture> m_maskTex;
    engine::Handle<engine::Shader> m_paintShader;
    engine::Handle<engine::Shader> m_scribbleShader;
    int m_cullMode = 2;
    engine::Color m_penColor{1, 1, 1, 1};
    float brushScale = 1;
    float drawLerpDamp = 0.02f;
    bool m_isEraser = false;
    std::vector<engine::Color> paintColorful;
    float colorChangeRate = 1;
    bool isAutoInit = false;
    bool isAutoDestroy = true;
    bool isShowSource = false;

    void Init();
    void ClickDraw(engine::Vector3 screenPos, engine::Camera* camera = nullptr,
                   engine::Texture* pen = nullptr, float penScale = 1, engine::Material* drawMat = nullptr,
                   engine::RenderTexture* rt = nullptr);
    void Drawing(engine::Vector3 screenPos, engine::Camera* camera = nullptr, bool drawOutside = false);
    void EndDraw() { m_stroke.m_isDrawing = false; }
    void ResetCanvas();
    void ClearCanvas();
    void ShowScribbleComplete();
    // A new material of the shader with the blend codes, "_Color", "_Alpha", "_Cutoff" and the
    // painter's "_CullMode".
    engine::Material* CreateMat(engine::Shader* shader, engine::Color c, int src, int dst, float alpha = 1,
                                float cutoff = 0);
    // Releases the render texture, the quad's components and both materials; Init may run again.
    void Dispose();

    const std::string& SortingLayerName() const { return m_SortingLayerName; }
    void SetSortingLayerName(const std::string& name);
    int SortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order);
    int CanvasWidth() const { return m_canvasWidth; }
    void SetCanvasWidth(int width);
    int CanvasHeight() const { return m_canvasHeight; }
    void SetCanvasHeight(int height);
    engine::Color CanvasColor() const { return m_canvasColor; }
    void SetCanvasColor(engine::Color color);
    float CanvasAlpha() const { return m_canvasColor.a; }
    void SetCanvasAlpha(float alpha);
    engine::Texture* SourceTexture() const { return m_sourceTex.Get(); }
    void SetSourceTexture(engine::Texture* texture);
    engine::Texture* MaskTexture() const { return m_maskTex.Get(); }
    void SetMaskTexture(engine::Texture* texture);
    engine::Shader* PaintShader() const { return m_paintShader.Get(); }
    void SetPaintShader(engine::Shader* shader) { m_paintShader = shader; }
    engine::Shader* ScribbleShader() const { return m_scribbleShader.Get(); }
    void SetScribbleShader(engine::Shader* shader) { m_scribbleShader = shader; }
    engine::Color PenColor() const { return m_penColor; }
    void SetPenColor(engine::Color color) { m_penColor = color; }
    bool IsErase() const { return m_isEraser; }
    void SetIsErase(bool eraser) { SetEraserFlag(*this, eraser); }
    engine::RenderTexture* RenderTexture() const { return m_rt.Get(); }
    bool IsInited() const { return m_inited; }
    engine::Material* PenMat() const { return m_penMat.Get(); }
    engine::Material* CanvasMat() const { return m_canvasMat.Get(); }

    const StrokeState& Stroke() const { return m_stroke; }

    // Applies the eraser table of the current flag and paint type to the pen material.
    void ApplyPenBlend();

    void Start() override;
    void OnDestroy() override;
    unsigned UpdateMask() const override { return 0; }

private:
    bool IsLineType() const { return FamilyOf(paintType) == PenFamily::Line; }
    void CreateCanvasMaterial();
    void CreatePenMaterial();
    void CreateQuad();
    bool LocateTouch(engine::Vector3 screenPos, engine::Camera* camera, engine::Vector2& uv) const;
    engine::Vector2 CanvasSize() const { return {float(m_canvasWidth), float(m_canvasHeight)}; }

    engine::Handle<engine::RenderTexture> m_rt;
    bool m_inited = false;
    engine::Handle<engine::Material> m_penMat;
    engine::Handle<engine::Material> m_canvasMat;
    StrokeState m_stroke;
};

} // namespace shell
