// What a suspended routine waits for: the next frame, scaled or real seconds, the end of the frame,
// the next fixed step, a condition polled once per frame, a custom wait object, or another routine.
// Plain descriptions; the RoutineScheduler evaluates them. Main thread only.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

enum class WaitKind {
    NextFrame,       // resumes in the Routines phase of the next frame
    Seconds,         // scaled time; checked in the Routines phase from the next frame on
    SecondsRealtime, // the clock, whatever the time scale
    EndOfFrame,      // resumes in the EndOfFrame phase, after rendering
    FixedUpdate,     // resumes in the FixedWaits phase of the next fixed step, after physics
    Condition,       // resumes in the Routines phase of the first frame at which keepWaiting() is false
    Routine,         // resumes as soon as the routine waited for has ended
};

struct Wait {
    WaitKind kind = WaitKind::NextFrame;
    float seconds = 0;
    // Condition: asked once when yielded (a wait that is already over does not suspend), then once
    // per frame.
    std::function<bool()> keepWaiting;
    uint64_t routine = 0; // Routine: the id of the routine waited for
};

// A wait object with its own test (the engine's custom yield instruction): `co_await object` polls
// KeepWaiting() as a Condition wait. The object must outlive the wait.
class CustomYieldInstruction {
public:
    virtual ~CustomYieldInstruction() = default;
    virtual bool KeepWaiting() = 0;
};

Wait NextFrame();
Wait WaitForSeconds(float seconds);
Wait WaitForSecondsRealtime(float seconds);
Wait WaitForEndOfFrame();
Wait WaitForFixedUpdate();
// Waits until done() returns true / while condition() returns true.
Wait WaitUntil(std::function<bool()> done);
Wait WaitWhile(std::function<bool()> condition);
Wait WaitFor(CustomYieldInstruction& instruction);

} // namespace engine
