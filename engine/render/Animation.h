// The clip player: plays one AnimationClip on its object, once or looping, in the Update phase,
// firing the clip's events as their times pass and sending "OnAnimatorMove" after each evaluation.
// Owns nothing but its clock. Main thread.
#pragma once

#include "engine/render/AnimationClip.h"

namespace engine {

class Animation final : public Behaviour {
    SHELL_OBJECT(Animation, Behaviour)
public:
    Handle<AnimationClip> clip;
    bool playAutomatically = true;

    void Play();
    void Stop();
    bool IsPlaying() const { return m_playing; }
    // Seconds since Play, looped clips wrapped into their length.
    float Time() const { return m_time; }

    unsigned UpdateMask() const override { return NeedsUpdate; }

protected:
    void Start() override;
    void Update() override;

private:
    bool m_playing = false;
    bool m_fresh = false; // the first evaluation after Play includes events at time 0
    float m_time = 0;
};

} // namespace engine
