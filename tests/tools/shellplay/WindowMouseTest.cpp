// The player's window (`--window`): the mouse as finger 0, mapped from window pixels to screen pixels
// and seen by scripts as the touch and as the primary mouse button (what the painting game reads); the
// real SDL event pump on the offscreen video driver; no window without a display.
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/EngineTest.h"
#include "tools/shellplay/MouseFinger.h"
#include "tools/shellplay/Window.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using engine::TouchPhase;

// SDL's offscreen video loads the system's GL driver (EGL, Mesa), which keeps allocations past its
// unloading (its own threads' too); what this thread allocates while this is alive, and what hangs
// from it, is not reported as a leak.
struct DriverLeaksIgnored {
#if defined(__SANITIZE_ADDRESS__)
    DriverLeaksIgnored() {
        __lsan_disable();
    }
    ~DriverLeaksIgnored() {
        __lsan_enable();
    }
#endif
};
using engine::Vector2;

// Sets (or, with nullopt, removes) an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

class WindowMouseTest : public shelltest::EngineTest {
protected:
    engine::InputSystem& Input() { return world->Service<engine::InputSystem>(); }
    void ExpectFinger(TouchPhase phase, Vector2 at) {
        ASSERT_EQ(Input().TouchCount(), 1);
        engine::Touch t = Input().GetTouch(0);
        EXPECT_EQ(t.fingerId, 0);
        EXPECT_EQ(t.phase, phase);
        EXPECT_EQ(t.position, at);
        // Scripts that read the mouse (the painting game does) see the same finger.
        EXPECT_EQ(Input().MousePosition(), at);
        EXPECT_EQ(Input().GetMouseButton(0), phase != TouchPhase::Ended);
    }
};

TEST_F(WindowMouseTest, WindowPixelsMapToScreenPixelsFromTheBottomLeft) {
    shellplay::MouseFinger half(0.5f, 1280); // a 720x1280 screen in a 360x640 window
    struct Case {
        int x, y;
        Vector2 screen;
    } cases[] = {{0, 0, {0, 1280}}, {360, 640, {720, 0}}, {180, 320, {360, 640}}, {90, 600, {180, 80}}};
    for (const Case& c : cases)
        EXPECT_EQ(half.ToScreen(c.x, c.y), c.screen) << c.x << "," << c.y;
    shellplay::MouseFinger whole(1.0f, 1280);
    EXPECT_EQ(whole.ToScreen(100, 1000), Vector2(100, 280));
}

TEST_F(WindowMouseTest, APressDragAndReleaseAreOneTouchOfFingerZero) {
    shellplay::MouseFinger mouse(0.5f, 1280);
    mouse.Move(Input(), 10, 10); // hovering is no touch
    Frame();
    EXPECT_EQ(Input().TouchCount(), 0);
    mouse.Press(Input(), 180, 320);
    Frame();
    ExpectFinger(TouchPhase::Began, {360, 640});
    mouse.Move(Input(), 200, 300);
    Frame();
    ExpectFinger(TouchPhase::Moved, {400, 680});
    mouse.Press(Input(), 0, 0); // a second press while down changes nothing
    mouse.Release(Input(), 200, 300);
    Frame();
    ExpectFinger(TouchPhase::Ended, {400, 680});
    Frame();
    EXPECT_EQ(Input().TouchCount(), 0);
    mouse.Release(Input(), 1, 1); // a release without a press is nothing
    Frame();
    EXPECT_EQ(Input().TouchCount(), 0);
    EXPECT_FALSE(mouse.IsDown());
}

void PushButton(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void PushMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

TEST_F(WindowMouseTest, TheWindowsEventPumpTurnsTheMouseIntoFingerZero) {
    ScopedEnv driver("SDL_VIDEODRIVER", "offscreen"), renderer("SDL_RENDER_DRIVER", "software");
    world->Service<engine::RenderSystem>();
    DriverLeaksIgnored ignored;
    auto window = shellplay::Window::Open(*world, 720, 1280);
    ASSERT_NE(window, nullptr);
    const float scale = window->Scale();
    ASSERT_GT(scale, 0.0f);
    auto at = [scale](int x, int y) { return Vector2(x / scale, 1280 - y / scale); };
    PushButton(SDL_MOUSEBUTTONDOWN, 100, 200);
    Frame();
    ExpectFinger(TouchPhase::Began, at(100, 200));
    PushMotion(150, 220);
    Frame();
    ExpectFinger(TouchPhase::Moved, at(150, 220));
    PushButton(SDL_MOUSEBUTTONUP, 150, 220);
    Frame();
    ExpectFinger(TouchPhase::Ended, at(150, 220));
    window.reset();
}

TEST_F(WindowMouseTest, WithoutADisplayNoWindowOpensAndTheReasonIsLogged) {
    ScopedEnv driver("SDL_VIDEODRIVER", std::nullopt), display("DISPLAY", std::nullopt),
        wayland("WAYLAND_DISPLAY", std::nullopt);
    EXPECT_EQ(shellplay::Window::Open(*world, 720, 1280), nullptr);
    EXPECT_TRUE(log.Contains("shellplay: cannot open a window: no X server: DISPLAY is not set"));
}

} // namespace
