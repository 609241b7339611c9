// The script bridge components: LuaBehaviour's global functions, LuaComponent's instance methods
// and every event its subclasses forward (table-driven, with the engine's own payload types),
// LuaComponent.Get, the inert, released and closed-host states, the two warnings, script errors in
// callbacks, and destroyed objects used from Lua.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/script/ScriptError.h"
#include "engine/ui/ExecuteEvents.h"
#include "engine/ui/PointerEventData.h"
#include "scripting/AssetsRef.h"
#include "scripting/LuaBehaviour.h"
#include "scripting/LuaComponent.h"
#include "scripting/LuaComponentEvents.h"
#include "scripting/LuaManager.h"
#include "tests/scripting/ScriptHostTest.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <lua.hpp>

namespace {

using engine::GameObject;
using engine::LogType;
using namespace shell;

// Drives the script bridges with recording scripts and compares what Lua saw as one line of text.
// Each recording function appends its name and described arguments to a global list; Calls() joins
// that list with spaces and empties it, so a test reads just what happened since its previous
// read. The fixture installs the host script and a bundle of small modules, and AddBridge attaches
// a bridge to one of them. Events then arrive through activation, frames, messages or direct
// calls. A read whose result is ignored discards the start-up records.
constexpr const char* kMain = R"lua(
calls = {}
function describeArgs(...)
  local out = {}
  for i = 1, select("#", ...) do
    local v = select(i, ...)
    if type(v) == "table" and v.contacts then
      local p = v.contacts[1]
      out[i] = "contact(" .. tostring(v.collider) .. "," .. #v.contacts ..
               (p and string.format(",%.1f", p.point.x) or "") .. ")"
    elseif type(v) == "userdata" and tostring(v):find("(PointerEventData)", 1, true) then
      out[i] = string.format("pointer(%d,%.1f,%.1f,%s,%s)", v.pointerId, v.position.x, v.position.y,
                             tostring(v.pointerPress), tostring(v.dragging))
    else
      out[i] = tostring(v)
    end
  end
  return table.concat(out, ",")
end
function record(name, ...) calls[#calls + 1] = name .. "(" .. describeArgs(...) .. ")" end
function Calls() local s = table.concat(calls, " ") calls = {} return s end
)lua";

// A class whose methods record under their own names. The metatable check fails when a method is
// called without its instance or with another object, and the error then shows up as a logged
// exception, which is why several tests end by expecting none. A newly forwarded event needs its
// name in this list, or its call is not recorded.
constexpr const char* kRecorder = R"lua(
local Recorder = class()
local names = {
  "Awake", "OnEnable", "Start", "OnDisable", "OnDestroy", "OnCSCall", "OnApplicationFocus", "OnApplicationPause",
  "OnCollisionEnter2D", "OnCollisionStay2D", "OnCollisionExit2D", "OnTriggerEnter2D", "OnTriggerStay2D",
  "OnTriggerExit2D", "OnJointBreak2D", "OnCollisionEnter", "OnCollisionStay", "OnCollisionExit",
  "OnTriggerEnter", "OnTriggerStay", "OnTriggerExit", "OnJointBreak", "OnBecameVisible", "OnBecameInvisible",
  "OnPreCull", "OnPreRender", "OnPostRender", "OnWillRenderObject", "OnRenderObject", "OnRenderImage",
  "OnAnimatorIK", "OnAnimatorMove", "OnPointerDown", "OnPointerUp", "OnPointerEnter", "OnPointerExit",
  "OnPointerClick", "OnBeginDrag", "OnDrag", "OnEndDrag",
}
for _, name in ipairs(names) do
  Recorder[name] = function(self, ...)
    assert(getmetatable(self) == Recorder, name .. " called without its instance")
    record(name, ...)
  end
end
return Recorder
)lua";

// The functions take no self, so an instance passed by mistake would appear as an extra argument
// in the record. The counter lives outside the table and survives a second run of the file, which
// lets a test tell a cached require from a fresh run.
constexpr const char* kGlobals = R"lua(
Globals = {}
for _, name in ipairs({"Awake", "OnEnable", "Start", "OnDisable", "OnDestroy", "OnCSCall", "Custom"}) do
  Globals[name] = function(...) record("Globals." .. name, ...) end
end
globalsRuns = (globalsRuns or 0) + 1
)lua";

