// Engine.Screen and Engine.ScreenCapture: the screen's size and density, and screenshots of the
// current world's framebuffer to a PNG file, a new texture or a render texture. Main thread.
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture2D.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/RenderBindings.h"

#include <string>

namespace engine::script {

void OpenRenderScreenBindings(Bindings& bindings) {
    bindings.Static("Engine", "Screen")
        .StaticProperty("width", &Screen::Width)
        .StaticProperty("height", &Screen::Height)
        .StaticProperty("dpi", &Screen::Dpi)
        // The full-screen flag is accepted as scripts pass it: the simulated screen is always full.
        .StaticMethod("SetResolution", &Screen::SetResolution,
                      [](int width, int height, bool) { Screen::SetResolution(width, height); });

    bindings.Static("Engine", "ScreenCapture")
        .StaticMethod("CaptureScreenshot",
                      [](std::string path) { ScreenCapture::CaptureScreenshot(std::move(path)); })
        .StaticMethod("CaptureScreenshotAsTexture", &ScreenCapture::CaptureScreenshotAsTexture)
        .StaticMethod("CaptureScreenshotIntoRenderTexture",
                      &ScreenCapture::CaptureScreenshotIntoRenderTexture);
}

} // namespace engine::script
