// Fixture of the script tests: an engine world and a Lua state with the core bindings and the test
// classes (namespace Test.Sub) installed, scripts served from an in-memory loader, and helpers that
// run Lua snippets and read their results.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/script/LuaState.h"
#include "engine/script/ScriptLoader.h"
#include "tests/support/EngineTest.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace scripttest {

// Scripts by file name.
class MapLoader : public engine::script::ScriptLoader {
public:
    std::map<std::string, std::string> files;
    std::vector<std::string> reads;
    std::optional<std::string> ReadFile(const std::string& fileName) override {
        reads.push_back(fileName);
        auto it = files.find(fileName);
        if (it == files.end())
            return std::nullopt;
        return it->second;
    }
};

// A component with reflected fields, a callback slot, events and overloaded methods.
class Gadget : public engine::Behaviour {
    SHELL_OBJECT(Gadget, engine::Behaviour)
public:
    float speed = 1.5f;
    int count = 3;
    std::string label = "gadget";
    bool flag = false;
    int64_t stamp = 0;
    engine::Vector3 offset{1, 2, 3};
    engine::Handle<engine::GameObject> target;
    std::vector<int> values{1, 2};

    std::function<int(int)> compute; // the callback slot scripts assign
    engine::Event<int> changed;
    engine::Event<> pinged;
};

// A subclass whose own class is not bound: scripts see it as a Gadget with its fields.
class SubGadget : public Gadget {
    SHELL_OBJECT(SubGadget, Gadget)
public:
    float extra = 7;
};

// A value type nested in Gadget's class table (Test.Sub.Gadget.Pair).
struct Pair {
    int a = 0;
    int b = 0;
};

// The bindings of the test classes (Test.Sub.Gadget), built once.
const std::shared_ptr<const engine::script::Bindings>& TestBindings();
const std::shared_ptr<const engine::script::Bindings>& CoreBindings();

class ScriptTest : public shelltest::EngineTest {
protected:
    ScriptTest();

    // Runs the code and fails the test with the Lua error when it fails.
    void Run(const std::string& code);
    // Runs the code, returning the outcome.
    engine::script::ScriptResult Try(const std::string& code);
    // The value of a Lua expression through tostring.
    std::string Eval(const std::string& expression);
    // The error message of code that must fail ("" and a test failure when it succeeds).
    std::string ErrorOf(const std::string& code);

    MapLoader loader;
    engine::script::LuaState lua;
};

} // namespace scripttest
