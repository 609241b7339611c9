// Screen capture.
#include "engine/render/ScreenCapture.h"

#include "engine/io/Folders.h"
#include "engine/log/Log.h"
#include "engine/render/Pixel.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"

#include <cstring>

namespace engine {

// The file goes inside the app's folders: a relative path is taken from the persistent data folder.
void ScreenCapture::CaptureScreenshot(std::string path) {
    std::string error;
    std::optional<std::string> target = AppFolders::ResolveOutputPath(path, error);
    if (!target) {
        Log::Error("ScreenCapture.CaptureScreenshot: refused: " + error + ".");
        return;
    }
    // Passes on the resolved path, not the caller's; the capture itself is left to the render
    // system.
    RenderSystem::Current().QueueScreenshot(std::move(*target));
}

Texture2D* ScreenCapture::CaptureScreenshotAsTexture() {
    RenderSurface& screen = RenderSystem::Current().Framebuffer();
    auto* texture =
        World::Current().Create<Texture2D>(screen.Width(), screen.Height(), TextureFormat::RGBA32, false);
    // Four bytes per pixel, multiplied as size_t: 1920x1080 takes 8294400 bytes. The copy below
    // relies on the framebuffer holding 32-bit colour.
    std::vector<uint8_t> raw(size_t(screen.Width()) * size_t(screen.Height()) * 4);
    std::memcpy(raw.data(), screen.Color32(), raw.size());
    texture->LoadRawTextureData(raw);
    texture->Apply(false);
    return texture;
}

void ScreenCapture::CaptureScreenshotIntoRenderTexture(RenderTexture* target) {
    if (!target) {
        Log::Error("ScreenCapture.CaptureScreenshotIntoRenderTexture: no render texture.");
        return;
    }
    // Creates the buffers if needed; null means an invalid size, which Create has already logged.
    RenderSurface* dst = target->Surface();
    if (!dst)
        return;
    Sampler sampler;
    RenderSystem::Current().Framebuffer().DescribeForSampling(false, sampler);
    bool sameSize = dst->Width() == sampler.levels[0].width && dst->Height() == sampler.levels[0].height;
    // At equal size every sample falls on a texel centre, so point filtering copies exactly;
    // otherwise bilinear smooths the scaling.
    sampler.filter = sameSize ? FilterMode::Point : FilterMode::Bilinear;
    for (int y = 0; y < dst->Height(); ++y)
        for (int x = 0; x < dst->Width(); ++x) {
            // The half aims at pixel centres. From a screen 4 wide to a target 2 wide, x = 0 gives
            // u = 0.25, an even blend of texels 0 and 1.
            uint32_t p = sampler.Sample((float(x) + 0.5f) / float(dst->Width()),
                                        (float(y) + 0.5f) / float(dst->Height()));
            size_t i = size_t(y) * size_t(dst->Width()) + size_t(x);
            if (dst->IsRgb565())
                dst->Color565()[i] = PackRGB565(p);
            else
                dst->Color32()[i] = p;
        }
    // The loop writes pixels directly, so the surface has to be told that its contents changed.
    dst->MarkModified();
}

} // namespace engine
