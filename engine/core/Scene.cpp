// The scene manager: build list, deferred single/additive loads and scene bookkeeping.
#include "engine/core/Scene.h"

#include "engine/core/GameObject.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/JsonText.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine {

// Keeps the build list, queues loads by build index and turns scene JSON into live scenes. A load
// request only checks its scene against the list and joins m_pending; ProcessPendingLoads later
// reads each file through LoadNow and hands the text to LoadSceneFromJson, which can also be
// called directly. Ordinary scenes sit in m_scenes, while the persistent and hidden ones are held
// apart, so a single load does not unload them. The constructor adds an empty untitled scene so
// that there is an active one before the first load.
SceneManager::SceneManager(World& world) : m_world(world) {
    m_persistent = std::make_unique<Scene>();
    m_persistent->m_name = "DontDestroyOnLoad";
    m_persistent->m_handle = m_nextHandle++;
    m_persistent->m_loaded = true;
    m_hidden = std::make_unique<Scene>();
    m_hidden->m_name = "HideAndDontSave";
    m_hidden->m_handle = m_nextHandle++;
    m_hidden->m_hidden = true;
    m_active = NewScene("Untitled", "", -1);
}

SceneManager::~SceneManager() = default;

// The handle comes from a counter that only goes up, so the scenes of one manager do not share
// one. The returned pointer stays valid while m_scenes grows, because the vector moves the owning
// pointers and not the scenes.
Scene* SceneManager::NewScene(const std::string& name, const std::string& path, int buildIndex) {
    auto scene = std::make_unique<Scene>();
    scene->m_name = name;
    scene->m_path = path;
    scene->m_buildIndex = buildIndex;
    scene->m_handle = m_nextHandle++;
    scene->m_loaded = true;
    m_scenes.push_back(std::move(scene));
    return m_scenes.back().get();
}

// A relative path without ".." steps: scene files are read from the app package only.
static bool IsPathInsideFolder(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
        path.find('\0') != std::string_view::npos)
        return false;
    // Whole parts are compared, so "a/../b.json" is refused while "a..b.json" passes.
    for (const auto& part : std::filesystem::path(path))
        if (part == "..")
            return false;
    return true;
}

// Whether the file, its links followed, lies in the folder (a file that does not exist does).
static bool ResolvesInside(const std::filesystem::path& folder, const std::filesystem::path& file) {
    std::error_code ec;
    const auto root = std::filesystem::weakly_canonical(folder, ec);
    const auto resolved = std::filesystem::weakly_canonical(file, ec);
    return ec ||
           std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end()).first == root.end();
}

// The slot lives in the object itself, so an object can be in just one root list at a time.
size_t& detail::SceneRootSlot::Of(GameObject* go) {
    return go->m_rootSlot;
}

bool SceneManager::LoadBuildList(const std::string& scenesFolder) {
    std::ifstream in(std::filesystem::path(scenesFolder) / "build.json");
    if (!in) {
        Log::Error("Failed to read the build list '" + scenesFolder + "/build.json'.");
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto doc = ParseJson(text.str(), error);
    if (doc.is_discarded() || !doc.is_array()) {
        Log::Error("Failed to read the build list '" + scenesFolder + "/build.json': " +
                   (doc.is_discarded() ? error : "expected a JSON array of scene files") + ".");
        return false;
    }
    // Entries are gathered here first; the members change only once all have passed, so a failed
    // read leaves the earlier build list in use.
    std::vector<std::string> list;
    for (auto& entry : doc) {
        if (!entry.is_string()) {
            Log::Error("Failed to read the build list '" + scenesFolder +
                       "/build.json': entries must be strings.");
            return false;
        }
        const std::string& path = entry.get_ref<const std::string&>();
        if (!IsPathInsideFolder(path)) {
            Log::Error("Failed to read the build list '" + scenesFolder + "/build.json': the entry '" +
                       PrintableText(path) + "' is not a path inside the scenes folder.");
            return false;
        }
        list.push_back(path);
    }
    m_scenesFolder = scenesFolder;
    m_buildList = std::move(list);
    return true;
}

void SceneManager::SetBuildList(std::vector<std::string> scenePaths) {
    m_buildList = std::move(scenePaths);
}

static std::string SceneNameOf(const std::string& path) {
    return std::filesystem::path(path).stem().string();
}

// Accepts the bare scene name or the full entry, and the first match wins: with a/Main.json and
// b/Main.json listed, "Main" gives 0 and "b/Main.json" gives 1.
int SceneManager::BuildIndexByName(const std::string& name) const {
    for (size_t i = 0; i < m_buildList.size(); ++i)
        if (SceneNameOf(m_buildList[i]) == name || m_buildList[i] == name)
            return static_cast<int>(i);
    return -1;
}

// Uses the same queue as the async form but drops the operation, so a refused index shows up in
// the log alone.
void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    LoadSceneAsync(buildIndex, mode);
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    LoadSceneAsync(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the build list.");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    m_pending.push_back({buildIndex, mode, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    int index = BuildIndexByName(name);
    if (index < 0) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it is not in the build list.");
        return nullptr;
    }
    return LoadSceneAsync(index, mode);
}