class LuaBridgeTest : public shelltest::ScriptHostTest {
protected:
    void SetUp() override {
        InstallHost(kMain);
        // The modules of "lua_test" are reached as "Test/Recorder" and so on; the bundles written
        // later follow the same pattern, "lua_quiet" giving "Quiet/Quiet".
        WriteLuaBundle(
            "lua_test",
            {
                {"Recorder.lua", kRecorder},
                {"Globals.lua", kGlobals},
                {"Other.lua",
                 "local Other = class() function Other:Awake() record('Other.Awake') end return Other"},
                {"NoNew.lua", "return {Awake = function() record('NoNew.Awake') end}"},
                {"Inherit.lua", R"lua(
-- A global table whose functions come from its metatable, as a class-style script builds it.
local Base = {}
for _, name in ipairs({"Awake", "OnEnable", "Start", "Custom"}) do
  Base[name] = function(...) record("Inherit." .. name, ...) end
end
Inherit = setmetatable({}, {__index = Base})
)lua"},
                {"BadNew.lua", "local C = {} function C.New() return 5 end return C"},
                {"Failing.lua", R"lua(
local Failing = class()
local function explode() error("awake failure") end
function Failing:Awake() explode() end
function Failing:Start() record("Failing.Start") end
function Failing:Poke() local t = nil; return t.x end
return Failing
)lua"},
                {"Holder.lua", R"lua(
local Holder = class()
function Holder:Awake(go, refs) self.target = refs.gameObjects[1] end
function Holder:Touch() self.target:SetActive(true) end
function Holder:Check() record("IsNull", IsNull(self.target)) end
return Holder
)lua"},
            });
    }

    // An inactive object with the bridge of that type, configured, then activated.
    template <class B>
    B* AddBridge(const std::string& name, const std::string& path, bool require = true,
                 GameObject* go = nullptr) {
        // A given object takes precedence and the name is then unused, which is why some callers
        // pass an empty one.
        if (!go)
            go = GameObject::Create(name);
        // Awake runs on activation, so the object must be inactive while the path and the load
        // mode are set; otherwise the bridge would wake with an empty path. On an object that
        // already carries a bridge, this also switches that bridge off and on again.
        go->SetActive(false);
        auto* bridge = go->AddComponent<B>();
        bridge->luaPath = path;
        bridge->useRequireLua = require;
        go->SetActive(true);
        return bridge;
    }
    std::string Calls() { return Eval("Calls()"); }
};

// Runs the same life cycle for both load modes. The expected calls are identical, and the run
// counter at the end shows the difference between them.
TEST_F(LuaBridgeTest, LuaBehaviourCallsTheGlobalFunctionsOfItsScript) {
    for (bool require : {true, false}) {
        SCOPED_TRACE(require ? "RequireFile" : "DoFile");
        // The missing-function warning is expected once in each round, so the count has to start
        // from zero again.
        log.Clear();
        GameObject* go = GameObject::Create("Bridge");
        go->SetActive(false);
        auto* refs = go->AddComponent<AssetsRef>();
        refs->values = {"a", "b"};
        auto* bridge = go->AddComponent<LuaBehaviour>();
        bridge->luaPath = "Test/Globals";
        bridge->useRequireLua = require;
        bridge->assetsRef = engine::Handle<AssetsRef>(refs);
        go->SetActive(true);
        // The name is the last part of the path, "Test/Globals" giving "Globals", and it is also
        // the global table in which the functions are looked up.
        EXPECT_EQ(bridge->_name, "Globals");
        EXPECT_EQ(Calls(), "Globals.Awake(Bridge (GameObject),Bridge (AssetsRef)) Globals.OnEnable()");
        // Activation has already run Awake and OnEnable, while Start waits for the frame.
        Frame();
        EXPECT_EQ(Calls(), "Globals.Start()");
        bridge->CallLuaFun("Custom");
        // The two messages differ in what their text means: CSCallLuaFun hands it to OnCSCall as
        // an argument, CallLuaFun takes it as the name of the function to call.
        EXPECT_TRUE(engine::SendMessage(go, "CSCallLuaFun", std::string("hello")));
        EXPECT_TRUE(engine::SendMessage(go, "CallLuaFun", std::string("Custom")));
        EXPECT_EQ(Calls(), "Globals.Custom() Globals.OnCSCall(hello) Globals.Custom()");
        bridge->CallLuaFun("Absent");
        EXPECT_EQ(log.Count(LogType::Warning, "Lua function Globals.Absent not exists"), 1);
        // Disabling first records OnDisable, and the destruction then adds OnDestroy without a
        // second OnDisable.
        bridge->SetEnabled(false);
        world->DestroyImmediate(go);
        EXPECT_EQ(Calls(), "Globals.OnDisable() Globals.OnDestroy()");
    }
    EXPECT_EQ(Eval("globalsRuns"), "2"); // required once, then run as a file
    EXPECT_EQ(Eval("Shell.LuaManager.Instance ~= nil"), "true");
}

