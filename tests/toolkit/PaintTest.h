// Fixture of the painting tests: the toolkit fixture on a 256 x 256 screen whose main camera shows
// 100 pixels per unit, so a painter of 256 x 256 at the origin maps screen pixel (x, y) to canvas
// pixel (x, 256 - y); painting materials, brushes and read-back of render textures.
#pragma once

#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "tests/toolkit/ToolkitTest.h"
#include "toolkit/painting/Painter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace shelltest {

class PaintTest : public ToolkitTest {
protected:
    PaintTest();

    // Screen position (depth 10) of a canvas pixel (top-left origin).
    static engine::Vector3 Screen(float px, float py) { return {px, 256 - py, 10}; }
    engine::Material* MakeMaterial(const char* shader, engine::Texture* mainTexture = nullptr);
    // A painter on a new object at the origin with a pen of the brush and a canvas material.
    shell::Painter* MakePainter(shell::Painter::PaintType type, engine::Texture* brush,
                                const char* canvasShader);
    // The render texture's pixels, bottom row first.
    std::vector<uint32_t> Pixels(engine::RenderTexture* rt);
    // The pixel at (x, y) from the top-left.
    static engine::Color32 TopLeft(const std::vector<uint32_t>& pixels, int width, int height, int x, int y);
    // The canvas material drawn over a grey background into a new 256 x 256 target, read back.
    std::vector<uint32_t> Present(engine::Material* canvas, engine::Texture* shown);
    // A picture of four coloured quadrants, opaque.
    engine::Texture2D* Picture(int w, int h);

    engine::Camera* camera = nullptr;
};

inline std::string PaintGolden(const std::string& name) {
    return "paint/" + name;
}

} // namespace shelltest
