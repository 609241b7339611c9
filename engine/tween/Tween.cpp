// Tween and sequence handles: settings, callbacks and control, forwarded to the live tween.
#include "engine/tween/Tween.h"

#include "engine/core/Object.h"
#include "engine/log/Log.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <string>

namespace engine {

namespace {

// Handles carry an id, not a pointer, so each operation looks the tween up anew. An id of 0, an
// absent manager and an id the manager no longer knows all give null, which callers treat as a
// silent no-op. Use the pointer within the call and do not store it.
detail::TweenCore* Resolve(uint64_t id) {
    TweenManager* manager = id ? TweenManager::Find() : nullptr;
    return manager ? manager->Find(id) : nullptr;
}

// The live tween if it may be timed and controlled on its own, that is, if no sequence holds it.
detail::TweenCore* TopLevel(uint64_t id, const char* operation) {
    detail::TweenCore* tween = Resolve(id);
    // A dead handle falls through and returns null quietly; only a live nested tween earns the
    // warning.
    if (tween && tween->parent) {
        Log::Warning(std::string("Tween: ") + operation +
                     " on a tween inside a sequence is ignored; the sequence controls it.");
        return nullptr;
    }
    return tween;
}

} // namespace

// ---- all tweens -------------------------------------------------------------------------------

int Tween::KillTweensOf(const void* target, bool complete) {
    // The static functions use Find and accept null, so with no manager they report nothing
    // killed, nothing tweening or a count of zero.
    TweenManager* manager = TweenManager::Find();
    return manager ? manager->KillTarget(target, complete) : 0;
}

int Tween::KillAll(bool complete) {
    TweenManager* manager = TweenManager::Find();
    return manager ? manager->KillAll(complete) : 0;
}

bool Tween::IsTweening(const void* target) {
    TweenManager* manager = TweenManager::Find();
    return manager && manager->IsTweening(target);
}

int Tween::ActiveCount() {
    TweenManager* manager = TweenManager::Find();
    return manager ? manager->ActiveCount() : 0;
}

// ---- settings ---------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
    // Goes through Resolve, not TopLevel, so the ease may still be changed on a tween already
    // inside a sequence. The same holds for relative, target, From and the callbacks, whereas
    // delay, loops, update mode and auto kill are refused there.
    if (detail::TweenCore* tween = Resolve(m_id)) {
        tween->ease = ease;
        tween->overshoot = overshootOrAmplitude;
        tween->period = period;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (detail::TweenCore* tween = TopLevel(m_id, "SetDelay"))
        tween->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (detail::TweenCore* tween = TopLevel(m_id, "SetLoops")) {
        // Any negative count becomes -1, the one value for endless looping, and 0 becomes 1: -5
        // gives -1, 0 gives 1, 3 stays 3.
        tween->loops = loops < 0 ? -1 : std::max(loops, 1);
        tween->loopType = type;
    }
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (detail::TweenCore* tween = TopLevel(m_id, "SetUpdate"))
        tween->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    if (detail::TweenCore* tween = Resolve(m_id))
        tween->relative = relative;
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    if (detail::TweenCore* tween = TopLevel(m_id, "SetAutoKill"))
        tween->autoKill = autoKill;
    return *this;
}

Tween& Tween::SetTarget(const Object* target) {
    if (detail::TweenCore* tween = Resolve(m_id)) {
        // Key and object are set together; the key is a bare address, while targetObject refers to
        // the object itself.
        tween->targetKey = target;
        tween->targetObject.Assign(target);
    }
    return *this;
}

Tween& Tween::SetTarget(const void* key) {
    if (detail::TweenCore* tween = Resolve(m_id)) {
        // A plain key may not be an Object, so a reference left by an earlier SetTarget is dropped
        // and the tween is no longer tied to that object.
        tween->targetKey = key;
        tween->targetObject.Assign(nullptr);
    }
    return *this;
}

Tween& Tween::From(bool relative) {
    if (detail::TweenCore* tween = Resolve(m_id))
        tween->MakeFrom(relative);
    return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
    // Each event has a single slot: a second call replaces the first callback, and an empty
    // function removes it. OnUpdate, OnComplete and OnKill work alike.
    if (detail::TweenCore* tween = Resolve(m_id))
        tween->onStart = std::move(callback);
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (detail::TweenCore* tween = Resolve(m_id))
        tween->onUpdate = std::move(callback);
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (detail::TweenCore* tween = Resolve(m_id))
        tween->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
    if (detail::TweenCore* tween = Resolve(m_id))
        tween->onKill = std::move(callback);
    return *this;
}

// ---- control ----------------------------------------------------------------------------------

void Tween::Kill(bool complete) {
    if (detail::TweenCore* tween = TopLevel(m_id, "Kill"))
        TweenManager::Get().Kill(*tween, complete);
}

void Tween::Pause() {
    // Only the flag changes, so position and settings stay as they are and Play resumes from
    // there.
    if (detail::TweenCore* tween = TopLevel(m_id, "Pause"))
        tween->playing = false;
}

void Tween::Play() {
    if (detail::TweenCore* tween = TopLevel(m_id, "Play"))
        tween->playing = true;
}

void Tween::Restart() {
    if (detail::TweenCore* tween = TopLevel(m_id, "Restart")) {
        // Plays from the beginning even if the tween was paused. It needs a handle that still
        // resolves, so a tween meant to be restarted after completing should have auto kill turned
        // off.
        tween->Rewind();
        tween->playing = true;
    }
}

void Tween::Complete() {
    detail::TweenCore* tween = TopLevel(m_id, "Complete");
    if (!tween)
        return;
    // A tween that already completed is not sent to its end a second time, but it can still be
    // killed below.
    if (!tween->completed)
        tween->GoToEnd();
    // Going to the end may itself leave the tween killed, so the flag is tested again. The kill
    // passes false because the end has already been applied.
    if (!tween->killed && tween->autoKill)
        TweenManager::Get().Kill(*tween, false);
}

bool Tween::IsActive() const {
    // Means only that the id still resolves: a paused tween, or a completed one that was kept,
    // counts as active.
    return Resolve(m_id) != nullptr;
}

bool Tween::IsPlaying() const {
    const detail::TweenCore* tween = Resolve(m_id);
    // A completed tween reads false even though its playing flag may still be set.
    return tween && tween->playing && !tween->completed;
}

bool Tween::IsComplete() const {
    const detail::TweenCore* tween = Resolve(m_id);
    return tween && tween->completed;
}

// For a duration of 2 with 3 loops this gives 2, or 6 with loops included. Endless looping gives
// -1 and a dead handle 0, so check the sign before doing arithmetic with the result. The delay is
// not counted.
float Tween::Duration(bool includeLoops) const {
    const detail::TweenCore* tween = Resolve(m_id);
    if (!tween)
        return 0.0f;
    if (!includeLoops)
        return static_cast<float>(tween->duration);
    return tween->loops < 0 ? -1.0f : static_cast<float>(tween->duration * tween->loops);
}

// ---- sequences --------------------------------------------------------------------------------

namespace {

// The sequence while it may still take entries.
detail::SequenceCore* Building(uint64_t id, const char* operation) {
    detail::TweenCore* tween = Resolve(id);
    // This test is also what makes the static_cast below valid. A dead handle or an ordinary tween
    // is dropped without a warning.
    if (!tween || !tween->IsSequence())
        return nullptr;
    // Entries must not change once rendering has begun or a parent has used this sequence's length
    // to place it and set its own duration.
    if (tween->started || tween->parent) {
        Log::Warning(
            std::string("Tween: ") + operation +
            " is ignored: the sequence has started or is nested; build it in the frame it is created.");
        return nullptr;
    }
    return static_cast<detail::SequenceCore*>(tween);
}

void AddCallback(detail::SequenceCore& sequence, double at, std::function<void()> callback) {
    auto entry = std::make_unique<detail::CallbackCore>();
    // A callback is an entry like any other, with the function stored as its completion callback;
    // negative times are moved to 0.
    entry->onComplete = std::move(callback);
    sequence.Add(std::max(0.0, at), std::move(entry));
}

} // namespace

Sequence Sequence::Create() {
    // The manager owns the new core; the returned handle holds just its id.
    return Sequence(TweenManager::Get().Add(std::make_unique<detail::SequenceCore>()).Id());
}

// Every check comes before Detach, which takes the tween out of the manager. A refused call
// therefore leaves the tween running on its own and the timeline unchanged.
Sequence& Sequence::Add(const Tween& tween, Place place, float at, const char* operation) {
    detail::SequenceCore* sequence = Building(m_id, operation);
    if (!sequence)
        return *this;
    detail::TweenCore* entry = Resolve(tween.Id());
    // Rules out a dead handle, a sequence added to itself, a tween that already has a parent and
    // one already started. Another unstarted sequence is accepted, which is how nesting works.
    if (!entry || entry == sequence || entry->parent || entry->started) {
        Log::Warning(std::string("Tween: ") + operation +
                     " needs a live tween that has not started and belongs to no sequence; ignored.");
        return *this;
    }
    // From here this function owns the tween until the sequence takes it.
    std::unique_ptr<detail::TweenCore> owned = TweenManager::Get().Detach(*entry);
    if (!owned)
        return *this;
    owned->position = 0;
    // The start is worked out before the sequence's Add, which updates both duration and last
    // start. Append A (2 s), Join B (1 s), Append C: A and B start at 0, the duration stays 2 and
    // C starts at 2.
    double start = place == Place::End        ? sequence->duration
                   : place == Place::WithLast ? sequence->LastStart()
                                              : at;
    sequence->Add(std::max(0.0, start), std::move(owned));
    return *this;
}

Sequence& Sequence::Append(const Tween& tween) {
    return Add(tween, Place::End, 0, "Append");
}

Sequence& Sequence::Join(const Tween& tween) {
    // Aligns with whatever was added last, including an inserted tween or a callback, not
    // necessarily the latest on the timeline. In an empty sequence that is 0.
    return Add(tween, Place::WithLast, 0, "Join");
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    return Add(tween, Place::At, atSeconds, "Insert");
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (detail::SequenceCore* sequence = Building(m_id, "AppendInterval")) {
        // Records the old end before the duration grows, so a following Join starts with the gap
        // and an Append after it. With a duration of 2 and an interval of 1, Join starts at 2 and
        // Append at 3.
        sequence->SetLastStart(sequence->duration);
        sequence->duration += std::max(0.0f, seconds);
    }
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    // Entries, last start and duration all move together, so a later Join still meets the same
    // entry. Negative seconds count as 0.
    if (detail::SequenceCore* sequence = Building(m_id, "PrependInterval"))
        sequence->Shift(std::max(0.0f, seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    // Placed at the current end. A tween appended at that same time is stored after the callback,
    // so going forward the callback is rendered first.
    if (detail::SequenceCore* sequence = Building(m_id, "AppendCallback"))
        AddCallback(*sequence, sequence->duration, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    // A time beyond the end stretches the sequence: at 5 seconds in a 2 second timeline, the
    // duration becomes at least 5.
    if (detail::SequenceCore* sequence = Building(m_id, "InsertCallback"))
        AddCallback(*sequence, atSeconds, std::move(callback));
    return *this;
}

} // namespace engine
