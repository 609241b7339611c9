// SDL2 presentation and event pumping for the player.
#include "tools/shellplay/Window.h"

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/log/Log.h"
#include "engine/render/RenderSurface.h"
#include "engine/render/RenderSystem.h"

#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace shellplay {

// Shows the framebuffer in an SDL window and passes SDL's events to the world. Open builds the SDL
// objects into one Sdl holder and hands it to the constructor, which registers two callbacks:
// PumpEvents as an input feeder and Present in the end-of-frame phase. Both rely on the size and
// scale fixed in Open. The holder frees texture, renderer and window in that order before it gives
// back the video subsystem, and a holder only partly filled is freed the same way.
struct Window::Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0; // framebuffer size
    float scale = 1;           // window pixels per framebuffer pixel
    std::vector<uint32_t> rows;
    ~Sdl() {
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

// Why no window can be shown here, or empty. SDL falls back to a driver that shows nothing when no
// display server is reachable; only a driver the user chose through SDL_VIDEODRIVER may be one.
static std::string DisplayProblem() {
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    // An empty SDL_VIDEODRIVER counts as unset, so the display variables still decide.
    if (chosen && *chosen)
        return {};
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland))
        return "no X server: DISPLAY is not set (run under xvfb-run, or set SDL_VIDEODRIVER=offscreen)";
    return {};
}

std::unique_ptr<Window> Window::Open(engine::World& world, int width, int height) {
    if (std::string problem = DisplayProblem(); !problem.empty()) {
        engine::Log::Error("shellplay: cannot open a window: " + problem);
        return nullptr;
    }
    // Returns before an Sdl exists, so its destructor gives back the video subsystem only after an
    // init that succeeded.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        engine::Log::Error(std::string("shellplay: cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    auto sdl = std::make_unique<Sdl>();
    sdl->width = width;
    sdl->height = height;
    SDL_Rect usable{0, 0, width, height};
    // The window takes at most nine tenths of the usable area and is never enlarged. A 1000x1800
    // framebuffer on a 2000x1000 area gives min(1, 1.8, 0.5) = 0.5, so a 500x900 window. If the
    // bounds can't be read, the scale stays 1.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        sdl->scale = std::min({1.0f, 0.9f * usable.w / width, 0.9f * usable.h / height});
    int windowW = std::max(1, static_cast<int>(width * sdl->scale));
    int windowH = std::max(1, static_cast<int>(height * sdl->scale));
    sdl->window =
        SDL_CreateWindow("Shell", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowW, windowH, 0);
    // Each step runs only if the one before it succeeded, so the single texture test below catches
    // a failure of any of the three.
    if (sdl->window)
        sdl->renderer = SDL_CreateRenderer(sdl->window, -1, 0);
    if (sdl->renderer)
        sdl->texture = SDL_CreateTexture(sdl->renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                         width, height);
    if (!sdl->texture) {
        engine::Log::Error(std::string("shellplay: cannot open a window: ") + SDL_GetError());
        return nullptr;
    }
    sdl->rows.resize(static_cast<size_t>(width) * height);
    return std::unique_ptr<Window>(new Window(world, std::move(sdl)));
}

// Members are initialised in declaration order, so m_sdl must stay declared before m_mouse, which
// reads the scale and height through it.
Window::Window(engine::World& world, std::unique_ptr<Sdl> sdl)
    : m_world(world), m_sdl(std::move(sdl)), m_mouse(m_sdl->scale, m_sdl->height) {
    m_feeder = engine::InputSystem::Current().AddFeeder([this](double) { PumpEvents(); });
    m_presenter = m_world.AddPhaseHandler(engine::FramePhase::EndOfFrame, engine::PhaseOrder::WindowPresent,
                                          [this] { Present(); });
}

Window::~Window() {
    // Both callbacks capture this, so they are removed here, before the members and their SDL
    // objects are destroyed. The input system is looked up because it may no longer be in the
    // world.
    if (auto* input = m_world.FindService<engine::InputSystem>())
        input->RemoveFeeder(m_feeder);
    m_world.RemovePhaseHandler(m_presenter);
}

float Window::Scale() const {
    return m_sdl->scale;
}

void Window::PumpEvents() {
    auto& input = engine::InputSystem::Current();
    SDL_Event e;
    // Drains the whole queue on each call, so no event waits for a later frame.
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            m_world.Quit();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                m_world.SetFocus(true);
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                m_world.SetFocus(false);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT)
                m_mouse.Press(input, e.button.x, e.button.y);
            break;
        case SDL_MOUSEMOTION:
            m_mouse.Move(input, e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT)
                m_mouse.Release(input, e.button.x, e.button.y);
            break;
        default:
            break;
        }
    }
}

void Window::Present() {
    engine::RenderSurface& fb = engine::RenderSystem::Current().Framebuffer();
    // The row buffer and texture were sized once in Open; a framebuffer of another size would not
    // fit them, so that frame is skipped.
    if (fb.Width() != m_sdl->width || fb.Height() != m_sdl->height || !fb.Allocated())
        return;
    // The framebuffer is stored bottom row first; SDL wants the top row first.
    for (int y = 0; y < m_sdl->height; ++y)
        fb.ReadRow(0, m_sdl->height - 1 - y, m_sdl->width,
                   &m_sdl->rows[static_cast<size_t>(y) * m_sdl->width]);
    // The pitch is in bytes: four for each pixel of a row.
    SDL_UpdateTexture(m_sdl->texture, nullptr, m_sdl->rows.data(), m_sdl->width * 4);
    SDL_RenderClear(m_sdl->renderer);
    // Null rectangles stretch the whole texture over the whole window, which is where the scaling
    // down takes place.
    SDL_RenderCopy(m_sdl->renderer, m_sdl->texture, nullptr, nullptr);
    SDL_RenderPresent(m_sdl->renderer);
}

} // namespace shellplay