TEST_F(LuaBridgeTest, AwakeAlwaysReceivesAnAssetsRef) {
    // Unset: the object's own AssetsRef, or else a new empty one on the object.
    GameObject* withRecord = GameObject::Create("WithRecord");
    auto* own = withRecord->AddComponent<AssetsRef>();
    own->values = {"own"};
    // The object is passed in with its AssetsRef already attached, so the bridge has one to find;
    // its assetsRef field is left unset.
    auto* behaviour = AddBridge<LuaBehaviour>("WithRecord", "Test/Globals", true, withRecord);
    EXPECT_EQ(behaviour->assetsRef.Get(), own);
    EXPECT_EQ(Calls(), "Globals.Awake(WithRecord (GameObject),WithRecord (AssetsRef)) Globals.OnEnable()");

    struct Case {
        const char* name;
        bool component;
        const char* awake;
    };
    for (const Case& c : {Case{"Plain", false, "Globals.Awake(Plain (GameObject),Plain (AssetsRef))"},
                          Case{"Instance", true, "Awake(Instance (GameObject),Instance (AssetsRef))"}}) {
        // The two branches have different pointer types, so one is cast to the common base to give
        // the conditional a single type.
        LuaBridge* bridge = c.component
                                ? static_cast<LuaBridge*>(AddBridge<LuaComponent>(c.name, "Test/Recorder"))
                                : AddBridge<LuaBehaviour>(c.name, "Test/Globals");
        // rfind with position 0 can match at the very start alone, so this is a starts-with test
        // that ignores the OnEnable record behind it.
        EXPECT_EQ(Calls().rfind(c.awake, 0), 0u) << c.name;
        AssetsRef* made = bridge->assetsRef.Get();
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(&made->gameObject(), &bridge->gameObject());
        EXPECT_TRUE(made->values.empty() && made->gameObjects.empty());
    }
    EXPECT_EQ(log.Count(LogType::Exception), 0);
}

// The table Inherit is itself empty and its functions sit behind __index. A raw lookup would find
// none of them, and the bridge would log warnings in place of these calls.
TEST_F(LuaBridgeTest, LuaBehaviourFindsFunctionsThroughTheTablesMetatable) {
    auto* bridge = AddBridge<LuaBehaviour>("Heir", "Test/Inherit");
    EXPECT_EQ(Calls(), "Inherit.Awake(Heir (GameObject),Heir (AssetsRef)) Inherit.OnEnable()");
    Frame();
    bridge->CallLuaFun("Custom");
    EXPECT_EQ(Calls(), "Inherit.Start() Inherit.Custom()");
}

TEST_F(LuaBridgeTest, LuaComponentMakesAnInstanceAndForwardsItsLifeCycle) {
    GameObject* go = GameObject::Create("Bridge");
    go->SetActive(false);
    auto* refs = go->AddComponent<AssetsRef>();
    refs->values = {"x"};
    auto* bridge = go->AddComponent<LuaComponent>();
    bridge->luaPath = "Test/Recorder";
    bridge->assetsRef = engine::Handle<AssetsRef>(refs);
    go->SetActive(true);
    // The instance is made during activation, before Awake is called on it.
    ASSERT_TRUE(bridge->luaTable().IsValid());
    EXPECT_EQ(Calls(), "Awake(Bridge (GameObject),Bridge (AssetsRef)) OnEnable()");
    Frame();
    EXPECT_EQ(Calls(), "Start()");
    // Taken while the instance is alive, so after the destruction the count must be lower by
    // exactly the one reference the bridge held.
    int refsWithInstance = Host().Lua()->LiveReferenceCount();
    world->SetFocus(false);
    world->SetPause(true);
    EXPECT_EQ(Calls(), "OnApplicationFocus(false) OnApplicationPause(true)");
    EXPECT_TRUE(engine::SendMessage(go, "CSCallLuaFun", std::string("hi")));
    EXPECT_EQ(Calls(), "OnCSCall(hi)");
    bridge->CallLuaFun("OnPreRender"); // any instance function by name
    EXPECT_EQ(Calls(), "OnPreRender()");
    bridge->SetEnabled(false);
    EXPECT_EQ(Calls(), "OnDisable()");
    world->DestroyImmediate(go);
    EXPECT_EQ(Calls(), "OnDestroy()");
    EXPECT_EQ(Host().Lua()->LiveReferenceCount(), refsWithInstance - 1); // the instance was released
    EXPECT_EQ(log.Count(LogType::Exception), 0);
}

