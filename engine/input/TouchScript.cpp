// Touch script parsing and validation.
#include "engine/input/TouchScript.h"

#include "engine/io/JsonText.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace engine {

namespace {

// Reads a touch script from JSON text or a file and returns it only if the whole timeline can be
// replayed. Parse checks each event on its own, sorts them by time, then walks the sorted list to
// check that downs, moves and ups fit together for each finger. Load adds a size limit and the
// reading of the file, and puts the path in front of Parse's message. Nothing partial is returned:
// the first problem ends the parse with a reason.
constexpr uintmax_t kMaxScriptBytes = 64u << 20;

using json = nlohmann::json;

// False when the key is missing, is not a number or is not finite. The output may already be
// overwritten in the last case, so callers must not use it after a failure.
bool ReadNumber(const json& e, const char* key, double& out) {
    auto it = e.find(key);
    if (it == e.end() || !it->is_number())
        return false;
    out = it->get<double>();
    return std::isfinite(out);
}

} // namespace

std::optional<TouchScript> TouchScript::Parse(std::string_view text, std::string& error) {
    json doc = ParseJson(text, error);
    if (doc.is_discarded()) {
        error = "not valid JSON: " + error;
        return std::nullopt;
    }
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) {
        error = "expected an object with an \"events\" array";
        return std::nullopt;
    }
    TouchScript script;
    const json& events = doc["events"];
    for (size_t i = 0; i < events.size(); ++i) {
        const json& e = events[i];
        // The index counts from 0 in file order, because these checks run before the sort.
        auto fail = [&](const std::string& what) {
            error = "event " + std::to_string(i) + ": " + what;
            return std::nullopt;
        };
        if (!e.is_object())
            return fail("not an object");
        TouchScriptEvent event;
        double x = 0, y = 0, finger = 0;
        if (!ReadNumber(e, "time", event.time) || event.time < 0)
            return fail("\"time\" must be a number of seconds, 0 or more");
        if (!ReadNumber(e, "x", x) || !ReadNumber(e, "y", y))
            return fail("\"x\" and \"y\" must be numbers");
        // The finger is optional and stays 0 when absent. The whole-number test and the limit of
        // one million make the later cast to int exact.
        if (e.contains("finger") &&
            (!ReadNumber(e, "finger", finger) || finger != std::floor(finger) || std::fabs(finger) > 1e6))
            return fail("\"finger\" must be an integer");
        std::string type = e.contains("type") && e["type"].is_string() ? e["type"].get<std::string>() : "";
        if (type == "down")
            event.kind = TouchScriptEvent::Kind::Down;
        else if (type == "move")
            event.kind = TouchScriptEvent::Kind::Move;
        else if (type == "up")
            event.kind = TouchScriptEvent::Kind::Up;
        else
            return fail("\"type\" must be \"down\", \"move\" or \"up\"");
        event.fingerId = static_cast<int>(finger);
        event.position = {static_cast<float>(x), static_cast<float>(y)};
        script.m_events.push_back(event);
    }
    // An unstable sort could put an up before its own down when both have the same time.
    std::stable_sort(script.m_events.begin(), script.m_events.end(),
                     [](const TouchScriptEvent& a, const TouchScriptEvent& b) { return a.time < b.time; });

    // Replays the timeline with the set of fingers that are down. A down at 0.7 s and an up at 0.5
    // s for finger 0 are swapped by the sort, and the up then fails with "at 0.5 s: finger 0 lifts
    // while it is not down".
    std::set<int> down;
    for (const TouchScriptEvent& e : script.m_events) {
        std::ostringstream at;
        at << "at " << e.time << " s: finger " << e.fingerId;
        bool isDown = down.count(e.fingerId) != 0;
        if (e.kind == TouchScriptEvent::Kind::Down && isDown) {
            error = at.str() + " goes down while it is already down";
            return std::nullopt;
        }
        if (e.kind != TouchScriptEvent::Kind::Down && !isDown) {
            error = at.str() + (e.kind == TouchScriptEvent::Kind::Move ? " moves" : " lifts") +
                    " while it is not down";
            return std::nullopt;
        }
        if (e.kind == TouchScriptEvent::Kind::Down)
            down.insert(e.fingerId);
        else if (e.kind == TouchScriptEvent::Kind::Up)
            down.erase(e.fingerId);
    }
    return script;
}

std::optional<TouchScript> TouchScript::Load(const std::string& path, std::string& error) {
    std::error_code ec;
    uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot read '" + path + "': " + ec.message();
        return std::nullopt;
    }
    // The limit is 64 MiB and is tested before the content is read into memory.
    if (size > kMaxScriptBytes) {
        error = "'" + path + "' is too large for a touch script";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Catches a file that could not be opened, which sets the fail state without end-of-file.
    if (!in.good() && !in.eof()) {
        error = "cannot read '" + path + "'";
        return std::nullopt;
    }
    // Parse reports into a separate string so that the path can be added; on success the caller's
    // error is left untouched.
    std::string inner;
    auto script = Parse(text, inner);
    if (!script)
        error = "'" + path + "': " + inner;
    return script;
}

} // namespace engine
