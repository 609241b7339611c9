// The world's object ownership, destruction, frame loop and message delivery.
#include "engine/core/World.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TreeWalk.h"
#include "engine/log/Log.h"
#include "engine/threads/MainThreadQueue.h"
#include "engine/threads/TimerService.h"
#include "engine/threads/WorkerPool.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <limits>
#include <typeinfo>

namespace engine {

namespace {
// Owns the engine's objects, drives each frame through a fixed order of phases, and delivers
// destruction and messages to components. Game objects and assets live in m_owned by instance ID,
// while components belong to their game objects and are only listed here, in slots that are nulled
// on removal and compacted at the end of Step. User callbacks go through Guard, and since they may
// destroy or add objects, loops around them hold handles or indices, not iterators. Destroy only
// queues; ProcessDestroys does the work late in the frame.
World* g_current = nullptr;
}

World::World(std::unique_ptr<Clock> clock)
    : m_clock(clock ? std::move(clock) : std::make_unique<RealClock>()),
      m_mainThread(std::make_unique<MainThreadQueue>()) {
    // Worlds can nest: the new one becomes current and its destructor puts back the one before, so
    // they must be destroyed in reverse order of creation. The switch comes before the
    // SceneManager is built, so code run from its constructor already finds this world.
    m_previous = g_current;
    g_current = this;
    m_time.frameStartReal = m_clock->Now();
    m_scenes = std::make_unique<SceneManager>(*this);
}

World::~World() {
    m_quitting.Invoke();
    // Scene objects first (their OnDestroy may still use services and assets), then services in
    // reverse order of creation, then the remaining assets.
    for (Scene* scene : m_scenes->AllScenes()) {
        auto roots = scene->RootGameObjects();
        for (auto it = roots.rbegin(); it != roots.rend(); ++it)
            if (HandleBase(*it).IsAlive())
                DestroyImmediate(*it);
    }
    // Popped one at a time because a container's clear() does not promise to destroy the last
    // element first.
    while (!m_services.empty()) {
        m_services.pop_back();
    }
    m_serviceIndex.clear();
    m_timers.reset();  // no handler is queued after this
    m_workers.reset(); // waits for admitted jobs
    m_owned.clear();
    m_scenes.reset();
    g_current = m_previous;
}

World& World::Current() {
    if (!g_current)
        throw std::logic_error("No engine world is running.");
    return *g_current;
}

World* World::CurrentOrNull() {
    return g_current;
}

// ---- objects ----------------------------------------------------------------------------------

Object* World::Adopt(std::unique_ptr<Object> object) {
    Object* raw = object.get();
    if (!m_owned.emplace(raw->GetInstanceID(), std::move(object)).second)
        throw std::logic_error("An object was given to its world twice.");
    return raw;
}

// Compares the pointer as well as the ID, so an object that merely shares an ID with an owned one
// counts as not owned. The object must still be alive, since its ID is read from it.
std::unordered_map<int, std::unique_ptr<Object>>::iterator World::FindOwned(const Object* object) {
    auto it = m_owned.find(object->GetInstanceID());
    return it != m_owned.end() && it->second.get() == object ? it : m_owned.end();
}

// Passes ownership to the caller without running any destroy callback; null if the world does not
// own the object.
std::unique_ptr<Object> World::Release(Object* object) {
    auto it = FindOwned(object);
    if (it == m_owned.end())
        return nullptr;
    auto owned = std::move(it->second);
    m_owned.erase(it);
    return owned;
}

Object* World::FindObject(int instanceId) const {
    if (auto owned = m_owned.find(instanceId); owned != m_owned.end())
        return owned->second.get();
    // Components are not in m_owned, so they are searched in the world list. m_componentIds runs
    // parallel to m_components and keeps the ID of a removed component until compaction: with IDs
    // 3, 7, 9 and 7 unregistered, a search for 7 finds slot 1 and returns the null stored there.
    if (m_componentIdsAscending) {
        auto at = std::lower_bound(m_componentIds.begin(), m_componentIds.end(), instanceId);
        if (at == m_componentIds.end() || *at != instanceId)
            return nullptr;
        return m_components[size_t(at - m_componentIds.begin())];
    }
    for (Component* c : m_components) // registered out of creation order (rare)
        if (c && c->GetInstanceID() == instanceId)
            return c;
    return nullptr;
}

void World::Destroy(Object* object, float delaySeconds) {
    if (!object)
        return;
    // Without a delay the time is minus infinity, so the entry is due at the next ProcessDestroys
    // whatever the game time. At time 10 a delay of 2 gives 12, and until then the object is not
    // marked and goes on updating.
    double at = delaySeconds > 0 ? m_time.time + delaySeconds : -std::numeric_limits<double>::infinity();
    if (delaySeconds <= 0)
        MarkDestroyPending(object);
    m_pendingDestroys.push_back({HandleBase(object), at});
}

// Marks a game object's whole subtree with its components, but any other object alone. Marked
// components get no further Start, update or message, although they stay in memory until the
// destruction itself.
void World::MarkDestroyPending(Object* object) {
    object->m_destroyPending = true;
    if (auto* root = dynamic_cast<GameObject*>(object))
        WalkTree(root->transform(), [](Transform& t) {
            GameObject& go = t.gameObject();
            go.m_destroyPending = true;
            for (auto& c : go.m_components)
                c->m_destroyPending = true;
            return WalkStep::Into;
        });
}

void World::DestroyImmediate(Object* object) {
    if (!object)
        return;
    if (auto* go = dynamic_cast<GameObject*>(object))
        DestroyGameObject(go);
    else if (auto* c = dynamic_cast<Component*>(object))
        DestroyComponent(c);
    else {
        auto it = FindOwned(object);
        if (it == m_owned.end()) {
            Log::Error("Destroying object '" + object->Name() + "' that the world does not own.");
            return;
        }
        // Taken out of the map before the callback, so a lookup made from OnObjectDestroy no
        // longer finds the object. It is freed when owned goes out of scope.
        auto owned = std::move(it->second);
        m_owned.erase(it);
        owned->OnObjectDestroy();
    }
}

void World::DestroyComponent(Component* c) {
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("Can't remove the Transform of '" + c->Name() + "': destroy the game object instead.");
        return;
    }
    GameObject* go = c->m_gameObject;
    HandleBase h(c);
    c->m_destroyPending = true;
    if (c->m_onEnableCalled) {
        // Cleared before the call, so a nested disable or destroy does not send OnDisable a second
        // time.
        c->m_onEnableCalled = false;
        Guard("OnDisable", c, [c] { c->OnDisable(); });
    }
    if (h.IsAlive() && c->m_awoken)
        Guard("OnDestroy", c, [c] { c->OnDestroy(); });
    // Either callback may have destroyed the component already; from here on c would dangle.
    if (!h.IsAlive())
        return;
    m_componentDestroyed.Invoke(*c);
    c->OnObjectDestroy();
    // Must happen before the component is freed, or the world list would keep a dangling pointer.
    UnregisterComponent(*c);
    auto& list = go->m_components;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        // Moved out first so that the list is already consistent when the component's destructor
        // runs at the end of this block.
        auto owned = std::move(*it);
        list.erase(it);
    }
}