// Sends the full list of messages to one bridge of each type. A type's own events must arrive with
// their arguments, and those of the other types must be refused, although the script has a
// function for all of them.
TEST_F(LuaBridgeTest, EverySubclassForwardsItsEventsWithTheirArguments) {
    GameObject* other = GameObject::Create("Other");
    auto* collider2D = other->AddComponent<engine::BoxCollider2D>();
    auto* collider3D = other->AddComponent<engine::BoxCollider>();
    auto* source = world->Create<engine::RenderTexture>(4, 4, 0);
    auto* destination = world->Create<engine::RenderTexture>(4, 4, 0);
    source->SetName("Source");
    destination->SetName("Destination");
    engine::Collision2D contact2D;
    contact2D.collider = engine::Handle<engine::Collider2D>(collider2D);
    contact2D.contacts.push_back({{1.5f, 2.0f}, {0, 1}, -0.1f});
    engine::Collision contact3D;
    contact3D.collider = engine::Handle<engine::Collider>(collider3D);
    contact3D.contacts.push_back({{2.5f, 0, 0}, {0, 1, 0}, 0});
    // No contact is added here, so the script sees an empty list and the description ends after
    // the count: "contact(Other (BoxCollider),0)".
    engine::Collision exit3D;
    exit3D.collider = contact3D.collider;

    const std::any none;
    // std::any matches the exact stored type, so the colliders are cast to their base pointers; a
    // BoxCollider2D* would not be found by a receiver asking for a Collider2D*. For the same
    // reason 12.5f has to stay a float and 2 an int.
    const std::any c2(contact2D), t2(static_cast<engine::Collider2D*>(collider2D)), c3(contact3D), x3(exit3D),
        t3(static_cast<engine::Collider*>(collider3D)), force(12.5f), layer(2),
        image(engine::RenderImageArgs{source, destination}), pointer(std::string("pointer"));
    const std::string contact2DText = "(contact(Other (BoxCollider2D),1,1.5))";
    const std::string contact3DText = "(contact(Other (BoxCollider),1,2.5))";
    // The type and the payload are held by reference, so the std::any values must be named
    // variables that outlive the table; a temporary would dangle. Reference members also rule out
    // assignment, so rows can be appended but not sorted.
    struct Row {
        const engine::TypeInfo& type;
        const char* message;
        const std::any& payload;
        std::string args;
    };
    const std::vector<Row> rows = {
        {LuaCollision2DComponent::StaticType(), "OnCollisionEnter2D", c2, contact2DText},
        {LuaCollision2DComponent::StaticType(), "OnCollisionStay2D", c2, contact2DText},
        {LuaCollision2DComponent::StaticType(), "OnCollisionExit2D", c2, contact2DText},
        {LuaCollision2DComponent::StaticType(), "OnTriggerEnter2D", t2, "(Other (BoxCollider2D))"},
        {LuaCollision2DComponent::StaticType(), "OnTriggerStay2D", t2, "(Other (BoxCollider2D))"},
        {LuaCollision2DComponent::StaticType(), "OnTriggerExit2D", t2, "(Other (BoxCollider2D))"},
        {LuaCollision2DComponent::StaticType(), "OnJointBreak2D", t2, "(Other (BoxCollider2D))"},
        {LuaCollision3DComponent::StaticType(), "OnCollisionEnter", c3, contact3DText},
        {LuaCollision3DComponent::StaticType(), "OnCollisionStay", c3, contact3DText},
        {LuaCollision3DComponent::StaticType(), "OnCollisionExit", x3, "(contact(Other (BoxCollider),0))"},
        {LuaCollision3DComponent::StaticType(), "OnTriggerEnter", t3, "(Other (BoxCollider))"},
        {LuaCollision3DComponent::StaticType(), "OnTriggerStay", t3, "(Other (BoxCollider))"},
        {LuaCollision3DComponent::StaticType(), "OnTriggerExit", t3, "(Other (BoxCollider))"},
        {LuaCollision3DComponent::StaticType(), "OnJointBreak", force, "(12.5)"},
        {LuaRenderComponent::StaticType(), "OnBecameVisible", none, "()"},
        {LuaRenderComponent::StaticType(), "OnBecameInvisible", none, "()"},
        {LuaRenderComponent::StaticType(), "OnPreCull", none, "()"},
        {LuaRenderComponent::StaticType(), "OnPreRender", none, "()"},
        {LuaRenderComponent::StaticType(), "OnPostRender", none, "()"},
        {LuaRenderComponent::StaticType(), "OnWillRenderObject", none, "()"},
        {LuaRenderComponent::StaticType(), "OnRenderObject", none, "()"},
        {LuaRenderComponent::StaticType(), "OnRenderImage", image,
         "(Source (RenderTexture),Destination (RenderTexture))"},
        {LuaAnimatorComponent::StaticType(), "OnAnimatorIK", layer, "(2)"},
        {LuaAnimatorComponent::StaticType(), "OnAnimatorMove", none, "()"},
    };
    // The 24 fixed rows are joined by five pointer events and three drag events, each listed for
    // two types, which makes 40 rows.
    std::vector<Row> all = rows;
    const char* pointerEvents[] = {"OnPointerDown", "OnPointerUp", "OnPointerEnter", "OnPointerExit",
                                   "OnPointerClick"};
    const char* dragEvents[] = {"OnBeginDrag", "OnDrag", "OnEndDrag"};
    // The combined bridge shares these events with the pointer bridge, so each message stands in
    // the list twice, under different types.
    for (const char* m : pointerEvents) {
        all.push_back({LuaUGUIComponent::StaticType(), m, pointer, "(pointer)"});
        all.push_back({LuaUGUIPointerAndDragerComponent::StaticType(), m, pointer, "(pointer)"});
    }
    for (const char* m : dragEvents) {
        all.push_back({LuaUGUIDragerComponent::StaticType(), m, pointer, "(pointer)"});
        all.push_back({LuaUGUIPointerAndDragerComponent::StaticType(), m, pointer, "(pointer)"});
    }
    const engine::TypeInfo* kinds[] = {&LuaCollision2DComponent::StaticType(),
                                       &LuaCollision3DComponent::StaticType(),
                                       &LuaRenderComponent::StaticType(),
                                       &LuaAnimatorComponent::StaticType(),
                                       &LuaUGUIComponent::StaticType(),
                                       &LuaUGUIDragerComponent::StaticType(),
                                       &LuaUGUIPointerAndDragerComponent::StaticType()};
    for (const engine::TypeInfo* kind : kinds) {
        GameObject* go = GameObject::Create(kind->name);
        go->SetActive(false);
        auto* bridge = static_cast<LuaComponent*>(go->AddComponent(*kind));
        bridge->luaPath = "Test/Recorder";
        go->SetActive(true);
        // Drops the Awake and OnEnable records. No frame runs in this test, so no Start record can
        // slip in later.
        Calls();
        for (const Row& row : all) {
            // The whole list is searched because a message can belong to two types. For the
            // pointer bridge, the "OnPointerDown" row listed under the combined bridge must still
            // count as its own; comparing just that row's type would expect a refusal.
            bool belongs = std::any_of(all.begin(), all.end(), [&](const Row& r) {
                return &r.type == kind && std::string_view(r.message) == row.message;
            });
            // The result tells whether a component took the message, so a refusal is checked apart
            // from the empty record below.
            EXPECT_EQ(engine::SendMessage(go, row.message, row.payload), belongs)
                << kind->name << " " << row.message;
            // The record is the message followed by its arguments, for example "OnJointBreak" and
            // "(12.5)".
            EXPECT_EQ(Calls(), belongs ? row.message + row.args : "") << kind->name << " " << row.message;
        }
    }
    EXPECT_EQ(log.Count(LogType::Exception), 0);
}

