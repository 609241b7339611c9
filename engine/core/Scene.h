// Scenes and the scene manager: the build list (index -> scene file), single and additive loads of
// scene JSON, the persistent scene that survives single loads, the active scene, and the
// scene-loaded notification. Scenes are owned by the scene manager of a world; main thread only.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/ObjectTree.h"
#include "engine/core/SlotList.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class World;
class ObjectTreeContext;

enum class LoadSceneMode { Single = 0, Additive = 1 };

namespace detail {
// Where a root object keeps its position in its scene's root list.
struct SceneRootSlot {
    static size_t& Of(GameObject* go);
};
} // namespace detail

class Scene {
public:
    const std::string& Name() const { return m_name; }
    const std::string& Path() const { return m_path; }
    int BuildIndex() const { return m_buildIndex; }
    bool IsLoaded() const { return m_loaded; }
    int Handle() const { return m_handle; }
    const std::vector<GameObject*>& RootGameObjects() const { return m_roots.Items(); }
    int RootCount() const { return static_cast<int>(m_roots.Size()); }

private:
    friend class SceneManager;
    friend class GameObject;
    friend class Transform;
    friend class World;
    std::string m_name, m_path;
    int m_buildIndex = -1;
    int m_handle = 0;
    bool m_loaded = false;
    bool m_hidden = false; // holds prefab templates: never found, never active in a loaded sense
    SlotList<GameObject, detail::SceneRootSlot> m_roots;
};

struct AsyncOperation {
    bool isDone = false;
    float progress = 0.0f;
    bool allowSceneActivation = true;
    Event<AsyncOperation&> completed;
};

class SceneManager {
public:
    explicit SceneManager(World& world);
    ~SceneManager();

    // The build list: "scenes/build.json" of an app package is a JSON array of scene file paths
    // relative to that folder, index order. Returns false (and logs) if it cannot be read.
    bool LoadBuildList(const std::string& scenesFolder);
    void SetBuildList(std::vector<std::string> scenePaths);
    int SceneCountInBuildSettings() const { return static_cast<int>(m_buildList.size()); }

    // Loads are carried out at the end of the current frame (after deferred destroys).
    void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    // Loads now, from JSON text (tests and tools); returns the scene or null (logged).
    Scene* LoadSceneFromJson(const std::string& json, const std::string& name, LoadSceneMode mode,
                             int buildIndex = -1);
    void UnloadScene(Scene* scene);

    Scene* GetActiveScene() const { return m_active; }
    bool SetActiveScene(Scene* scene);
    Scene* GetSceneByName(const std::string& name) const;
    Scene* GetSceneAt(int index) const;
    int SceneCount() const;
    // Where persistent objects live.
    Scene* PersistentScene() const { return m_persistent.get(); }
    // Holds prefab templates and other objects that are never part of a loaded scene.
    Scene* HiddenScene() const { return m_hidden.get(); }

    // (scene, mode) after a load completed.
    Event<Scene&, LoadSceneMode>& SceneLoaded() { return m_sceneLoaded; }
    Event<Scene&>& SceneUnloaded() { return m_sceneUnloaded; }

    // Resolves {"asset": name} references in scene files (the player points it at built-in resources).
    void SetAssetResolver(AssetResolver resolver) { m_assets = std::move(resolver); }

    // Called by the world at the end of each frame.
    void ProcessPendingLoads();
    // Every scene, persistent and hidden ones included (for object lookups).
    std::vector<Scene*> AllScenes() const;

private:
    struct PendingLoad {
        int buildIndex;
        LoadSceneMode mode;
        std::shared_ptr<AsyncOperation> op;
    };
    Scene* NewScene(const std::string& name, const std::string& path, int buildIndex);
    int BuildIndexByName(const std::string& name) const;
    Scene* LoadNow(int buildIndex, LoadSceneMode mode);

    World& m_world;
    std::vector<std::string> m_buildList;
    std::string m_scenesFolder;
    std::vector<std::unique_ptr<Scene>> m_scenes;
    std::unique_ptr<Scene> m_persistent, m_hidden;
    Scene* m_active = nullptr;
    std::vector<PendingLoad> m_pending;
    int m_nextHandle = 1;
    Event<Scene&, LoadSceneMode> m_sceneLoaded;
    Event<Scene&> m_sceneUnloaded;
    AssetResolver m_assets;
};

} // namespace engine
