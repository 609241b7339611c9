// The cost of the script host's per-frame dispatch: one "UpdateBeat" tick of the per-frame driver
// (the real LuaManager with the sample app's support scripts) to 1,000 script subscribers, against
// the same 1,000 closures called with the same two arguments from a plain Lua loop (entered from C++
// as the driver is), measured in the same run; and the same for an event of 1,000 subscribers that
// have a self (fn, self), against the loop calling fn(self, a, b). Each runs with the JIT on and in
// the interpreter; after the run the per-call ratios are printed (goal: 1.2x or less). Main thread;
// one world and one host for the program.
#include "bench/RatioReporter.h"
#include "engine/bundle/BundleWriter.h"
#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "engine/io/Folders.h"
#include "engine/script/LuaState.h"
#include "scripting/LuaLooper.h"
#include "scripting/LuaManager.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kSubscribers = 1000;

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Packs a folder of scripts as the bundle "lua/<key>.shell3d" under the data root.
void Pack(const std::filesystem::path& root, const std::string& key, const std::filesystem::path& folder) {
    engine::BundleWriter writer(key + ".shell3d");
    std::string error;
    for (auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() &&
            !writer.Add(std::filesystem::relative(entry.path(), folder).string() + ".bytes", "TextAsset",
                        std::string_view(ReadText(entry.path())), "", error))
            std::abort();
    if (!writer.Write(root / "lua" / (key + ".shell3d"), error))
        std::abort();
}

struct Fixture {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("shell-script-host-bench-" + std::to_string(::getpid()));
    std::unique_ptr<engine::World> world;
    shell::LuaManager* host = nullptr;

    Fixture() {
        engine::AppFolders::SetPackagePath(folder.string());
        engine::AppFolders::SetPersistentDataPath((folder / "data").string());
        std::filesystem::path root = engine::AppFolders::StreamingAssetsPath();
        std::filesystem::path sources = std::filesystem::path(SHELL_SOURCE_DIR) / "sample" / "lua";
        for (const char* key : {"lua", "lua_system", "lua_misc"})
            Pack(root, key, sources / key);
        std::filesystem::create_directories(folder / "main");
        std::ofstream(folder / "main" / "Main.lua") << "local N = " << kSubscribers << R"lua(
local count = 0
local subscribers = {}
function Main()
  for i = 1, N do
    subscribers[i] = function() count = count + 1 end
    UpdateBeat:Add(subscribers[i])
  end
end
function Count() return count end
function PlainLoop(a, b)
  local subscribers = subscribers
  for i = 1, N do subscribers[i](a, b) end
end
local owners, methods = {}, {}
SelfBeat = Event.New("SelfBeat")
for i = 1, N do
  owners[i] = {}
  methods[i] = function(self) count = count + 1 end
  SelfBeat:Add(methods[i], owners[i])
end
function SelfDispatch(a, b) SelfBeat(a, b) end
function PlainSelfLoop(a, b)
  local methods, owners = methods, owners
  for i = 1, N do methods[i](owners[i], a, b) end
end
)lua";
        Pack(root, "lua_comm", folder / "main");
        world = std::make_unique<engine::World>(std::make_unique<engine::ManualClock>());
        // No script time limit: with it the JIT stays off, and the pairs compare both modes.
        shell::LuaManager::SetScriptTimeLimit(0);
        host = shell::LuaManager::Instance();
        if (!host || !host->Looper())
            std::abort();
        // Both sides do the same work: each calls every subscriber once.
        const double before = Count();
        host->Looper()->Update();
        const double dispatched = Count();
        (void)host->Lua()->DoString("PlainLoop(0.016, 0.016)");
        if (dispatched - before != kSubscribers || Count() - dispatched != kSubscribers)
            std::abort();
        for (const char* loop : {"SelfDispatch(0.016, 0.016)", "PlainSelfLoop(0.016, 0.016)"}) {
            const double start = Count();
            if (!host->Lua()->DoString(loop).LogIfError() || Count() - start != kSubscribers)
                std::abort();
        }
    }
    ~Fixture() {
        world.reset();
        std::filesystem::remove_all(folder);
    }

    double Count() {
        lua_State* L = host->Lua()->L();
        lua_getglobal(L, "Count");
        lua_call(L, 0, 1);
        const double count = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return count;
    }
};

Fixture& Shared() {
    static Fixture* fixture = new Fixture;
    return *fixture;
}

void SetJit(engine::script::LuaState& lua, bool on) {
    (void)lua.DoString(on ? "jit.on() jit.flush()" : "jit.off() jit.flush()");
}

void BM_update_beat_dispatch(benchmark::State& state) {
    Fixture& f = Shared();
    SetJit(*f.host->Lua(), state.range(0) != 0);
    shell::LuaLooper& looper = *f.host->Looper();
    for (auto _ : state)
        looper.Update();
    state.SetItemsProcessed(state.iterations() * kSubscribers);
    SetJit(*f.host->Lua(), true);
}
BENCHMARK(BM_update_beat_dispatch)->ArgName("jit")->Arg(1)->Arg(0);

// Calls the global Lua function with two frame times as arguments, as the driver does.
void RunGlobal(benchmark::State& state, const char* function) {
    Fixture& f = Shared();
    engine::script::LuaState& lua = *f.host->Lua();
    SetJit(lua, state.range(0) != 0);
    lua_State* L = lua.L();
    for (auto _ : state) {
        lua_getglobal(L, function);
        lua_pushnumber(L, 1.0 / 60);
        lua_pushnumber(L, 1.0 / 60);
        if (!lua.Call(2, 0).LogIfError())
            state.SkipWithError("the loop failed");
    }
    state.SetItemsProcessed(state.iterations() * kSubscribers);
    SetJit(lua, true);
}

void BM_plain_closure_calls(benchmark::State& state) {
    RunGlobal(state, "PlainLoop");
}
BENCHMARK(BM_plain_closure_calls)->ArgName("jit")->Arg(1)->Arg(0);

void BM_self_dispatch(benchmark::State& state) {
    RunGlobal(state, "SelfDispatch");
}
BENCHMARK(BM_self_dispatch)->ArgName("jit")->Arg(1)->Arg(0);

void BM_plain_self_calls(benchmark::State& state) {
    RunGlobal(state, "PlainSelfLoop");
}
BENCHMARK(BM_plain_self_calls)->ArgName("jit")->Arg(1)->Arg(0);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        std::printf(
            "\nUpdateBeat subscriber call / the same closure called from a plain Lua loop (goal: 1.2x or "
            "less)\n");
        for (const char* jit : {"1", "0"})
            r.PrintRatio(*jit == '1' ? "jit" : "interpreter",
                         std::string("BM_update_beat_dispatch/jit:") + jit,
                         std::string("BM_plain_closure_calls/jit:") + jit, kSubscribers);
        std::printf("subscribers with a self, fn(self, ...) / the same from a plain Lua loop\n");
        for (const char* jit : {"1", "0"})
            r.PrintRatio(*jit == '1' ? "jit" : "interpreter", std::string("BM_self_dispatch/jit:") + jit,
                         std::string("BM_plain_self_calls/jit:") + jit, kSubscribers);
    });
}