// Here the events come from the simulation and not from sent messages, which also checks that the
// bridge understands what the engine itself sends.
TEST_F(LuaBridgeTest, RealTriggerContactsOfThePhysicsWorldReachTheScript) {
    GameObject* mover = GameObject::Create("Mover");
    mover->transform().SetPosition({5, 0, 0});
    mover->AddComponent<engine::BoxCollider2D>();
    mover->AddComponent<engine::Rigidbody2D>()->bodyType = engine::RigidbodyType2D::Kinematic;
    GameObject* zone = GameObject::Create("Zone");
    zone->AddComponent<engine::BoxCollider2D>()->isTrigger = true;
    AddBridge<LuaCollision2DComponent>("", "Test/Recorder", true, zone);
    // A frame with the boxes apart lets Start run, and the read after it clears the start-up
    // records before contact begins.
    Frame(0.02);
    Calls();
    mover->transform().SetPosition({0.5f, 0, 0});
    // The first frame with the boxes overlapping gives Enter and the second gives Stay; the frame
    // after the mover has left gives Exit.
    Frame(0.02);
    Frame(0.02);
    mover->transform().SetPosition({5, 0, 0});
    Frame(0.02);
    EXPECT_EQ(Calls(), "OnTriggerEnter2D(Mover (BoxCollider2D)) OnTriggerStay2D(Mover (BoxCollider2D)) "
                       "OnTriggerExit2D(Mover (BoxCollider2D))");
}

