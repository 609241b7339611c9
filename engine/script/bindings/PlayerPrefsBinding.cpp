// Engine.PlayerPrefs: GetInt, GetFloat, GetString (default optional), SetInt, SetFloat, SetString,
// HasKey, DeleteKey, DeleteAll and Save. Main thread.
#include "engine/io/PlayerPrefs.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/AssetBindings.h"

#include <optional>

namespace engine::script {

// Registers a static table whose entries call the static functions of PlayerPrefs and keep no
// state of their own. The three getters go through small lambdas that fill in an omitted default,
// while the writing, deleting and saving entries are bound directly. A new getter needs the same
// optional handling if scripts may leave its default out.
void OpenPlayerPrefsBinding(Bindings& bindings) {
    bindings.Static("Engine", "PlayerPrefs")
        .StaticMethod("GetInt", [](std::string_view key,
                                   std::optional<int> d) { return PlayerPrefs::GetInt(key, d.value_or(0)); })
        .StaticMethod("GetFloat",
                      [](std::string_view key, std::optional<float> d) {
                          // GetFloat(key) arrives with d unset and asks for 0.0f, while
                          // GetFloat(key, 1.5) passes 1.5 on.
                          return PlayerPrefs::GetFloat(key, d.value_or(0.0f));
                      })
        .StaticMethod("GetString",
                      [](std::string_view key, std::optional<std::string> d) {
                          return PlayerPrefs::GetString(key, d.value_or(""));
                      })
        .StaticMethod("SetInt", &PlayerPrefs::SetInt)
        .StaticMethod("SetFloat", &PlayerPrefs::SetFloat)
        .StaticMethod("SetString", &PlayerPrefs::SetString)
        .StaticMethod("HasKey", &PlayerPrefs::HasKey)
        .StaticMethod("DeleteKey", &PlayerPrefs::DeleteKey)
        .StaticMethod("DeleteAll", &PlayerPrefs::DeleteAll)
        .StaticMethod("Save", &PlayerPrefs::Save);
}

} // namespace engine::script
