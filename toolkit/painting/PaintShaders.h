// The painting shaders, registered by name so that bundled painting materials (and scripts, through
// Shader.Find) use them. All draw with "_BlendSrc"/"_BlendDst" from the material, no culling unless
// "_CullMode" says so, no depth test or write, and clip on "_Cutoff".
//
//   "PlumeUtils/Pen": the brush ("_MainTex") times the pen colour "_Color" (vertex colours are not
//     used, so vector segments and stamps paint alike); alpha = brush alpha x "_Alpha" x
//     (1 - "_FactorA" + "_FactorA" x colour alpha): "_FactorA" (default 0) is the weight of the pen
//     colour's alpha, 1 for line pens and 0 for erasers, whose strength is then the brush's alone.
//     Runs on the rasterizer's texture-times-colour loop.
//   "PlumeUtils/Canvas": "_MainTex" x "_Color", alpha also x "_Alpha" x the alpha of "_MaskTex"
//     (default white), with the pen's "_FactorA" rule: a canvas, and the general paint shader of the
//     render-texture painter (pen and line canvas) where a mask is wanted.
//   "PlumeUtils/Scribble": "_SourceTex" x the RGB of "_Color" in colour; alpha = source alpha x "_RenderTex"
//     alpha x "_MaskTex" alpha: strokes reveal the picture, erasing hides it. ("_Alpha" is kept by the
//     render-texture painter as the canvas alpha; the render texture already starts at that alpha.)
//   "PlumeUtils/ScribbleOverlay": the scribble reveal written premultiplied (colour x alpha), for
//     the second canvas of the overlay mode that writes it with One/Zero and shows it over others
//     with One/OneMinusSrcAlpha.
// Registration runs once per process; main thread.
#pragma once

namespace shell {

namespace PaintShader {
inline constexpr const char* Pen = "PlumeUtils/Pen";
inline constexpr const char* Canvas = "PlumeUtils/Canvas";
inline constexpr const char* Scribble = "PlumeUtils/Scribble";
inline constexpr const char* ScribbleOverlay = "PlumeUtils/ScribbleOverlay";
} // namespace PaintShader

void RegisterPaintShaders();

} // namespace shell