// Execute answers whether the object has a handler of the requested interface. The false results
// therefore show that the pointer bridge takes no drags and the drag bridge no pointer events,
// while the combined bridge takes both.
TEST_F(LuaBridgeTest, TheUIEventSystemReachesTheUIBridgesThroughTheirHandlerInterfaces) {
    using namespace engine::ExecuteEvents;
    auto* pointer = AddBridge<LuaUGUIComponent>("Pointer", "Test/Recorder");
    auto* drag = AddBridge<LuaUGUIDragerComponent>("Drag", "Test/Recorder");
    auto* both = AddBridge<LuaUGUIPointerAndDragerComponent>("Both", "Test/Recorder");
    Calls();
    engine::PointerEventData data;
    data.pointerId = 3;
    data.position = {12, 34};
    // One event object serves all three bridges, so the expected text names the Pointer object
    // even for events sent to the other two.
    data.pointerPress = engine::Handle<GameObject>(&pointer->gameObject());
    data.dragging = true;
    const std::string args = "(pointer(3,12.0,34.0,Pointer (GameObject),true))";

    EXPECT_TRUE(Execute<engine::IPointerDownHandler>(&pointer->gameObject(), data,
                                                     &engine::IPointerDownHandler::OnPointerDown));
    EXPECT_TRUE(Execute<engine::IPointerClickHandler>(&pointer->gameObject(), data,
                                                      &engine::IPointerClickHandler::OnPointerClick));
    EXPECT_FALSE(Execute<engine::IDragHandler>(&pointer->gameObject(), data, &engine::IDragHandler::OnDrag));
    EXPECT_EQ(Calls(), "OnPointerDown" + args + " OnPointerClick" + args);

    EXPECT_TRUE(Execute<engine::IBeginDragHandler>(&drag->gameObject(), data,
                                                   &engine::IBeginDragHandler::OnBeginDrag));
    EXPECT_FALSE(Execute<engine::IPointerUpHandler>(&drag->gameObject(), data,
                                                    &engine::IPointerUpHandler::OnPointerUp));
    EXPECT_EQ(Calls(), "OnBeginDrag" + args);

    EXPECT_TRUE(Execute<engine::IPointerExitHandler>(&both->gameObject(), data,
                                                     &engine::IPointerExitHandler::OnPointerExit));
    EXPECT_TRUE(
        Execute<engine::IEndDragHandler>(&both->gameObject(), data, &engine::IEndDragHandler::OnEndDrag));
    EXPECT_EQ(Calls(), "OnPointerExit" + args + " OnEndDrag" + args);
}

TEST_F(LuaBridgeTest, UIHandlersCanBeCalledFromScripts) {
    auto* bridge = AddBridge<LuaUGUIPointerAndDragerComponent>("Button", "Test/Recorder");
    Calls();
    ASSERT_TRUE(bridge->luaTable().IsValid());
    // The handlers are called with a string, a table and a game object. None of these is pointer
    // data, and each has to reach the script function unchanged.
    Run("local go = Engine.GameObject.Find('Button') "
        "local c = go:GetComponent(Shell.LuaUGUIPointerAndDragerComponent) "
        "c:OnPointerClick('by hand') c:OnDrag(setmetatable({}, {__tostring = function() return 'drag data' "
        "end})) "
        "c:OnEndDrag(go)");
    EXPECT_EQ(Calls(), "OnPointerClick(by hand) OnDrag(drag data) OnEndDrag(Button (GameObject))");
}

TEST_F(LuaBridgeTest, GetFindsTheInstanceOfAClassOnAnObject) {
    GameObject* go = GameObject::Create("Both");
    // Both bridges sit on the same object, so Get has to tell them apart by the class of their
    // instances and not by the first bridge found.
    auto* recorder = AddBridge<LuaComponent>("", "Test/Recorder", true, go);
    auto* other = AddBridge<LuaCollision2DComponent>("", "Test/Other", true, go);
    ASSERT_TRUE(recorder->luaTable().IsValid());
    ASSERT_TRUE(other->luaTable().IsValid());
    engine::script::LuaRef otherClass = Host().RequireFile("Test/Other").Value();
    engine::script::LuaRef found = LuaComponent::Get(*go, otherClass);
    lua_State* L = Host().Lua()->L();
    // The bridge's own table is pushed to the top of the stack and compared there with the result.
    // Popping it afterwards keeps the stack of the shared state balanced.
    other->luaTable().Push(L);
    EXPECT_TRUE(found.Is(L, -1));
    lua_pop(L, 1);
    // Compares identity from the Lua side: the result must be the very table the component
    // exposes, not a copy of it. GetComponent returns the Recorder bridge here, which was added
    // first.
    EXPECT_EQ(Eval("Shell.LuaComponent.Get(Engine.GameObject.Find('Both'), require('Test.Recorder')) == "
                   "Engine.GameObject.Find('Both'):GetComponent(Shell.LuaComponent).luaTable"),
              "true");
    EXPECT_EQ(Eval("Shell.LuaComponent.Get(Engine.GameObject.Find('Both'), {})"), "nil");
    EXPECT_EQ(Eval("Shell.LuaComponent.Get(Engine.GameObject.Find('Both'), require('Test.Other')) ~= nil"),
              "true");
    // The path as the bridge was given it names the same module.
    EXPECT_EQ(Eval("Shell.LuaComponent.Get(Engine.GameObject.Find('Both'), require('Test/Other')) ~= nil"),
              "true");

    other->SetEnabled(false);
    // With the bridge gone its class has no instance on the object, so the result is an invalid
    // reference although the class itself is still loaded.
    world->DestroyImmediate(other);
    EXPECT_FALSE(LuaComponent::Get(*go, otherClass).IsValid());
}