// Works in passes over the whole subtree: OnDisable for every component, then OnDestroy, then
// detaching the root, and last freeing the objects. An OnDestroy can therefore still reach other
// objects of the subtree, unless a callback has destroyed them directly.
void World::DestroyGameObject(GameObject* root) {
    if (root->m_anchor->object == nullptr)
        return;
    // Collect the subtree (pre-order) and mark it so re-entrant destroys of it are ignored.
    std::vector<GameObject*> subtree;
    WalkTree(root->transform(), [&](Transform& t) {
        subtree.push_back(&t.gameObject());
        return WalkStep::Into;
    });
    std::vector<HandleBase> handles(subtree.begin(), subtree.end());
    for (GameObject* go : subtree)
        go->m_destroyPending = true;
    auto forEachComponent = [&](auto&& fn) {
        for (HandleBase& h : handles) {
            auto* go = static_cast<GameObject*>(h.GetObject());
            if (!go)
                continue;
            // Callbacks may add or remove components, which would invalidate iterators into
            // m_components. The handles are a snapshot, and each is resolved again just before its
            // call, so components destroyed meanwhile are skipped.
            std::vector<HandleBase> comps;
            for (auto& c : go->m_components)
                comps.emplace_back(c.get());
            for (HandleBase& ch : comps)
                if (auto* c = static_cast<Component*>(ch.GetObject()))
                    fn(c);
        }
    };
    forEachComponent([&](Component* c) {
        if (c->m_onEnableCalled) {
            c->m_onEnableCalled = false;
            Guard("OnDisable", c, [c] { c->OnDisable(); });
        }
    });
    forEachComponent([&](Component* c) {
        c->m_destroyPending = true;
        if (c->m_awoken)
            Guard("OnDestroy", c, [c] { c->OnDestroy(); });
        HandleBase h(c);
        if (h.IsAlive())
            m_componentDestroyed.Invoke(*c);
        if (h.IsAlive())
            c->OnObjectDestroy();
    });
    // A callback may have destroyed the root itself; the nested call has then already detached and
    // freed it.
    if (!handles.front().IsAlive())
        return;
    // Detach the root, then free children before parents.
    Transform& t = root->transform();
    if (t.m_parent)
        t.m_parent->RemoveChild(&t);
    else if (root->m_scene)
        root->m_scene->m_roots.Remove(root);
    // Reversed pre-order puts every child before its parent. If A has children B and C, and B has
    // child D, the order collected is A, B, D, C and the order freed is C, D, B, A.
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
        auto* go = static_cast<GameObject*>(it->GetObject());
        if (!go)
            continue;
        for (auto& c : go->m_components)
            UnregisterComponent(*c);
        // The collected children are freed by now, so their pointers must be dropped before the
        // Transform that lists them is destroyed.
        go->m_transform->m_children.Clear();
        auto owned = FindOwned(go);
        if (owned != m_owned.end()) {
            auto holder = std::move(owned->second);
            m_owned.erase(owned);
            holder->OnObjectDestroy();
        }
    }
}

