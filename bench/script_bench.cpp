// The cost of calls through the script bindings against plain lua_CFunctions called from the same
// Lua loop, doing the same work with the same checks (checked at start to give the same results), in
// the same run: a method with a value argument (t:SetLocalPosition(v)), a value-type operator (a + b
// on Vector3), and a property getter (t.childCount). Each pair runs with the JIT on and in the
// interpreter (as on devices without a JIT, and under the script watchdog); after the run the ratios
// are printed (goal: 1.5x or less). Main thread; one world and one Lua state for the whole program.
#include "bench/RatioReporter.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/script/Bindings.h"
#include "engine/script/LuaState.h"
#include "engine/script/Marshal.h"
#include "engine/script/bindings/CoreBindings.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <lua.hpp>
#include <map>
#include <memory>
#include <string>

using namespace engine;
using namespace engine::script;

namespace {

constexpr int kCallsPerIteration = 1000;

// The plain counterparts: what a hand-written wrapper would do, with the same checks a caller of
// bound code gets for free (a userdata of ours, alive, of the right type).
Transform& PlainTransform(lua_State* L) {
    ObjectBox* box = ObjectBoxAt(L, 1, Transform::StaticType());
    Object* o = box ? box->handle.GetObject() : nullptr;
    if (!o)
        luaL_error(L, "bad transform");
    return *static_cast<Transform*>(o);
}

int PlainSetLocalPosition(lua_State* L) {
    Vector3* v = ValueAt<Vector3>(L, 2);
    if (!v)
        return luaL_error(L, "bad vector");
    PlainTransform(L).SetLocalPosition(*v);
    return 0;
}

int PlainAdd(lua_State* L) {
    Vector3* a = ValueAt<Vector3>(L, 1);
    Vector3* b = ValueAt<Vector3>(L, 2);
    if (!a || !b)
        return luaL_error(L, "bad vector");
    Marshal<Vector3>::Push(L, *a + *b);
    return 1;
}

int PlainChildCount(lua_State* L) {
    lua_pushnumber(L, PlainTransform(L).ChildCount());
    return 1;
}

struct Fixture {
    World world{std::make_unique<ManualClock>()};
    LuaState lua;
    Fixture() {
        auto bindings = std::make_shared<Bindings>();
        OpenCoreBindings(*bindings);
        if (!lua.Install(bindings).LogIfError())
            std::abort();
        lua_register(lua.L(), "PlainSetLocalPosition", PlainSetLocalPosition);
        lua_register(lua.L(), "PlainAdd", PlainAdd);
        lua_register(lua.L(), "PlainChildCount", PlainChildCount);
        std::string setup = "t = Engine.GameObject('bench').transform; v = Engine.Vector3(1, 2, 3); N = " +
                            std::to_string(kCallsPerIteration);
        if (!lua.DoString(setup).LogIfError())
            std::abort();
        // Each loop is a function so the JIT sees the same shape for bound and plain calls.
        const char* loops = R"(
            loops = {}
            function loops.bound_method()
              local t, v = t, v
              for i = 1, N do t:SetLocalPosition(v) end
            end
            function loops.plain_method()
              local t, v, f = t, v, PlainSetLocalPosition
              for i = 1, N do f(t, v) end
            end
            function loops.bound_operator()
              local a, b, c = v, v
              for i = 1, N do c = a + b end
              return c
            end
            function loops.plain_operator()
              local a, b, f, c = v, v, PlainAdd
              for i = 1, N do c = f(a, b) end
              return c
            end
            function loops.bound_getter()
              local t, n = t, 0
              for i = 1, N do n = n + t.childCount end
              return n
            end
            function loops.plain_getter()
              local t, f, n = t, PlainChildCount, 0
              for i = 1, N do n = n + f(t) end
              return n
            end)";
        if (!lua.DoString(loops).LogIfError())
            std::abort();
        // Each pair does the same work: the same results, and the same position set.
        const char* check = R"(
            local zero = Engine.Vector3(0, 0, 0)
            local function moved(loop) t.localPosition = zero; loop(); return t.localPosition == v end
            return loops.bound_getter() == loops.plain_getter() and
                   loops.bound_operator() == loops.plain_operator() and
                   moved(loops.bound_method) and moved(loops.plain_method))";
        if (!lua.DoString(check, "=check", 1).LogIfError() || !lua_toboolean(lua.L(), -1))
            std::abort();
        lua_pop(lua.L(), 1);
    }
};

Fixture& Shared() {
    static Fixture* fixture = new Fixture;
    return *fixture;
}

void RunLoop(benchmark::State& state, const char* name) {
    Fixture& f = Shared();
    lua_State* L = f.lua.L();
    std::string mode = state.range(0) ? "jit.on()" : "jit.off()";
    (void)f.lua.DoString(mode + " jit.flush()");
    LuaRef loop;
    {
        lua_getglobal(L, "loops");
        lua_getfield(L, -1, name);
        loop = LuaRef::FromStack(L, -1);
        lua_pop(L, 2);
    }
    for (auto _ : state) {
        loop.Push(L);
        if (!f.lua.Call(0, 0).LogIfError())
            state.SkipWithError("the loop failed");
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerIteration);
    (void)f.lua.DoString("jit.on()");
}

#define SCRIPT_BENCH(name)                                                                                   \
    void BM_##name(benchmark::State& state) {                                                                \
        RunLoop(state, #name);                                                                               \
    }                                                                                                        \
    BENCHMARK(BM_##name)->ArgName("jit")->Arg(1)->Arg(0)

SCRIPT_BENCH(plain_method);
SCRIPT_BENCH(bound_method);
SCRIPT_BENCH(plain_operator);
SCRIPT_BENCH(bound_operator);
SCRIPT_BENCH(plain_getter);
SCRIPT_BENCH(bound_getter);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        std::printf("\nbound / plain (goal: 1.5x or less)\n");
        for (const char* kind : {"method", "operator", "getter"})
            for (const char* jit : {"1", "0"}) {
                std::string suffix = std::string(kind) + "/jit:" + jit;
                std::string label = std::string(kind) + (*jit == '1' ? ", jit" : ", interpreter");
                r.PrintRatio(label.c_str(), "BM_bound_" + suffix, "BM_plain_" + suffix);
            }
    });
}