// Covers the ways a bridge can end up without a table: an empty path, a module with no New
// function and a New that returns a number. Later calls on such a bridge must pass in silence.
TEST_F(LuaBridgeTest, BridgesWithoutAScriptTableStayInert) {
    // Installing the scripts does not start the host, so the first bridge below is what brings the
    // manager into being.
    LuaManager* before = LuaManager::InstanceOrNull();
    ASSERT_EQ(before, nullptr);
    auto* empty = AddBridge<LuaRenderComponent>("Empty", "");
    EXPECT_TRUE(LuaManager::IsInited()); // made sure the manager exists, and nothing more
    Frame();
    // Taken once the host is running and before the failing bridges exist, so a reference left
    // behind by a failed load would show as a higher count.
    int refs = Host().Lua()->LiveReferenceCount();
    auto* noNew = AddBridge<LuaComponent>("NoNew", "Test/NoNew");
    auto* badNew = AddBridge<LuaComponent>("BadNew", "Test/BadNew");
    auto* emptyBehaviour = AddBridge<LuaBehaviour>("EmptyBehaviour", "");
    Frame();
    // The element type is spelled out because the pointers have different types, from which the
    // list could not deduce one.
    for (LuaBridge* bridge : std::initializer_list<LuaBridge*>{empty, noNew, badNew, emptyBehaviour}) {
        SCOPED_TRACE(bridge->gameObject().Name());
        engine::SendMessage(&bridge->gameObject(), "OnPreRender");
        bridge->CallLuaFun("Anything");
        bridge->CSCallLuaFun("text");
        // LuaBehaviour works on a global table and has no instance to check, so the cast skips it.
        if (auto* component = dynamic_cast<LuaComponent*>(bridge)) {
            EXPECT_FALSE(component->luaTable().IsValid());
        }
    }
    EXPECT_EQ(empty->_name, "");
    // The name comes from the path and is set even though no instance could be made.
    EXPECT_EQ(noNew->_name, "NoNew");
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(Host().Lua()->LiveReferenceCount(), refs);
    // A bridge without a table gives no warning for "Anything", unlike a working bridge whose
    // class lacks the function.
    EXPECT_EQ(log.Count(LogType::Warning), 0);
    EXPECT_EQ(log.Count(LogType::Exception), 0);
}

TEST_F(LuaBridgeTest, MissingInstanceFunctionsGiveTheTwoWarnings) {
    WriteLuaBundle("lua_quiet", {{"Quiet.lua", "local Q = class() return Q"}});
    auto* bridge = AddBridge<LuaComponent>("Quiet", "Quiet/Quiet");
    bridge->CallLuaFun("Jump");
    bridge->CSCallLuaFun("payload");
    // A plain LuaComponent does not take collision events, so this must add no warning to the
    // total checked at the end.
    engine::SendMessage(&bridge->gameObject(), "OnCollisionEnter2D");
    // A render bridge takes the image even without "OnRenderImage": the camera then copies nothing.
    auto* render = AddBridge<LuaRenderComponent>("QuietRender", "Quiet/Quiet");
    EXPECT_TRUE(
        engine::SendMessage(&render->gameObject(), "OnRenderImage", std::any(engine::RenderImageArgs{})));
    EXPECT_EQ(log.Count(LogType::Warning, "Quiet/Quiet.lua中不能找到Jump方法"), 1);
    EXPECT_EQ(log.Count(LogType::Warning, "Quiet/Quiet.lua中不能找到OnCSCall方法"), 1);
    // The class has no functions at all, yet the total stays at two: for a LuaComponent, a missing
    // Awake or OnEnable is passed over in silence.
    EXPECT_EQ(log.Count(LogType::Warning), 2);
}

