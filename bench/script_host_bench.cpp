// The cost of the script host's per-frame dispatch: one "UpdateBeat" tick of the per-frame driver
// (the real LuaManager with the sample app's support scripts) to 1,000 script subscribers, against
// 1,000 calls of a plain lua_CFunction doing the same work (counting: an upvalue in Lua, a variable
// in C++) from a Lua loop, measured in the same run. Each runs with the JIT on and in the interpreter;
// after the run the per-call ratio is printed (goal: 2x or less). The subscribers are called by the
// support script's dispatch loop, so under the JIT a call costs a compiled Lua call; the interpreter
// pays a full Lua call per subscriber, which no Lua-side event list avoids. Main thread; one world
// and one host for the program.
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

double g_plainCount = 0;

int PlainCount(lua_State*) {
    g_plainCount += 1;
    return 0;
}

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
function Main()
  for i = 1, N do UpdateBeat:Add(function() count = count + 1 end) end
end
function PlainLoop(f)
  for i = 1, N do f() end
end
)lua";
        Pack(root, "lua_comm", folder / "main");
        world = std::make_unique<engine::World>(std::make_unique<engine::ManualClock>());
        host = shell::LuaManager::Instance();
        if (!host || !host->Looper())
            std::abort();
        lua_register(host->Lua()->L(), "PlainCount", PlainCount);
    }
    ~Fixture() {
        world.reset();
        std::filesystem::remove_all(folder);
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

void BM_plain_cfunction_calls(benchmark::State& state) {
    Fixture& f = Shared();
    engine::script::LuaState& lua = *f.host->Lua();
    SetJit(lua, state.range(0) != 0);
    lua_State* L = lua.L();
    for (auto _ : state) {
        lua_getglobal(L, "PlainLoop");
        lua_getglobal(L, "PlainCount");
        if (!lua.Call(1, 0).LogIfError())
            state.SkipWithError("the loop failed");
    }
    state.SetItemsProcessed(state.iterations() * kSubscribers);
    SetJit(lua, true);
}
BENCHMARK(BM_plain_cfunction_calls)->ArgName("jit")->Arg(1)->Arg(0);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        std::printf("\nUpdateBeat subscriber call / plain lua_CFunction call (goal: 2.0x or less)\n");
        for (const char* jit : {"1", "0"})
            r.PrintRatio(*jit == '1' ? "jit" : "interpreter",
                         std::string("BM_update_beat_dispatch/jit:") + jit,
                         std::string("BM_plain_cfunction_calls/jit:") + jit, kSubscribers);
    });
}
