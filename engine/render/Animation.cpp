// The clip player's clock, wrapping and event passes.
#include "engine/render/Animation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

SHELL_DEFINE_TYPE(Animation) {
    type.Field("clip", &Animation::clip).Field("playAutomatically", &Animation::playAutomatically);
}

void Animation::Start() {
    if (playAutomatically && clip)
        Play();
}

void Animation::Play() {
    m_playing = clip.IsAlive();
    m_fresh = true;
    m_time = 0;
}

void Animation::Stop() {
    m_playing = false;
}

void Animation::Update() {
    AnimationClip* c = clip.Get();
    if (!m_playing || !c)
        return;
    HandleBase self(this);
    float length = c->Length();
    float from = m_fresh ? -1.0f : m_time;
    float to = m_fresh ? 0.0f : m_time + engine::Time::DeltaTime();
    m_fresh = false;
    bool loop = c->wrapMode == AnimationWrapMode::Loop && length > 0;
    if (!loop && to >= length) {
        to = length;
        m_playing = false;
    }
    c->SampleAnimation(gameObject(), loop ? std::fmod(to, length) : to);
    // Events of every pass the frame covered (a long frame may wrap a loop more than once, at most
    // a few times: further passes are skipped).
    for (int pass = 0; pass < 4 && self.IsAlive(); ++pass) {
        float passEnd = loop ? std::min(to, length) : to;
        c->FireEvents(gameObject(), from, passEnd);
        if (!loop || to < length)
            break; // a loop that reaches its end exactly starts the next pass (with its time-0 events)
        to -= length;
        from = -1.0f;
    }
    if (!self.IsAlive())
        return;
    m_time = loop ? std::fmod(to, length) : to;
    SendMessage(&gameObject(), "OnAnimatorMove");
}

} // namespace engine
