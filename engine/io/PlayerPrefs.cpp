// Player preferences store: a map of typed values and its JSON file. Integers are stored as JSON
// integers, floats as JSON numbers with a fraction part and texts as JSON strings, so each value
// reads back with its type.
#include "engine/io/PlayerPrefs.h"

#include "engine/io/AtomicFile.h"
#include "engine/io/Folders.h"
#include "engine/io/JsonText.h"
#include "engine/log/Log.h"

#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <variant>

namespace engine {
namespace {

using Json = nlohmann::json;
using Value = std::variant<int, float, std::string>;

// Keeps typed preferences in one process-wide map that is filled from its file on first use.
// Reads, changes and saves all go through Loaded(), so whichever call comes first does the
// loading. Changes touch only the map and set a dirty flag; the file is written by Save, or by
// SaveIfDirty when the flag is set. The state has no lock, so calls must not overlap.
struct PrefsState {
    bool loaded = false;
    bool dirty = false;
    std::string path;
    std::map<std::string, Value, std::less<>> values;
};

PrefsState& State() {
    static PrefsState state;
    return state;
}

std::map<std::string, Value, std::less<>> Parse(const std::string& text, const std::string& path) {
    std::map<std::string, Value, std::less<>> values;
    std::string error;
    Json document = ParseJson(text, error);
    // An unreadable document gives an empty map, not a failure, so callers need no error path.
    if (document.is_discarded() || !document.is_object()) {
        Log::Error("PlayerPrefs: '" + path + "' is not a preferences file; starting with no preferences.");
        return values;
    }
    for (const auto& [key, value] : document.items()) {
        // The spelling in the file decides the type: 2.0 parses as a float, 2 as an integer.
        if (value.is_number_float()) {
            values[key] = static_cast<float>(value.get<double>());
        } else if (value.is_string()) {
            values[key] = value.get<std::string>();
        } else if (value.is_number_integer() && value >= std::numeric_limits<int>::min() &&
                   value <= std::numeric_limits<int>::max()) {
            values[key] = static_cast<int>(value.get<std::int64_t>());
        } else {
            Log::Warning("PlayerPrefs: ignoring '" + key + "' in '" + path + "': not an int, float or text.");
        }
    }
    return values;
}

PrefsState& Loaded() {
    PrefsState& state = State();
    if (state.loaded)
        return state;
    // Set before the file is read, so a missing or unreadable file is not tried again on each
    // call; only Load() starts over.
    state.loaded = true;
    state.dirty = false;
    // Fixed at load time: Save writes to this path even if the data folder is changed later, until
    // the next Load().
    state.path = PlayerPrefs::FilePath();
    state.values.clear();
    AtomicFile::RemoveStaleTemporaries(state.path);
    // With an error code exists() does not throw; a failed check counts as a missing file and
    // gives an empty store.
    std::error_code missing;
    if (!std::filesystem::exists(state.path, missing))
        return state;
    std::string error;
    if (auto text = AtomicFile::ReadText(state.path, &error))
        state.values = Parse(*text, state.path);
    else
        Log::Error("PlayerPrefs: " + error + " Starting with no preferences.");
    return state;
}

// Values are not converted between types: a key stored as int 3 gives GetFloat its default, not
// 3.0.
template <class T> T Get(std::string_view key, T defaultValue) {
    PrefsState& state = Loaded();
    auto it = state.values.find(key);
    if (it == state.values.end())
        return defaultValue;
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
}

// Replaces the type along with the value, so a key may change from int to text. The lookup works
// on the string_view, and a std::string is built only for a new key. dirty is set even if the
// value is the same.
void Set(std::string_view key, Value value) {
    PrefsState& state = Loaded();
    auto it = state.values.find(key);
    if (it == state.values.end())
        state.values.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    state.dirty = true;
}

} // namespace

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Get(key, defaultValue);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Get(key, defaultValue);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    // The default becomes a std::string so that T matches the stored alternative; a string_view is
    // not one of them.
    return Get(key, std::string(defaultValue));
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Set(key, value);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    Set(key, value);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return Loaded().values.contains(key);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    PrefsState& state = Loaded();
    auto it = state.values.find(key);
    // Deleting an absent key changes nothing and so causes no later write.
    if (it == state.values.end())
        return;
    state.values.erase(it);
    state.dirty = true;
}

void PlayerPrefs::DeleteAll() {
    PrefsState& state = Loaded();
    if (!state.values.empty())
        state.dirty = true;
    // The file keeps its old content until the next save.
    state.values.clear();
}

// Writes the whole map even when nothing has changed. On failure dirty is left as it was, so
// SaveIfDirty tries again after a failed write of changes.
bool PlayerPrefs::Save() {
    PrefsState& state = Loaded();
    Json document = Json::object();
    for (const auto& [key, value] : state.values)
        std::visit([&](const auto& v) { document[key] = v; }, value);
    std::string error;
    if (!AtomicFile::WriteText(state.path, document.dump(2, ' ', false, Json::error_handler_t::replace),
                               &error)) {
        Log::Error("PlayerPrefs: " + error);
        return false;
    }
    state.dirty = false;
    return true;
}

// True also when there was nothing to write.
bool PlayerPrefs::SaveIfDirty() {
    return Loaded().dirty ? Save() : true;
}

void PlayerPrefs::Load() {
    // Clearing the flag makes Loaded() read the file again, which drops unsaved changes and resets
    // dirty.
    State().loaded = false;
    Loaded();
}

std::string PlayerPrefs::FilePath() {
    return AppFolders::PersistentDataPath() + "/" + FileName;
}

} // namespace engine