void SceneManager::ProcessPendingLoads() {
    while (!m_pending.empty()) {
        // Copied and taken off the queue before the load runs, since an Awake or an event handler
        // may request another load and so change m_pending. Such a request is served by this same
        // loop.
        PendingLoad load = m_pending.front();
        m_pending.erase(m_pending.begin());
        LoadNow(load.buildIndex, load.mode);
        // Set even when LoadNow returned null, so done means handled, not succeeded. The fields
        // are filled in before the handlers run so that they see the final state.
        load.op->isDone = true;
        load.op->progress = 1.0f;
        load.op->completed.Invoke(*load.op);
    }
}

Scene* SceneManager::LoadNow(int buildIndex, LoadSceneMode mode) {
    const std::string& relative = m_buildList[static_cast<size_t>(buildIndex)];
    std::filesystem::path file = std::filesystem::path(m_scenesFolder) / relative;
    if (!m_scenesFolder.empty() && !ResolvesInside(m_scenesFolder, file)) {
        Log::Error("Failed to load scene '" + PrintableText(relative) +
                   "': a symbolic link takes it outside the scenes folder.");
        return nullptr;
    }
    std::string error;
    std::optional<std::string> text = AtomicFile::ReadText(file, &error); // a folder is "not a regular file"
    if (!text) {
        Log::Error("Failed to load scene '" + relative + "': the file cannot be read (" + error + ")");
        return nullptr;
    }
    return LoadSceneFromJson(*text, SceneNameOf(relative), mode, buildIndex);
}

Scene* SceneManager::LoadSceneFromJson(const std::string& text, const std::string& name, LoadSceneMode mode,
                                       int buildIndex) {
    // Parsed here just as a check, before anything is unloaded: with malformed text the current
    // scenes stay as they are.
    if (std::string error; ParseJson(text, error).is_discarded()) {
        Log::Error("Failed to load scene '" + PrintableText(name) + "': not valid JSON: " + error + ".");
        return nullptr;
    }
    std::vector<std::unique_ptr<Scene>> unloading;
    // The old scenes leave m_scenes before the new one joins it, so code that runs during their
    // teardown does not find them by name or index.
    if (mode == LoadSceneMode::Single)
        unloading.swap(m_scenes);
    Scene* scene =
        NewScene(name, buildIndex >= 0 ? m_buildList[static_cast<size_t>(buildIndex)] : name, buildIndex);
    // Switched before the old scenes are torn down, so that m_active does not point at one about
    // to be freed.
    if (mode == LoadSceneMode::Single || !m_active)
        m_active = scene;
    for (auto& old : unloading) {
        // A copy, because destroying a root changes the list being walked. The check below skips
        // roots that are already gone.
        std::vector<GameObject*> roots = old->m_roots.Items();
        for (GameObject* root : roots)
            if (HandleBase(root).IsAlive())
                m_world.DestroyImmediate(root);
        old->m_loaded = false;
        // The scene is still owned by unloading, so handlers may read it, but it is freed when
        // this function returns.
        m_sceneUnloaded.Invoke(*old);
    }
    ObjectTreeOptions options;
    options.scene = scene;
    options.assets = m_assets;
    std::string error;
    auto roots = BuildObjectTree(text, options, error);
    // Too late to go back to the old scenes: on an error the new scene stays loaded without the
    // file's objects, and the handlers and the caller still get it.
    if (!error.empty())
        Log::Error("Failed to load scene '" + name + "': " + error);
    m_sceneLoaded.Invoke(*scene, mode);
    return scene;
}

void SceneManager::UnloadScene(Scene* scene) {
    for (auto it = m_scenes.begin(); it != m_scenes.end(); ++it) {
        if (it->get() != scene)
            continue;
        // Taking ownership first hides the scene from lookups while its objects are destroyed, and
        // keeps it alive until the handlers have run.
        auto owned = std::move(*it);
        m_scenes.erase(it);
        std::vector<GameObject*> roots = owned->m_roots.Items();
        for (GameObject* root : roots)
            if (HandleBase(root).IsAlive())
                m_world.DestroyImmediate(root);
        owned->m_loaded = false;
        // Done before the event so that handlers find a valid active scene: the earliest one left,
        // or a fresh untitled one when the last was unloaded.
        if (m_active == scene)
            m_active = m_scenes.empty() ? NewScene("Untitled", "", -1) : m_scenes.front().get();
        m_sceneUnloaded.Invoke(*owned);
        return;
    }
}

// Only m_scenes is searched, so null and the persistent and hidden scenes are turned down.
bool SceneManager::SetActiveScene(Scene* scene) {
    for (auto& s : m_scenes)
        if (s.get() == scene) {
            m_active = scene;
            return true;
        }
    return false;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
    for (auto& s : m_scenes)
        if (s->m_name == name)
            return s.get();
    return nullptr;
}

Scene* SceneManager::GetSceneAt(int index) const {
    return index >= 0 && index < SceneCount() ? m_scenes[static_cast<size_t>(index)].get() : nullptr;
}

int SceneManager::SceneCount() const {
    return static_cast<int>(m_scenes.size());
}

std::vector<Scene*> SceneManager::AllScenes() const {
    std::vector<Scene*> out;
    for (auto& s : m_scenes)
        out.push_back(s.get());
    out.push_back(m_persistent.get());
    out.push_back(m_hidden.get());
    return out;
}

} // namespace engine