// Accepts a game object or one of its components; any other kind of object is ignored.
void World::DontDestroyOnLoad(Object* object) {
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(object))
            go = &c->gameObject();
    if (!go)
        return;
    if (go->transform().Parent()) {
        Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    Scene* persistent = m_scenes->PersistentScene();
    if (go->m_scene == persistent)
        return;
    if (go->m_scene)
        go->m_scene->m_roots.Remove(go);
    persistent->m_roots.PushBack(go);
    // Every object stores its own scene pointer, so moving the root between the root lists is not
    // enough: the descendants must be updated too.
    WalkTree(go->transform(), [persistent](Transform& t) {
        t.gameObject().m_scene = persistent;
        return WalkStep::Into;
    });
}

// ---- component registration -------------------------------------------------------------------

void World::RegisterComponent(Component& c) {
    if (c.m_inWorldList)
        return;
    c.m_inWorldList = true;
    c.m_worldIndex = m_components.size();
    m_components.push_back(&c);
    const int id = c.GetInstanceID();
    // Stays true only while IDs arrive in strictly ascending order, which the binary search in
    // FindObject needs. Registering ID 5 after 7 turns it off, and only CompactComponentList can
    // turn it on again.
    m_componentIdsAscending &= m_componentIds.empty() || m_componentIds.back() < id;
    m_componentIds.push_back(id);
}

void World::UnregisterComponent(Component& c) {
    if (!c.m_inWorldList)
        return;
    c.m_inWorldList = false;
    // The slot is nulled, not erased, because ForEachUpdatable may be walking the list by index
    // and erasing would shift later components under it.
    m_components[c.m_worldIndex] = nullptr;
    ++m_nullComponents;
}

// Closes the gaps in place. Slots A, null, C with IDs 3, 7, 9 become A, C with 3, 9, and C's
// stored index changes from 2 to 1. It must not run during a walk of the list, so Step calls it
// after all phases.
void World::CompactComponentList() {
    if (m_nullComponents == 0)
        return;
    size_t kept = 0;
    for (size_t i = 0; i < m_components.size(); ++i)
        if (Component* c = m_components[i]) {
            c->m_worldIndex = kept;
            m_components[kept] = c;
            m_componentIds[kept++] = m_componentIds[i];
        }
    m_components.resize(kept);
    m_componentIds.resize(kept);
    // Checked afresh because the entry that broke the order may be among those just removed.
    m_componentIdsAscending = std::is_sorted(m_componentIds.begin(), m_componentIds.end());
    m_nullComponents = 0;
}

void World::ScheduleStart(Component& c) {
    m_pendingStart.emplace_back(&c);
}

