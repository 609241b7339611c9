// The screen as game code sees it: its size (the device's screen, engine/device) and the current
// world's framebuffer, which the player presents. Main thread.
#pragma once

namespace engine {

class RenderSurface;

class Screen {
public:
    static int Width();
    static int Height();
    static float Dpi();
    static void SetResolution(int width, int height);
    // RGBA8 pixels, bottom row first.
    static RenderSurface& Framebuffer();
};

} // namespace engine
