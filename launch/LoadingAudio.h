// LoadingAudio: the loading screen's two looping sounds, started through the audio manager when
// the component starts and stopped by their play handles when it is destroyed. Main thread.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

#include <string>

namespace shell {

class LoadingAudio final : public engine::Behaviour {
    SHELL_OBJECT(LoadingAudio, engine::Behaviour)
public:
    engine::Handle<engine::AudioClip> teethbrush;
    engine::Handle<engine::AudioClip> bubble;
    // Play handles returned by the audio manager (empty when a clip did not play).
    std::string guid1;
    std::string guid2;

    // Plays both clips as looping music at volume 1, not kept across scenes.
    void Start() override;
    void OnDestroy() override;
    unsigned UpdateMask() const override { return 0; }
};

} // namespace shell
