// Screenshots of the current world's framebuffer: to a PNG file once the current frame has been
// rendered, or at once (the last rendered frame) into a new texture or a render texture.
// Main thread.
#pragma once

#include <string>

namespace engine {

class RenderTexture;
class Texture2D;

class ScreenCapture {
public:
    static void CaptureScreenshot(std::string path);
    // A world-owned RGBA32 texture without mip levels.
    static Texture2D* CaptureScreenshotAsTexture();
    // Scaled to the render texture's size when the sizes differ.
    static void CaptureScreenshotIntoRenderTexture(RenderTexture* target);
};

} // namespace engine