// Runs one callback and logs what it throws instead of passing it on, so a failing callback ends
// only itself and the caller's loop and clean-up continue.
void World::Guard(const char* callback, const Object* target, const std::function<void()>& fn) {
    // The callback may destroy its own target before it throws: the report reads the target only
    // through a handle, and its type from before the call.
    const HandleBase alive(target);
    const TypeInfo* type = target ? &target->Type() : nullptr;
    try {
        fn();
    } catch (const std::exception& e) {
        std::string where = type ? type->name + "." + callback : callback;
        if (auto* c = dynamic_cast<const Component*>(alive.GetObject()); c && c->m_gameObject)
            where += " (object '" + c->m_gameObject->Name() + "')";
        // The message names the exception's type with dots, as "std.runtime_error: text", so that
        // the first ":" still ends the name; the engine's own errors (script errors, destroyed
        // objects) already say what they are.
        int status = 0;
        // Returns a malloc'd buffer, or null on failure, hence the std::free below; the mangled
        // name is used when demangling fails. typeid gives the dynamic type, because e is a
        // reference to a polymorphic class.
        char* demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
        std::string type = status == 0 && demangled ? demangled : typeid(e).name();
        std::free(demangled);
        for (size_t at = type.find("::"); at != std::string::npos; at = type.find("::", at))
            type.replace(at, 2, ".");
        std::string message = type.rfind("engine.", 0) == 0 ? std::string(e.what()) : type + ": " + e.what();
        Log::Exception(message, "  at " + where);
    } catch (...) {
        Log::Exception("unknown exception", std::string("  at ") + callback);
    }
}

// ---- frames -----------------------------------------------------------------------------------

int World::AddPhaseHandler(FramePhase phase, PhaseOrder order, std::function<void()> handler) {
    int id = ++m_nextHandlerId;
    // Keeps the list sorted by phase, then by order. upper_bound inserts after equal entries, so
    // handlers with the same phase and order run in the order they were added.
    auto place = std::upper_bound(m_phaseHandlers.begin(), m_phaseHandlers.end(), std::pair{phase, order},
                                  [](const std::pair<FramePhase, PhaseOrder>& key, const PhaseHandler& h) {
                                      return key < std::pair{h.phase, h.order};
                                  });
    m_phaseHandlers.insert(place, {id, phase, order, std::move(handler)});
    return id;
}

void World::RemovePhaseHandler(int id) {
    for (auto& h : m_phaseHandlers)
        if (h.id == id)
            h.fn = nullptr; // compacted after the phase that may be running
}

void World::RunPhase(FramePhase phase) {
    // A handler may add or remove handlers: walk by id, re-finding the place after each call.
    std::vector<int> ids;
    // Only handlers present now are listed, so one added during the phase first runs the next time
    // the phase does.
    for (const PhaseHandler& h : m_phaseHandlers)
        if (h.phase == phase && h.fn)
            ids.push_back(h.id);
    for (int id : ids) {
        auto it = std::find_if(m_phaseHandlers.begin(), m_phaseHandlers.end(),
                               [id](const PhaseHandler& h) { return h.id == id; });
        if (it == m_phaseHandlers.end() || !it->fn)
            continue; // removed meanwhile
        // Called through a copy: the handler may remove itself, which clears the stored function,
        // or add another, which may move the whole list.
        auto fn = it->fn;
        Guard("frame phase", nullptr, fn);
    }
}

template <class F> void World::ForEachUpdatable(unsigned mask, F&& f) {
    size_t count = m_components.size(); // components added meanwhile wait for the next frame
    // Goes by index and reads the slot anew each time, since a callback may append components and
    // reallocate the list, or null a slot further on.
    for (size_t i = 0; i < count; ++i) {
        Component* c = m_components[i];
        if (!c || !c->m_started || c->m_destroyPending || !(c->UpdateMask() & mask) ||
            !c->IsActiveAndEnabled())
            continue;
        f(c);
    }
}

void World::RunPendingStarts() {
    // Components scheduled while this runs (added in a Start) wait for the next call.
    std::vector<HandleBase> starting;
    starting.swap(m_pendingStart);
    for (HandleBase& h : starting) {
        auto* c = static_cast<Component*>(h.GetObject());
        // The queue was emptied above, so a component that is inactive now loses its place and
        // needs another ScheduleStart to get its Start.
        if (!c || c->m_started || c->m_destroyPending || !c->IsActiveAndEnabled())
            continue;
        // Set before the call, so a Start that throws is not tried again.
        c->m_started = true;
        Guard("Start", c, [c] { c->Start(); });
    }
}

void World::UpdateComponents() {
    // Catches components scheduled since the earlier pass in Step, for example from a FixedUpdate,
    // so that Start still comes before their first Update.
    RunPendingStarts();
    ForEachUpdatable(Component::NeedsUpdate, [](Component* c) { Guard("Update", c, [c] { c->Update(); }); });
}

