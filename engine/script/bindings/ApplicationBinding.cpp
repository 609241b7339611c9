// Engine.Application: frame rate, focus, quitting, and the focus and quit notifications. Main thread.
#include "engine/core/World.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/CoreBindings.h"

namespace engine::script {

// Exposes the current world's frame rate, focus, quit call and notifications as static members.
// Each lambda asks for World::Current() when it runs, so nothing is tied to the world present at
// registration. The event lambdas spell out a reference return type, since a deduced one would
// drop the reference.
void OpenApplicationBinding(Bindings& bindings) {
    bindings.Static("Engine", "Application")
        .StaticProperty("isPlaying", [] { return true; })
        .StaticProperty(
            "targetFrameRate", [] { return World::Current().TargetFrameRate(); },
            [](int fps) { World::Current().SetTargetFrameRate(fps); })
        .StaticProperty("isFocused", [] { return World::Current().IsFocused(); })
        .StaticMethod("Quit", [] { World::Current().Quit(); })
        .StaticEvent("focusChanged", []() -> Event<bool>& { return World::Current().FocusChanged(); })
        .StaticEvent("quitting", []() -> Event<>& { return World::Current().Quitting(); });
}

} // namespace engine::script
