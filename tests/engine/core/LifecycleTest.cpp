// Component life cycle: order of callbacks, activation, deactivation and destruction (also from
// inside callbacks), exceptions that escape a callback.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineTest.h"

#include <functional>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// A Recorder writes each callback as "tag.Callback" into a shared list, and the tests compare that
// list with the expected order. The list belongs to the fixture and is reached through this
// pointer. A Recorder may also carry a hook that runs inside the callback, which lets a test
// destroy, deactivate, add or throw at a chosen moment. Adding a component to an active object
// wakes it at once, so several tests clear the list after their set-up.
std::vector<std::string>* g_events = nullptr;

class Recorder : public Behaviour {
    SHELL_OBJECT(Recorder, Behaviour)
public:
    std::string tag = "r";
    std::function<void(Recorder&, const char*)> hook; // runs after recording each callback

    // The event is stored before the hook runs, so it is listed even when the hook throws. Nothing
    // follows the hook call, since the hook may have destroyed this component.
    void Note(const char* what) {
        if (g_events)
            g_events->push_back(tag + "." + what);
        if (hook)
            hook(*this, what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool) override { Note("OnApplicationPause"); }
    void OnApplicationFocus(bool) override { Note("OnApplicationFocus"); }
};

SHELL_DEFINE_TYPE(Recorder) {
    type.Field("tag", &Recorder::tag);
}

// Makes another object while it is being constructed, so that it is registered after a component
// of a later id.
class Spawner : public Behaviour {
    SHELL_OBJECT(Spawner, Behaviour)
public:
    // The initialiser runs once the base part exists but before AddComponent gets the finished
    // Spawner. The spawned object and its Transform are therefore registered first, although their
    // ids are later ones.
    Spawner() : spawned(GameObject::Create("spawned")) {}
    GameObject* spawned;
};

SHELL_DEFINE_TYPE(Spawner) {}

class LifecycleTest : public shelltest::EngineTest {
protected:
    LifecycleTest() { g_events = &events; }
    // This body runs before the events vector and the base fixture are destroyed, so callbacks
    // raised by later teardown find null and record nothing.
    ~LifecycleTest() override { g_events = nullptr; }
    std::vector<std::string> events;
};

TEST_F(LifecycleTest, FirstFramesRunInEngineOrder) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    r->tag = "a";
    // Awake and OnEnable were recorded under the default tag "r" during AddComponent, before the
    // tag was set. They are dropped here.
    events.clear();
    Frame(0.02); // exactly one fixed step
    EXPECT_EQ(events, (std::vector<std::string>{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    events.clear();
    // Half a fixed step has built up, which is not enough to run one. Start is missing too, as it
    // ran in the first frame.
    Frame(0.01); // no fixed step this frame
    EXPECT_EQ(events, (std::vector<std::string>{"a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, AwakeRunsOnFirstActivationOnly) {
    GameObject* go = GameObject::Create("a");
    // Switched off before the Recorder is added, so the tag is already set when Awake runs.
    go->SetActive(false);
    auto* r = go->AddComponent<Recorder>();
    r->tag = "a";
    EXPECT_TRUE(events.empty()) << "no Awake while inactive";
    go->SetActive(true);
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable"}));
    events.clear();
    Frame();
    // None of the toggles ran Start. It waits for the next frame and comes first there.
    EXPECT_EQ(events.front(), "a.Start");
}

TEST_F(LifecycleTest, DisabledAndInactiveComponentsGetNoUpdates) {
    GameObject* parent = GameObject::Create("p");
    GameObject* child = GameObject::Create("c");
    child->transform().SetParent(&parent->transform());
    auto* r = child->AddComponent<Recorder>();
    r->tag = "c";
    // Gets Start out of the way, so the cases look at an object that is already updating.
    Frame();
    // The cases depend on their order: the second undoes the first and the fourth undoes the
    // third.
    struct Case {
        const char* name;
        std::function<void()> change;
        bool updates;
    } cases[] = {
        {"component disabled", [&] { r->SetEnabled(false); }, false},
        {"re-enabled", [&] { r->SetEnabled(true); }, true},
        {"parent deactivated", [&] { parent->SetActive(false); }, false},
        {"parent reactivated", [&] { parent->SetActive(true); }, true},
    };
    for (auto& c : cases) {
        c.change();
        // Drops the OnEnable or OnDisable that the change itself raised, leaving only what the
        // frame records.
        events.clear();
        Frame();
        bool updated = std::find(events.begin(), events.end(), "c.Update") != events.end();
        EXPECT_EQ(updated, c.updates) << c.name;
        // Disabling the component leaves its object active. Only the deactivated parent changes
        // that.
        EXPECT_EQ(child->ActiveInHierarchy(), std::string(c.name) != "parent deactivated") << c.name;
    }
}

TEST_F(LifecycleTest, StartRunsBeforeFirstUpdateEvenWhenAddedMidFrame) {
    GameObject* go = GameObject::Create("a");
    auto* a = go->AddComponent<Recorder>();
    a->tag = "a";
    bool added = false;
    a->hook = [&added](Recorder& self, const char* what) {
        // The hook also fires in the first frame. The frame count moves the addition to the second
        // one, after the list was cleared, and the flag keeps it to a single component.
        if (std::string(what) == "Update" && !added && Time::FrameCount() == 2) {
            added = true;
            self.gameObject().AddComponent<Recorder>()->tag = "b";
        }
    };
    Frame();
    events.clear();
    Frame(); // b was added in a's Update: it wakes at once and starts before its first Update, next frame
    Frame();
    // An event that is missing gets the position past the end. A missing b.Start can then never be
    // less than b.Update, so the comparison fails as it should.
    auto pos = [&](const std::string& e) {
        return std::find(events.begin(), events.end(), e) - events.begin();
    };
    EXPECT_LT(pos("b.Start"), pos("b.Update"));
    EXPECT_EQ(std::count(events.begin(), events.end(), "b.Start"), 1);
}

TEST_F(LifecycleTest, DestroyIsDeferredToEndOfFrameAndHandlesReadNull) {
    GameObject* go = GameObject::Create("a");
    GameObject* child = GameObject::Create("child");
    child->transform().SetParent(&go->transform());
    auto* r = child->AddComponent<Recorder>();
    r->tag = "c";
    Handle<GameObject> h(go);
    Handle<Recorder> hr(r);
    Frame();
    events.clear();
    // Destroys the parent only. The child and its Recorder must go with it.
    Destroy(go);
    EXPECT_TRUE(h) << "still alive until the end of the frame";
    Frame();
    EXPECT_FALSE(h);
    EXPECT_FALSE(hr);
    EXPECT_TRUE(h == nullptr);
    EXPECT_NE(hr.InstanceId(), 0) << "a dead handle still knows which object it was made for";
    // Access through a dead handle throws instead of reaching freed memory.
    EXPECT_THROW(hr->tag, MissingReferenceError);
    // No c.Update is listed: an object destroyed between frames gets no further update, although
    // its OnDisable and OnDestroy come from within the next frame.
    EXPECT_EQ(events, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy"}));
}

TEST_F(LifecycleTest, FindObjectFindsLiveObjectsAndComponentsById) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    EXPECT_EQ(world->FindObject(go->GetInstanceID()), go);
    EXPECT_EQ(world->FindObject(r->GetInstanceID()), r);
    EXPECT_EQ(world->FindObject(go->transform().GetInstanceID()), &go->transform());
    // The id is copied first because the component cannot be asked for it after DestroyImmediate.
    const int recorderId = r->GetInstanceID();
    world->DestroyImmediate(r);
    EXPECT_EQ(world->FindObject(recorderId), nullptr);
    auto* spawner = go->AddComponent<Spawner>();
    const int spawnerId = spawner->GetInstanceID();
    EXPECT_EQ(world->FindObject(spawnerId), spawner) << "registered after a component of a later id";
    EXPECT_EQ(world->FindObject(spawner->spawned->transform().GetInstanceID()),
              &spawner->spawned->transform());
    Frame(); // closes the destroyed component's slot
    // Closing a slot moves the registry's contents, so live ids must still lead to their own
    // objects and the dead id to none.
    EXPECT_EQ(world->FindObject(spawnerId), spawner);
    EXPECT_EQ(world->FindObject(recorderId), nullptr);
    const int objectId = go->GetInstanceID();
    world->DestroyImmediate(go);
    EXPECT_EQ(world->FindObject(objectId), nullptr);
    // The Spawner sat on the destroyed object and goes with it.
    EXPECT_EQ(world->FindObject(spawnerId), nullptr);
    EXPECT_EQ(world->FindObject(0), nullptr);
}

// A bare Object, neither a GameObject nor a component, that can be made on its own and handed to a
// world later.
class Note final : public Object {
    SHELL_OBJECT(Note, Object)
};
SHELL_DEFINE_TYPE(Note) {}

TEST_F(LifecycleTest, IdsStayUniqueAcrossWorlds) {
    // An asset made while one world is current may be given to another: ids never repeat.
    GameObject* first = GameObject::Create("first");
    const int firstId = first->GetInstanceID();
    std::unique_ptr<Object> made;
    {
        // A new World becomes the current one, so the object created next belongs to it and not to
        // the fixture's world. The Note is held by the outer pointer and survives the end of this
        // scope.
        World inner{std::make_unique<ManualClock>()};
        GameObject* innerObject = GameObject::Create("inner");
        EXPECT_NE(innerObject->GetInstanceID(), firstId);
        EXPECT_EQ(inner.FindObject(firstId), nullptr);
        made = std::make_unique<Note>(); // made while the inner world is current
    }
    // Read before the move, which leaves the pointer empty when ownership passes to the world.
    const int madeId = made->GetInstanceID();
    Object* adopted = world->Adopt(std::move(made));
    EXPECT_EQ(world->FindObject(madeId), adopted);
    EXPECT_EQ(world->FindObject(firstId), first) << "the adopted object replaced nothing";
}

TEST_F(LifecycleTest, DestroyImmediateInsideCallbacks) {
    // Each case destroys the object from inside one callback, while the engine is still walking
    // its components or objects.
    struct Case {
        const char* callback;
    } cases[] = {{"Awake"}, {"OnEnable"}, {"Start"}, {"Update"}, {"LateUpdate"}, {"FixedUpdate"}};
    for (auto& c : cases) {
        GameObject* go = GameObject::Create(c.callback);
        GameObject* other = GameObject::Create("other");
        auto* o = other->AddComponent<Recorder>();
        o->tag = "o";
        Handle<GameObject> h(go);
        std::string when = c.callback;
        // Adding the Recorder to an inactive object holds Awake and OnEnable back until the hook
        // is in place. On an active object both would have run before the hook was set.
        go->SetActive(false);
        auto* r = go->AddComponent<Recorder>();
        r->hook = [when](Recorder& self, const char* what) {
            if (when == what)
                World::Current().DestroyImmediate(&self.gameObject());
        };
        // In the Awake and OnEnable cases the object is already gone when this returns, so from
        // here on only the handle is used.
        go->SetActive(true);
        // Two frames of one fixed step each give Start, FixedUpdate, Update and LateUpdate their
        // turn.
        Frames(2, 0.02);
        EXPECT_FALSE(h) << c.callback;
        World::Current().DestroyImmediate(other);
    }
    EXPECT_EQ(log.Count(LogType::Exception), 0);
}

TEST_F(LifecycleTest, ActivationTogglesInsideCallbacks) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    r->tag = "a";
    r->hook = [](Recorder& self, const char* what) {
        if (std::string(what) == "OnEnable")
            self.gameObject().SetActive(false); // deactivates from inside its own activation
    };
    events.clear();
    go->SetActive(false);
    // OnEnable runs inside this call and its hook switches the object off again. The outer
    // activation must then accept the inactive state, with exactly one more OnDisable and no
    // second OnEnable.
    go->SetActive(true);
    EXPECT_FALSE(go->ActiveInHierarchy());
    EXPECT_EQ(events, (std::vector<std::string>{"a.OnDisable", "a.OnEnable", "a.OnDisable"}));
}

TEST_F(LifecycleTest, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
    GameObject* go = GameObject::Create("boom");
    auto* bad = go->AddComponent<Recorder>();
    bad->tag = "bad";
    bad->hook = [](Recorder&, const char* what) {
        if (std::string(what) == "Update")
            throw std::runtime_error("kaput");
    };
    auto* good = go->AddComponent<Recorder>();
    good->tag = "good";
    int reported = 0;
    int id = Log::AddUnhandledExceptionListener([&](const std::string& m, const std::string&) {
        if (m == "std.runtime_error: kaput") // the message names the exception's type
            ++reported;
    });
    events.clear();
    Frame();
    // The listener captures a local counter by reference, so it is removed before that counter
    // goes out of scope.
    Log::RemoveUnhandledExceptionListener(id);
    // "good" was added after "bad" to the same object, so its Update shows that the throw did not
    // end the pass over the remaining components.
    EXPECT_NE(std::find(events.begin(), events.end(), "good.Update"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "good.LateUpdate"), events.end());
    EXPECT_EQ(reported, 1);
    ASSERT_EQ(log.Count(LogType::Exception, "kaput"), 1);
    for (auto& l : log.Lines()) {
        if (l.type == LogType::Exception) {
            EXPECT_NE(l.stackTrace.find("Recorder.Update"), std::string::npos) << l.stackTrace;
        }
    }
}

TEST_F(LifecycleTest, ACallbackThatDestroysItsObjectAndThenThrowsIsReportedWithoutItsObject) {
    GameObject* go = GameObject::Create("doomed");
    auto* r = go->AddComponent<Recorder>();
    r->tag = "doomed";
    r->hook = [](Recorder& self, const char* what) {
        if (std::string(what) == "Update") {
            // The object is destroyed before the throw, so whoever catches the exception can no
            // longer ask it for its name.
            DestroyImmediate(&self.gameObject());
            throw std::runtime_error("after destroying itself");
        }
    };
    Frame();
    ASSERT_EQ(log.Count(LogType::Exception, "after destroying itself"), 1);
    for (auto& l : log.Lines()) {
        if (l.type == LogType::Exception) {
            // Compared as a whole, so anything after the callback's name, such as an object name,
            // would fail.
            EXPECT_EQ(l.stackTrace, "  at Recorder.Update") << "the type is known, the object is gone";
        }
    }
    Frame(); // and the frame after goes on
}

TEST_F(LifecycleTest, FocusAndPauseReachActiveComponents) {
    GameObject* go = GameObject::Create("a");
    auto* r = go->AddComponent<Recorder>();
    r->tag = "a";
    GameObject* off = GameObject::Create("off");
    auto* r2 = off->AddComponent<Recorder>();
    r2->tag = "off";
    off->SetActive(false);
    // Drops the callbacks of both objects' set-up, including the OnDisable of "off".
    events.clear();
    world->SetPause(true);
    world->SetFocus(false);
    world->SetFocus(false); // unchanged: no second call
    // Events come in the order of the two calls, each delivered at once without a frame. Nothing
    // from "off" may appear, since its object is inactive.
    EXPECT_EQ(events, (std::vector<std::string>{"a.OnApplicationPause", "a.OnApplicationFocus"}));
}

} // namespace