void World::LateUpdateComponents() {
    ForEachUpdatable(Component::NeedsLateUpdate,
                     [](Component* c) { Guard("LateUpdate", c, [c] { c->LateUpdate(); }); });
}

void World::FixedSteps() {
    const double dt = m_time.fixedDeltaTime;
    m_time.fixedAccumulator += m_time.deltaTime;
    float frameDelta = m_time.deltaTime;
    // Runs as many whole steps as the accumulated time holds and carries the rest over: with a
    // step of 0.02, a frame of 0.05 runs two and leaves about 0.01. The small tolerance keeps
    // rounding errors from delaying a step that is due.
    for (int steps = 0; m_time.fixedAccumulator >= dt - 1e-9; ++steps) {
        if (steps == kMaxFixedStepsPerFrame) {
            m_time.fixedAccumulator = 0; // more than a frame may run: the rest is dropped
            break;
        }
        m_time.fixedAccumulator -= dt;
        m_time.inFixedStep = true;
        m_time.fixedTime += dt;
        m_time.fixedUnscaledTime += dt;
        // Callbacks that read deltaTime see the fixed step while it runs; the frame's value is put
        // back afterwards.
        m_time.deltaTime = static_cast<float>(dt);
        ForEachUpdatable(Component::NeedsFixedUpdate,
                         [](Component* c) { Guard("FixedUpdate", c, [c] { c->FixedUpdate(); }); });
        RunPhase(FramePhase::Physics);
        RunPhase(FramePhase::FixedWaits);
        m_time.inFixedStep = false;
        m_time.deltaTime = frameDelta;
    }
}

void World::Step() {
    double now = m_clock->Now();
    // A clock that goes backwards counts as no time passed.
    double unscaled = std::max(0.0, now - m_time.frameStartReal);
    m_time.frameStartReal = now;
    m_time.realtimeSinceStartup = now;
    m_time.unscaledDeltaTime = static_cast<float>(unscaled);
    m_time.unscaledTime += unscaled;
    m_time.deltaTime =
        static_cast<float>(std::min<double>(unscaled, m_time.maximumDeltaTime) * m_time.timeScale);
    m_time.time += m_time.deltaTime;
    ++m_time.frameCount;

    if (m_timers)
        m_timers->PostDue(); // timers on a clock without a timer thread
    m_mainThread->Drain();
    DeliverQueuedMessages();
    RunPhase(FramePhase::NativeMessages);
    RunPhase(FramePhase::Input);
    RunPendingStarts(); // before their first FixedUpdate
    FixedSteps();
    UpdateComponents();
    RunPhase(FramePhase::Routines);
    RunPhase(FramePhase::Tweens);
    LateUpdateComponents();
    RunPhase(FramePhase::Render);
    RunPhase(FramePhase::EndOfFrame);
    // Destruction waits until rendering and the end-of-frame handlers are done, so objects
    // destroyed during the frame remain valid for them.
    ProcessDestroys();
    m_scenes->ProcessPendingLoads();
    CompactComponentList();
    // Removed handlers are erased only here, outside any RunPhase of this frame.
    std::erase_if(m_phaseHandlers, [](const PhaseHandler& h) { return !h.fn; });
}

void World::ProcessDestroys() {
    if (m_pendingDestroys.empty())
        return;
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& p : m_pendingDestroys)
        (p.atTime <= m_time.time ? due : later).push_back(std::move(p));
    // The queue is replaced before any callback runs, so a Destroy called from an OnDestroy is
    // stored for the next frame and cannot disturb the loop below.
    m_pendingDestroys = std::move(later);
    for (auto& p : due)
        if (Object* o = p.handle.GetObject()) {
            MarkDestroyPending(o);
            DestroyImmediate(o);
        }
}

// A limit of zero or less means no limit. A quit request is noticed between frames, so the current
// Step always completes.
void World::Run(int64_t maxFrames, double maxSeconds) {
    double start = m_clock->Now();
    for (int64_t frame = 0; !m_quitRequested; ++frame) {
        if (maxFrames > 0 && frame >= maxFrames)
            break;
        if (maxSeconds > 0 && m_clock->Now() - start >= maxSeconds)
            break;
        double frameStart = m_clock->Now();
        Step();
        if (m_targetFrameRate > 0)
            m_clock->SleepUntil(frameStart + 1.0 / m_targetFrameRate);
    }
}