TEST_F(LuaBridgeTest, ScriptErrorsInCallbacksAreLoggedAndLaterEventsStillRun) {
    auto* bridge = AddBridge<LuaComponent>("Failing", "Test/Failing");
    EXPECT_EQ(log.Count(LogType::Exception, "awake failure"), 1);
    // The traceback must name the inner function, so the stack has to be captured where the error
    // is raised, before it unwinds.
    EXPECT_EQ(log.Count(LogType::Exception, "in function 'explode'"), 1);
    Frame();
    // The failed Awake does not disable the bridge, and Start still runs on the same instance.
    EXPECT_EQ(Calls(), "Failing.Start()");
    // A direct call from C++ hands the script error to its caller as an exception, while the same
    // call made through SendMessage ends in the log.
    EXPECT_THROW(bridge->CallLuaFun("Poke"), engine::script::ScriptError);
    engine::SendMessage(&bridge->gameObject(), "CallLuaFun", std::string("Poke"));
    // The function has failed twice by now but is logged once, because the direct call threw its
    // error to the test.
    EXPECT_EQ(log.Count(LogType::Exception, "attempt to index local 't'"), 1);
    // One traceback comes from Awake and one from the sent message. The broken script below is
    // loaded after this count, so it cannot affect it.
    EXPECT_EQ(log.Count(LogType::Exception, "stack traceback"), 2);
    WriteLuaBundle("lua_broken", {{"Syntax.lua", "local = 1"}});
    auto* broken = AddBridge<LuaBehaviour>("Broken", "Broken/Syntax");
    EXPECT_EQ(log.Count(LogType::Exception, "Broken/Syntax.lua"), 1);
    Frame();
    // The file never ran, so no global table Syntax exists. A LuaBehaviour with a name warns about
    // a missing life-cycle function, where a LuaComponent stays silent.
    EXPECT_EQ(log.Count(LogType::Warning, "Lua function Syntax.Start not exists"), 1);
    (void)broken;
}

TEST_F(LuaBridgeTest, UsingADestroyedObjectFromLuaIsAClearError) {
    GameObject* target = GameObject::Create("Target");
    GameObject* go = GameObject::Create("Holder");
    go->SetActive(false);
    auto* refs = go->AddComponent<AssetsRef>();
    refs->gameObjects = {engine::Handle<GameObject>(target)};
    auto* bridge = go->AddComponent<LuaComponent>();
    bridge->luaPath = "Test/Holder";
    bridge->assetsRef = engine::Handle<AssetsRef>(refs);
    go->SetActive(true);
    // Lua still holds the object in self.target, stored there by Awake, so the script is left with
    // a reference to something destroyed.
    world->DestroyImmediate(target);
    // Sent as a message so that the error is logged and can be counted; a direct call would throw
    // it into the test.
    engine::SendMessage(go, "CallLuaFun", std::string("Touch"));
    EXPECT_EQ(
        log.Count(
            LogType::Exception,
            "The object of type 'GameObject' has been destroyed but you are still trying to access it."),
        1);
    // The Lua value is not nil, so a script needs IsNull to find out that the object behind it is
    // gone.
    bridge->CallLuaFun("Check");
    EXPECT_EQ(Calls(), "IsNull(true)");
}

TEST_F(LuaBridgeTest, AClosedHostDropsEventsAndALaterEnableStartsAFreshOne) {
    auto* component = AddBridge<LuaComponent>("Component", "Test/Recorder");
    auto* behaviour = AddBridge<LuaBehaviour>("Behaviour", "Test/Globals");
    Frame();
    Calls();
    LuaManager* host = &Host();
    // Close ends the Lua state but leaves the manager object in place, which gives two stages to
    // test: a closed host here and no host further down.
    host->Close();
    component->CallLuaFun("OnPreRender");
    behaviour->CallLuaFun("Custom");
    engine::SendMessage(&component->gameObject(), "CSCallLuaFun", std::string("x"));
    // Deactivation would normally call OnDisable in the script. With the state closed, it must be
    // dropped without a warning or an exception.
    component->gameObject().SetActive(false);
    EXPECT_EQ(log.Count(LogType::Warning), 0);
    EXPECT_EQ(log.Count(LogType::Exception), 0);
    // The host pointer is dead from here on, so the remaining checks go through the static
    // functions and Eval.
    world->DestroyImmediate(&host->gameObject());
    EXPECT_FALSE(LuaManager::IsInited());

    behaviour->gameObject().SetActive(false); // the manager is gone: OnDisable is dropped
    EXPECT_FALSE(LuaManager::IsInited());
    behaviour->gameObject().SetActive(true); // OnEnable asks for the manager: a fresh host
    EXPECT_TRUE(LuaManager::IsInited());
    // The counter is a global of the old state. Its absence shows both that the state is new and
    // that enabling the bridge does not load its script again, since loading happened in Awake.
    EXPECT_EQ(Eval("globalsRuns"), "nil");
    // The new state has no Globals table, so the bridge finds no function to call and says so.
    EXPECT_EQ(log.Count(LogType::Warning, "Lua function Globals.OnEnable not exists"), 1);
    component->gameObject().SetActive(true); // its instance belonged to the closed state
    EXPECT_FALSE(component->luaTable().IsValid());
    // The fresh host has run the main script again, so Calls() exists and its list is empty:
    // neither bridge reached a script function.
    EXPECT_EQ(Calls(), "");
}

} // namespace
