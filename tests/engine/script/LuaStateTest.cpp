// The Lua state: text-only loading on every entry point, require/dofile through the host's loader,
// errors with traceback (non-string error objects included), cjson modules, print into the log,
// closing, and the stack-effect guard.
#include "engine/script/ClassBuilder.h"
#include "tests/engine/script/ScriptFixture.h"

#include <gmock/gmock.h>
#include <lua.hpp>

using namespace engine;
using namespace engine::script;
using testing::HasSubstr;

namespace scripttest {

namespace {

// Dumps a trivial function and returns its bytecode. The length comes from lua_tolstring because
// the dump may hold zero bytes, and the bytes are copied before the pop because the pointer is
// only good while the string stays on the stack.
std::string Bytecode(LuaState& lua) {
    EXPECT_TRUE(lua.DoString("return string.dump(function() return 42 end)", "=dump", 1));
    size_t n = 0;
    const char* s = lua_tolstring(lua.L(), -1, &n);
    std::string out(s, n);
    lua_pop(lua.L(), 1);
    return out;
}

} // namespace

TEST_F(ScriptTest, PrecompiledChunksAreRefusedOnEveryEntryPoint) {
    std::string bytecode = Bytecode(lua);
    // ESC, L, J is the signature that opens LuaJIT bytecode. Without it the input would be
    // ordinary text and the refusals below would prove nothing, so the test stops here.
    ASSERT_EQ(bytecode.substr(0, 3), "\x1bLJ");
    loader.files["Evil.lua"] = bytecode;
    // The explicit size keeps zero bytes from cutting the string short. The global lets the
    // script-side loaders below reach the same bytes.
    lua_pushlstring(lua.L(), bytecode.data(), bytecode.size());
    lua_setglobal(lua.L(), "bytecode");

    ScriptResult fromString = lua.DoString(bytecode, "=crafted");
    EXPECT_THAT(fromString.Message(), HasSubstr("precompiled (binary) chunks are refused"));
    ScriptResult fromFile = lua.DoFile("Evil.lua");
    EXPECT_THAT(fromFile.Message(), HasSubstr("cannot load 'Evil.lua'"));
    EXPECT_THAT(lua.Require("Evil").Message(), HasSubstr("precompiled (binary) chunks are refused"));
    // The same refusal from inside scripts. loadfile, loadstring and load return nil and a message
    // instead of raising, so assert turns that message into the error; asking for mode 'b' does
    // not help either.
    for (const char* code :
         {"return require 'Evil'", "return dofile 'Evil.lua'", "assert(loadfile('Evil.lua'))",
          "assert(loadstring(bytecode))", "assert(load(bytecode, 'x', 'b'))"})
        EXPECT_THAT(ErrorOf(code), HasSubstr("binary")) << code;
    // The reader hands over the bytecode once and then nil, which ends the input. It clears the
    // global on the way, so this check has to follow the ones that use it.
    EXPECT_THAT(ErrorOf("assert(load(function() local s = bytecode; bytecode = nil; return s end))"),
                HasSubstr("wrong mode")); // a reader function: refused by the text mode
    // Refused loads must leave nothing behind on the stack.
    EXPECT_EQ(lua_gettop(lua.L()), 0);
}

TEST_F(ScriptTest, ScriptsGetNoForeignFunctionInterface) {
    EXPECT_THAT(ErrorOf("return require 'ffi'"), HasSubstr("module 'ffi' not found"));
    ScriptResult r =
        lua.DoString("return ffi == nil and jit ~= nil and string.format('%d', 7) == '7'", "=libs", 1);
    ASSERT_TRUE(r) << r.Message();
    EXPECT_TRUE(lua_toboolean(lua.L(), -1));
    lua_pop(lua.L(), 1);
}

TEST_F(ScriptTest, RequireAndDofileReadThroughTheLoader) {
    // The scripts count their own runs in the globals loads and runs, which is how the test tells
    // a cached module from a repeated execution.
    loader.files["Comm/Util.lua"] = "loads = (loads or 0) + 1\nreturn { value = 7 }";
    loader.files["Run.lua"] = "runs = (runs or 0) + 1\nreturn runs";
    loader.files["Bad.lua"] = "local = 1";

    // The dots of a module name become slashes and .lua is added, so Comm.Util is read from
    // Comm/Util.lua. rawequal shows that the second require returns the very same table.
    Run("local m = require 'Comm.Util'; assert(m.value == 7); assert(rawequal(require('Comm.Util'), m))");
    // Require leaves the module's value on the stack, hence the pop.
    ASSERT_TRUE(lua.Require("Comm.Util"));
    lua_pop(lua.L(), 1);
    EXPECT_EQ(Eval("loads"), "1"); // a module runs once per state
    EXPECT_EQ(loader.reads.front(), "Comm/Util.lua");

    // Without a result count the script's return value is dropped; with a count of 1 it stays on
    // the stack. The two runs bring the counter to 2, and the dofile below to 3.
    ASSERT_TRUE(lua.DoFile("Run.lua"));
    ASSERT_TRUE(lua.DoFile("Run.lua", 1));
    EXPECT_EQ(lua_tonumber(lua.L(), -1), 2); // DoFile runs every time
    lua_pop(lua.L(), 1);
    EXPECT_EQ(Eval("dofile('Run.lua')"), "3");
    // loadfile reports a missing file as nil plus a message, so select picks the second value.
    EXPECT_EQ(Eval("select(2, loadfile('Nope.lua'))"), "cannot read script 'Nope.lua': not found");

    std::string missing = ErrorOf("require 'Missing.Mod'");
    EXPECT_THAT(missing, HasSubstr("module 'Missing.Mod' not found"));
    EXPECT_THAT(missing, HasSubstr("no script 'Missing/Mod.lua' in the script loader"));
    EXPECT_THAT(ErrorOf("require 'Bad'"), HasSubstr("Bad.lua:1:"));
    EXPECT_THAT(lua.DoFile("Nope.lua").Message(), HasSubstr("not found"));

    // Run.lua is still in the fixture's table, so this failure comes from the missing loader and
    // not from a missing file.
    lua.SetLoader(nullptr);
    EXPECT_THAT(lua.DoFile("Run.lua").Message(), HasSubstr("no script loader is set"));
    EXPECT_EQ(lua_gettop(lua.L()), 0);
}

TEST_F(ScriptTest, AnErrorCarriesItsMessageAndTraceback) {
    loader.files["Fail.lua"] = "local function inner()\n  error('boom')\nend\nfunction Outer() inner() end\n";
    ASSERT_TRUE(lua.DoFile("Fail.lua"));
    LuaRef outer = lua.GetFunction("Outer");
    ASSERT_TRUE(outer);
    // The function goes on the stack first, then Call takes it with no arguments and no results.
    outer.Push(lua.L());
    ScriptResult r = lua.Call(0, 0);
    ASSERT_FALSE(r);
    // Message holds only the position and the text; the traceback is kept separately and joined in
    // by what().
    EXPECT_EQ(r.Message(), "Fail.lua:2: boom");
    EXPECT_THAT(r.Error()->Traceback(), HasSubstr("stack traceback:"));
    EXPECT_THAT(r.Error()->Traceback(), HasSubstr("Fail.lua:4"));
    EXPECT_THAT(r.Error()->what(), HasSubstr("stack traceback:"));
    EXPECT_THROW(r.ThrowIfError(), ScriptError);
    EXPECT_EQ(lua_gettop(lua.L()), 0);
}

// A __tostring that raises or returns something other than a string must not cause a second
// failure: the message falls back to the type name. Only a string result replaces it.
TEST_F(ScriptTest, NonStringErrorObjectsAreDescribedSafely) {
    struct Case {
        const char* code;
        const char* message;
    } cases[] = {
        {"error(nil)", "nil"},
        {"error({})", "(a table value)"},
        {"error(setmetatable({}, {__tostring = function() error('nested') end}))", "(a table value)"},
        {"error(setmetatable({}, {__tostring = function() return {} end}))", "(a table value)"},
        {"error(setmetatable({}, {__tostring = function() return 'custom' end}))", "custom"},
        {"error(42)", "test:1: 42"}, // numbers count as strings, so error() adds the position
        {"error(true)", "true"},
        {"error(Engine.Vector3.one)", "(1.00, 1.00, 1.00)"},
    };
    for (const Case& c : cases) {
        ScriptResult r = Try(c.code);
        ASSERT_FALSE(r) << c.code;
        EXPECT_EQ(r.Message(), c.message) << c.code;
        EXPECT_THAT(r.Error()->Traceback(), HasSubstr("stack traceback:")) << c.code;
    }
    EXPECT_EQ(lua_gettop(lua.L()), 0);
}

TEST_F(ScriptTest, CjsonModulesAreRequired) {
    // In the raw literal the Lua text '"\\/"' stands for four characters: a quote, a backslash, a
    // slash and a quote. So encode is expected to escape the slash. cjson raises on bad input,
    // while cjson.safe returns nil and a message.
    Run(R"(local cjson = require 'cjson'
           assert(cjson.encode('/') == '"\\/"')
           assert(cjson.decode('[1,2,3]')[3] == 3)
           local safe = require 'cjson.safe'
           local value, err = safe.decode('{bad')
           assert(value == nil and type(err) == 'string'))");
    EXPECT_THAT(ErrorOf("require('cjson').decode('{bad')"), HasSubstr("Expected object key string"));

    // A new state has cjson registered in package.preload only, so it is not loaded until
    // something requires it or LoadJsonModules runs.
    LuaState fresh;
    ASSERT_TRUE(
        fresh.DoString("return package.loaded['cjson'] == nil and package.preload['cjson'] ~= nil", "=t", 1));
    EXPECT_TRUE(lua_toboolean(fresh.L(), -1));
    lua_pop(fresh.L(), 1);
    ASSERT_TRUE(fresh.LoadJsonModules());
    // Encoding {1} gives [1], and the type name of the safe module is appended, so one string
    // checks both modules.
    ASSERT_TRUE(fresh.DoString(
        "return package.loaded['cjson'].encode({1}) .. type(package.loaded['cjson.safe'])", "=t", 1));
    EXPECT_STREQ(lua_tostring(fresh.L(), -1), "[1]table");
}

TEST_F(ScriptTest, PrintGoesToTheEngineLog) {
    Run("print('a', 1, nil, true)");
    EXPECT_EQ(log.Count(LogType::Log, "a\t1\tnil\ttrue"), 1);
}

TEST_F(ScriptTest, GetFunctionFollowsDottedPathsRaw) {
    Run("Beat = { Update = function(dt) last = dt end, Value = 3 }");
    LuaRef update = lua.GetFunction("Beat.Update");
    ASSERT_TRUE(update);
    // With the function on top and its table below it, Is must match index -1 and reject -2.
    lua_getglobal(lua.L(), "Beat");
    lua_getfield(lua.L(), -1, "Update");
    EXPECT_TRUE(update.Is(lua.L(), -1));
    EXPECT_FALSE(update.Is(lua.L(), -2));
    lua_pop(lua.L(), 2);
    update.Call(0.5);
    EXPECT_EQ(Eval("last"), "0.5");
    // A value that is no function and a path that breaks off midway both give an empty reference,
    // not an error.
    EXPECT_FALSE(lua.GetFunction("Beat.Value"));
    EXPECT_FALSE(lua.GetFunction("Beat.Missing.Deeper"));
    EXPECT_FALSE(lua.GetFunction("Engine.Vector3.nothing")); // raw lookup: no class-table error
    EXPECT_EQ(lua_gettop(lua.L()), 0);
}

TEST_F(ScriptTest, AClosedStateRefusesWork) {
    Run("f = function() return 1 end");
    // The reference is taken before Close and outlives it. Closing empties it, so a later
    // Call<int> gives the default 0 instead of touching the state.
    LuaRef f = lua.GetFunction("f");
    EXPECT_EQ(lua.LiveReferenceCount(), 1);
    lua.Close();
    EXPECT_FALSE(lua.IsOpen());
    EXPECT_FALSE(f);
    EXPECT_EQ(f.Call<int>(), 0);
    EXPECT_EQ(lua.LiveReferenceCount(), 0);
    EXPECT_THAT(lua.DoString("return 1").Message(), HasSubstr("closed"));
    EXPECT_THAT(lua.Install(CoreBindings()).Message(), HasSubstr("closed"));
}

// This is a plain TEST because the state is created inside the death statement, where the child
// process runs it. Leak returns nothing to Lua yet leaves a nil on the stack, so the stack ends
// one higher than its signature allows.
TEST(ScriptStackCheck, AnUnbalancedBindingStopsATestBuild) {
    // The threadsafe style runs the test binary anew for the child instead of going on from a bare
    // fork, which matters once other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            LuaState lua;
            auto bindings = std::make_shared<Bindings>();
            bindings->Static("", "Bad").StaticMethod("Leak", [](LuaAny v) { lua_pushnil(v.L); });
            (void)lua.Install(bindings);
            (void)lua.DoString("Bad.Leak(1)");
        },
        "Lua stack check failed");
}

} // namespace scripttest
