// The wait descriptions' constructors.
#include "engine/routine/Wait.h"

#include <cmath>
#include <utility>

namespace engine {

Wait NextFrame() {
    return {};
}

// A wait of no number of seconds (NaN) would never end: it ends on the next frame, like a wait of 0.
Wait WaitForSeconds(float seconds) {
    return {WaitKind::Seconds, std::isnan(seconds) ? 0.0f : seconds, {}, 0};
}

Wait WaitForSecondsRealtime(float seconds) {
    return {WaitKind::SecondsRealtime, std::isnan(seconds) ? 0.0f : seconds, {}, 0};
}

Wait WaitForEndOfFrame() {
    return {WaitKind::EndOfFrame, 0, {}, 0};
}

Wait WaitForFixedUpdate() {
    return {WaitKind::FixedUpdate, 0, {}, 0};
}

Wait WaitUntil(std::function<bool()> done) {
    return {WaitKind::Condition, 0, [done = std::move(done)] { return !done(); }, 0};
}

Wait WaitWhile(std::function<bool()> condition) {
    return {WaitKind::Condition, 0, std::move(condition), 0};
}

Wait WaitFor(CustomYieldInstruction& instruction) {
    return {WaitKind::Condition, 0, [&instruction] { return instruction.KeepWaiting(); }, 0};
}

} // namespace engine
