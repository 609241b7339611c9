// The engine world: every live object, the scenes, time, the frame loop and the hooks through which
// the other engine modules (routines, tweens, physics, input, rendering, audio, web requests) take
// their turn in each frame. One world is current at a time (the player's, or a test's). Main thread;
// only PostMessage and the main-thread queue may be used from other threads.
//
// Frame order (Step):
//   NativeMessages  due timers (manual clock), main-thread queue work (timer handlers, worker
//                   completions, native callbacks), queued by-name messages, then hooks
//   Input           hooks
//   fixed steps     while the accumulator holds a fixed delta: FixedUpdate, then Physics and
//                   FixedWaits hooks
//   Update          Start of components not yet started, then Update
//   Routines, Tweens hooks
//   LateUpdate
//   Render, EndOfFrame hooks
//   deferred destroys (Destroy), then pending scene loads and their notifications
#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Scene;
class SceneManager;
class MainThreadQueue;
class TimerService;
class WorkerPool;

enum class FramePhase {
    NativeMessages,
    Input,
    Physics,
    FixedWaits,
    Routines,
    Tweens,
    Render,
    EndOfFrame,
    Count
};

// Where a handler runs inside its phase: the handlers of a phase run in the order of these keys,
// never in the order they were added (handlers sharing a key belong to one subsystem, in its own
// order). Every subsystem that takes a turn in a frame has its key here.
enum class PhaseOrder {
    // NativeMessages, after the built-in main-thread queue (timer handlers, worker completions,
    // native callbacks) and the posted by-name messages:
    PlayerControl, // the player's stop request
    WebRequests,   // web request poll: finished transfers complete here
    UpdateQueue,   // the app update's background queue
    DownloadQueue, // the single-file download queue
    BundleLoads,   // asynchronous bundle loads, one step per frame
    AudioMix,      // audio mixing into the sink
    // Input:
    InputSampling, // pointer and touch state for this frame
    EventSystem,   // UI pointer events from that state
    // Physics (each fixed step):
    Contacts, // 2D and 3D contacts and trigger events
    // FixedWaits (each fixed step):
    FixedUpdateWaits, // routines waiting for the fixed update
    // Routines:
    Routines, // resumed routines
    // Tweens:
    Tweens,
    // Render:
    Rendering, // cameras by depth, then overlay canvases
    // EndOfFrame:
    Screenshots,     // the player's periodic screenshots
    WindowPresent,   // the player's window shows the frame
    EndOfFrameWaits, // routines waiting for the end of the frame
    // Any phase: handlers that only watch the frame (tests, probes), after every other key.
    Observer,
};

// A per-world subsystem created on first use by World::Service<T>(); destroyed with the world in
// reverse order of creation, after the scene objects.
class WorldService {
public:
    virtual ~WorldService() = default;
};

