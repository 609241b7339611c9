// The screen facade.
#include "engine/render/Screen.h"

#include "engine/device/Device.h"
#include "engine/render/RenderSystem.h"

namespace engine {

// Forwards size and resolution to the device and the framebuffer to the current world's render
// system, so the class holds no state of its own.
int Screen::Width() {
    return Device::ScreenWidth();
}
int Screen::Height() {
    return Device::ScreenHeight();
}
float Screen::Dpi() {
    return Device::Dpi();
}
void Screen::SetResolution(int width, int height) {
    Device::SetScreenSize(width, height);
}
RenderSurface& Screen::Framebuffer() {
    return RenderSystem::Current().Framebuffer();
}

} // namespace engine
