// The player's window: an SDL2 window showing the world's framebuffer after every frame, with the
// mouse turned into touches (finger 0) and window focus and close forwarded to the world. Owns the
// SDL window, renderer and texture; main thread.
#pragma once

#include "tools/shellplay/MouseFinger.h"

#include <memory>

namespace engine {
class World;
}

namespace shellplay {

class Window {
public:
    // Opens a window for the world's screen size (scaled down to fit the display); null (logged)
    // when no video device is available.
    static std::unique_ptr<Window> Open(engine::World& world, int screenWidth, int screenHeight);
    ~Window();
    // Window pixels per screen pixel (the window is scaled down to fit the display).
    float Scale() const;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

private:
    struct Sdl;
    Window(engine::World& world, std::unique_ptr<Sdl> sdl);
    void PumpEvents();
    void Present();

    engine::World& m_world;
    std::unique_ptr<Sdl> m_sdl;
    int m_feeder = -1;
    int m_presenter = -1;
    MouseFinger m_mouse;
};

} // namespace shellplay