class World {
public:
    explicit World(std::unique_ptr<Clock> clock = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    // ---- objects ------------------------------------------------------------------------------
    // Creates an asset-like object owned by the world until destroyed.
    template <class T, class... A> T* Create(A&&... args) {
        auto object = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = object.get();
        Adopt(std::move(object));
        return raw;
    }
    Object* Adopt(std::unique_ptr<Object> object);
    // Gives up ownership of a world-owned object (the caller owns it from now on).
    std::unique_ptr<Object> Release(Object* object);
    // Destroy at the end of the frame (or after delay seconds of scaled time).
    void Destroy(Object* object, float delaySeconds = 0.0f);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(Object* object);
    // Objects a caller may look up by id (every object with a live id, owned anywhere).
    Object* FindObject(int instanceId) const;

    // ---- frames and time ----------------------------------------------------------------------
    void Step();
    // Runs frames until quit, or the frame or time limit (<= 0 means none); paces frames to the
    // target frame rate when it is positive.
    void Run(int64_t maxFrames, double maxSeconds);
    TimeState& TimeData() { return m_time; }
    Clock& GetClock() { return *m_clock; }
    int TargetFrameRate() const { return m_targetFrameRate; }
    void SetTargetFrameRate(int fps) { m_targetFrameRate = fps; }

    // Runs the handler in every frame's phase at the place of its order key; returns its id.
    int AddPhaseHandler(FramePhase phase, PhaseOrder order, std::function<void()> handler);
    void RemovePhaseHandler(int id);

    template <class T> T& Service() {
        auto it = m_serviceIndex.find(std::type_index(typeid(T)));
        if (it != m_serviceIndex.end())
            return static_cast<T&>(*it->second);
        auto service = std::make_unique<T>(*this);
        T& ref = *service;
        m_serviceIndex[std::type_index(typeid(T))] = service.get();
        m_services.push_back(std::move(service));
        return ref;
    }
    template <class T> T* FindService() const {
        auto it = m_serviceIndex.find(std::type_index(typeid(T)));
        return it == m_serviceIndex.end() ? nullptr : static_cast<T*>(it->second);
    }

    // ---- messages -----------------------------------------------------------------------------
    // Thread-safe: delivers method(payload) to the scene object of that name on the main loop.
    void PostMessage(std::string objectName, std::string method, std::string payload);
    MainThreadQueue& MainThread() { return *m_mainThread; }
    // One-shot timers whose handlers run on the main loop (drained at the start of each frame).
    TimerService& Timers();
    // The background worker pool (at most 8 jobs at once); created on first use.
    WorkerPool& Workers();

    // ---- application --------------------------------------------------------------------------
    void SetFocus(bool focused);
    void SetPause(bool paused);
    bool IsFocused() const { return m_focused; }
    bool IsPaused() const { return m_paused; }
    void Quit() { m_quitRequested = true; }
    bool IsQuitRequested() const { return m_quitRequested; }
    Event<bool>& FocusChanged() { return m_focusChanged; }
    Event<bool>& PauseChanged() { return m_pauseChanged; }
    Event<>& Quitting() { return m_quitting; }

    SceneManager& Scenes() { return *m_scenes; }

    // A component stops taking part: its object was deactivated or it is being destroyed.
    // Routine schedulers and similar owners of per-component work listen here.
    Event<Component&>& ComponentDeactivated() { return m_componentDeactivated; }
    Event<Component&>& ComponentDestroyed() { return m_componentDestroyed; }

    // ---- component life cycle (called by GameObject and Component) ---------------------------
    void RegisterComponent(Component& c);
    void UnregisterComponent(Component& c);
    void ScheduleStart(Component& c);
    // Runs fn, logging an exception that escapes it (with context) and reporting it to listeners.
    static void Guard(const char* callback, const Object* target, const std::function<void()>& fn);

private:
    friend class GameObject;
    friend class SceneManager;
    void RunPhase(FramePhase phase);
    void FixedSteps();
    void RunPendingStarts();
    void UpdateComponents();
    void LateUpdateComponents();
    void DeliverQueuedMessages();
    void ProcessDestroys();
    void MarkDestroyPending(Object* object);
    void DestroyGameObject(GameObject* go);
    void DestroyComponent(Component* c);
    void CompactComponentList();
    // The owned entry of the object, or end().
    std::unordered_map<int, std::unique_ptr<Object>>::iterator FindOwned(const Object* object);
    template <class F> void ForEachUpdatable(unsigned mask, F&& f);

    std::unique_ptr<Clock> m_clock;
    TimeState m_time;
    int m_targetFrameRate = 60;

    // Owned objects by instance id (FindObject and ownership checks in O(1)).
    std::unordered_map<int, std::unique_ptr<Object>> m_owned;
    struct PendingDestroy {
        HandleBase handle;
        double atTime;
    };
    std::vector<PendingDestroy> m_pendingDestroys;

    std::vector<Component*> m_components; // registration order; null slots are compacted later
    // The instance id of each slot of m_components (kept for null slots until compaction). Ids are
    // handed out in creation order and components are registered as they are created, so this is
    // nearly always ascending and FindObject searches it by halves.
    std::vector<int> m_componentIds;
    bool m_componentIdsAscending = true;
    size_t m_nullComponents = 0;
    std::vector<HandleBase> m_pendingStart;

    struct PhaseHandler {
        int id;
        FramePhase phase;
        PhaseOrder order;
        std::function<void()> fn;
    };
    // By phase, then order key (then addition, for one subsystem's handlers of one key).
    std::vector<PhaseHandler> m_phaseHandlers;
    int m_nextHandlerId = 0;

    std::vector<std::unique_ptr<WorldService>> m_services;
    std::unordered_map<std::type_index, WorldService*> m_serviceIndex;

    struct QueuedMessage {
        std::string objectName, method, payload;
    };
    std::mutex m_messageMutex;
    std::vector<QueuedMessage> m_messages;
    std::unique_ptr<MainThreadQueue> m_mainThread;
    std::unique_ptr<TimerService> m_timers;
    std::unique_ptr<WorkerPool> m_workers;

    std::unique_ptr<SceneManager> m_scenes;
    Event<bool> m_focusChanged, m_pauseChanged;
    Event<> m_quitting;
    Event<Component&> m_componentDeactivated, m_componentDestroyed;
    bool m_focused = true, m_paused = false, m_quitRequested = false;
    World* m_previous = nullptr;
};

// Shorthands over the current world, as game code writes them.
inline void Destroy(Object* object, float delaySeconds = 0.0f) {
    World::Current().Destroy(object, delaySeconds);
}
inline void DestroyImmediate(Object* object) {
    World::Current().DestroyImmediate(object);
}
inline void DontDestroyOnLoad(Object* object) {
    World::Current().DontDestroyOnLoad(object);
}

// Delivers a by-name message to every component of the object that handles it (none is not an error).
// Inactive objects get none. Returns whether any component handled it.
bool SendMessage(GameObject* target, std::string_view name, const std::any& payload = {});
// The same for the object and all its descendants.
void BroadcastMessage(GameObject* target, std::string_view name, const std::any& payload = {});

} // namespace engine
