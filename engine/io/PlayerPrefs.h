// Player preferences: named int, float and text values kept in memory and stored as the JSON file
// "playerprefs.json" in the persistent data folder, replaced atomically on Save. The file is read on
// first use; a missing file is empty, a corrupt one is logged and treated as empty. Main thread only.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    static constexpr const char* FileName = "playerprefs.json";

    // A getter returns its default when the key is absent or holds another type of value.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    // A setter replaces the key's value whatever its type.
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);

    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes every value to the file now; false, with an error line, when it cannot be written.
    static bool Save();
    // The auto-save hook for the main loop: saves only when a value changed since the last save.
    static bool SaveIfDirty();
    // Drops the values in memory, unsaved changes included, and reads the file again from the
    // current persistent data folder: what a restart of the app sees.
    static void Load();
    // The file the values are read from and saved to.
    static std::string FilePath();
};

} // namespace engine
