// A touch script: a timeline of finger downs, moves and ups (JSON) that the player replays as
// touches, parsed and checked. Plain value; any thread.
#pragma once

#include "engine/core/Math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The file:
//   {"events": [{"time": 0.5, "type": "down", "x": 360, "y": 640, "finger": 0},
//               {"time": 0.6, "type": "move", "x": 380, "y": 640},
//               {"time": 0.7, "type": "up",   "x": 380, "y": 640}]}
// time: seconds from the start of the replay (0 or more); type: "down", "move" or "up"; x, y: pixels
// from the bottom-left of the screen; finger: the finger id (default 0). Events are taken in time
// order (equal times keep file order); a move or up needs its finger down, a down needs it up (a
// finger may stay down at the end).
struct TouchScriptEvent {
    enum class Kind { Down, Move, Up };
    double time = 0;
    Kind kind = Kind::Down;
    int fingerId = 0;
    Vector2 position;
};

class TouchScript {
public:
    // Nullopt with error set ("event 3: ...") when the text is not a valid script.
    static std::optional<TouchScript> Parse(std::string_view json, std::string& error);
    static std::optional<TouchScript> Load(const std::string& path, std::string& error);

    const std::vector<TouchScriptEvent>& Events() const { return m_events; }
    // Time of the last event.
    double Duration() const { return m_events.empty() ? 0.0 : m_events.back().time; }

private:
    std::vector<TouchScriptEvent> m_events;
};

} // namespace engine
