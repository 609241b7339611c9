// Shared helpers of the render tests: an engine world with a small screen, test textures, and the
// read-back of render targets through Texture2D::ReadPixels.
#pragma once

#include "engine/device/Device.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "tests/support/EngineTest.h"

#include <cstdint>
#include <string>
#include <vector>

namespace shelltest {

class RenderTest : public EngineTest {
protected:
    RenderTest() { engine::Device::SetScreenSize(64, 64); }
    ~RenderTest() override { engine::Device::Reset(); }

    engine::Material* MakeMaterial(const std::string& shader) {
        return world->Create<engine::Material>(shader);
    }
    engine::RenderTexture* MakeTarget(int w, int h, int depth = 0,
                                      engine::RenderTextureFormat f = engine::RenderTextureFormat::ARGB32) {
        return world->Create<engine::RenderTexture>(w, h, depth, f);
    }
    // Colour cells of `cell` pixels alternating between a and b; applied, point filtered.
    engine::Texture2D* Checker(int w, int h, int cell, engine::Color a, engine::Color b) {
        auto* t = world->Create<engine::Texture2D>(w, h, engine::TextureFormat::RGBA32, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                t->SetPixel(x, y, ((x / cell) + (y / cell)) % 2 ? b : a);
        t->Apply();
        t->filterMode = engine::FilterMode::Point;
        return t;
    }
    // The active render target's pixels (or the given target's), read back as RGBA8.
    std::vector<uint32_t> ReadBack(engine::RenderTexture* target) {
        engine::RenderTexture* previous = engine::RenderTexture::Active();
        engine::RenderTexture::SetActive(target);
        int w = target ? target->Width() : engine::Device::ScreenWidth();
        int h = target ? target->Height() : engine::Device::ScreenHeight();
        engine::Texture2D copy(w, h, engine::TextureFormat::RGBA32, false);
        copy.ReadPixels(engine::Rect(0, 0, float(w), float(h)), 0, 0);
        engine::RenderTexture::SetActive(previous);
        std::vector<uint32_t> out;
        for (engine::Color32 c : copy.GetPixels32())
            out.push_back(uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24);
        return out;
    }
    static engine::Color32 At(const std::vector<uint32_t>& pixels, int width, int x, int y) {
        uint32_t p = pixels[size_t(y) * size_t(width) + size_t(x)];
        return engine::Color32(uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24));
    }
};

} // namespace shelltest