// ---- messages and application -----------------------------------------------------------------

TimerService& World::Timers() {
    if (!m_timers)
        m_timers = std::make_unique<TimerService>(
            *m_mainThread, [clock = m_clock.get()] { return clock->Now(); }, m_clock->RunsByItself());
    return *m_timers;
}

WorkerPool& World::Workers() {
    if (!m_workers)
        m_workers = std::make_unique<WorkerPool>();
    return *m_workers;
}

void World::PostMessage(std::string objectName, std::string method, std::string payload) {
    // Touches only the queue, under its lock; the target is looked up by name at delivery, in a
    // later call to DeliverQueuedMessages.
    std::lock_guard lock(m_messageMutex);
    m_messages.push_back({std::move(objectName), std::move(method), std::move(payload)});
}

void World::DeliverQueuedMessages() {
    std::vector<QueuedMessage> messages;
    {
        std::lock_guard lock(m_messageMutex);
        // Swapped out so that handlers run without the lock. A handler can post again without
        // deadlock, and that message waits for the next delivery.
        messages.swap(m_messages);
    }
    for (auto& m : messages) {
        GameObject* target = GameObject::Find(m.objectName);
        if (!target) {
            Log::Warning("SendMessage: no active object named '" + m.objectName + "' for '" + m.method +
                         "'.");
            continue;
        }
        SendMessage(target, m.method, std::any(m.payload));
    }
}

template <class F> static void ForEachLiveComponent(std::vector<Component*>& list, F&& f) {
    // Callbacks may create or destroy components, so the walk uses handles taken beforehand;
    // components added meanwhile are not visited.
    std::vector<HandleBase> snapshot;
    for (Component* c : list)
        if (c)
            snapshot.emplace_back(c);
    for (HandleBase& h : snapshot)
        if (auto* c = static_cast<Component*>(h.GetObject()); c && c->IsActiveAndEnabled())
            f(c);
}

void World::SetFocus(bool focused) {
    if (m_focused == focused)
        return;
    // Stored before the callbacks, so a nested call with the same value returns at once.
    m_focused = focused;
    ForEachLiveComponent(m_components, [focused](Component* c) {
        Guard("OnApplicationFocus", c, [c, focused] { c->OnApplicationFocus(focused); });
    });
    m_focusChanged.Invoke(focused);
}

void World::SetPause(bool paused) {
    if (m_paused == paused)
        return;
    m_paused = paused;
    ForEachLiveComponent(m_components, [paused](Component* c) {
        Guard("OnApplicationPause", c, [c, paused] { c->OnApplicationPause(paused); });
    });
    m_pauseChanged.Invoke(paused);
}

bool SendMessage(GameObject* target, std::string_view name, const std::any& payload) {
    if (!target || !target->ActiveInHierarchy())
        return false;
    // Most objects handle most messages nowhere: they cost no more than this look.
    const auto& all = target->Components();
    if (std::none_of(all.begin(), all.end(), [name](const auto& c) { return c->HandlesMessage(name); }))
        return false;
    std::vector<HandleBase> components;
    for (auto& c : target->Components())
        components.emplace_back(c.get());
    bool handled = false;
    for (HandleBase& h : components) {
        auto* c = static_cast<Component*>(h.GetObject());
        if (!c || c->IsDestroyPending())
            continue;
        // Every component gets the message, even after one has handled it. One that throws leaves
        // handled unchanged.
        World::Guard(std::string(name).c_str(), c, [&] { handled |= c->ReceiveMessage(name, payload); });
    }
    return handled;
}

void BroadcastMessage(GameObject* target, std::string_view name, const std::any& payload) {
    // Depth first with an explicit stack; an object destroyed by an earlier handler is skipped.
    std::vector<HandleBase> stack{HandleBase(target)};
    while (!stack.empty()) {
        auto* go = static_cast<GameObject*>(stack.back().GetObject());
        stack.pop_back();
        if (!go)
            continue;
        HandleBase self(go);
        SendMessage(go, name, payload);
        if (!self.IsAlive())
            continue;
        // Read after the handlers have run, so children they added get the message too. Pushing in
        // reverse makes the first child come off the stack first, and its whole subtree is served
        // before the second child.
        const std::vector<Transform*>& children = go->transform().Children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.emplace_back(&(*it)->gameObject());
    }
}

} // namespace engine
