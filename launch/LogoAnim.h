// LogoAnim: the animated logo of the launch and loading screens, built from the children "logo",
// "pot", "egg" and "baconic" of its object: an intro played once, then a character loop and a
// letter pulse repeated until Stop() or destruction. The three sequences are its own; main thread.
// Depends on engine/tween, engine/ui (image fades) and assets (AudioManager for the loop sound).
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"

#include <cstdint>

namespace engine {
class Transform;
}

namespace shell {

class LogoAnim final : public engine::Behaviour {
    SHELL_OBJECT(LogoAnim, engine::Behaviour)
public:
    // Play as soon as the component starts.
    bool autoPlay = false;
    // Sound played at the start of every character loop.
    engine::Handle<engine::AudioClip> loading_1;
    engine::Sequence m_seq;  // intro, once
    engine::Sequence m_seq2; // letter pulse, forever
    engine::Sequence m_seq3; // character loop, forever (period 3 s)
    // Next letter of "logo" to pulse.
    int32_t index_ = 0;

    void Play();
    // Kills the three sequences without completing them and forgets them.
    void Stop();

    void Start() override;
    void OnDestroy() override;
    unsigned UpdateMask() const override { return 0; }

private:
    void StartCharacterLoop(engine::Transform& pot, engine::Transform& egg, engine::Transform& baconic);
    void StartLetterPulse(engine::Transform& logo);
};

} // namespace shell
