// Exception reporting end to end on the simulated device: an exception raised in a script callback
// and one escaping a C++ component each reach the simulator's analytics log ("exception") and its
// crash reporter ("recordShellException") exactly once.
#include "engine/core/GameObject.h"
#include "engine/script/Bindings.h"
#include "engine/script/LuaState.h"
#include "engine/script/bindings/CoreBindings.h"
#include "platform/PluginManager.h"
#include "platform/bindings/PlatformBindings.h"
#include "storage/ExceptionReport.h"
#include "tests/platform/SimulatedDevice.h"

#include <stdexcept>

namespace {

// Runs two failures through exception reporting and reads both back from the simulator's log.
// Faulty throws from its frame update, which takes the C++ route; a Lua function set as a plugin
// callback then raises an error, which takes the script route. The fixture filters the one log
// into crash records and analytics events. The device and the Report component are set up before
// the first throw, and the log keeps growing through the test, so the second half checks totals of
// two.
class Faulty final : public engine::Behaviour {
    SHELL_OBJECT(Faulty, engine::Behaviour)
public:
    void Update() override {
        // The destroy request has to precede the throw, which leaves the method. Without it the
        // component would live on, throw again in later frames and break the counts.
        engine::Destroy(this); // throws once
        throw std::out_of_range("level 7 of 6");
    }
};
SHELL_DEFINE_TYPE(Faulty) {}

class ReportOnDeviceTest : public shelltest::SimulatedDeviceTest {
protected:
    std::vector<nlohmann::json> Crashes() const {
        std::vector<nlohmann::json> out;
        // Event lines carry no "method", and indexing a const object with a missing key is not
        // allowed, hence value() with a default.
        for (const nlohmann::json& line : LogLines())
            if (line.value("method", "") == "recordShellException")
                out.push_back(line["args"]);
        return out;
    }
    std::vector<nlohmann::json> ExceptionEvents() const {
        std::vector<nlohmann::json> out;
        for (const nlohmann::json& event : Events())
            if (event["event"] == "exception")
                out.push_back(event["data"]);
        return out;
    }
};

TEST_F(ReportOnDeviceTest, ScriptAndComponentExceptionsAreEachReportedOnce) {
    ASSERT_TRUE(StartDevice({{"test_mode", false}}));
    shell::PluginManager::Instance();
    engine::GameObject::Create("report")->AddComponent<shell::Report>();
    Frame();

    engine::GameObject::Create("faulty")->AddComponent<Faulty>();
    Frame();
    std::vector<nlohmann::json> crashes = Crashes();
    ASSERT_EQ(crashes.size(), 1u);
    EXPECT_EQ(crashes[0][0], "std.out_of_range");
    EXPECT_EQ(crashes[0][1], "level 7 of 6");
    EXPECT_NE(crashes[0][2].get<std::string>().find("Faulty.Update"), std::string::npos);
    ASSERT_EQ(ExceptionEvents().size(), 1u);

    engine::script::LuaState lua;
    auto core = std::make_shared<engine::script::Bindings>();
    engine::script::OpenCoreBindings(*core);
    auto platform = std::make_shared<engine::script::Bindings>();
    shell::OpenPlatformBindings(*platform);
    ASSERT_TRUE(lua.Install(core).Ok());
    ASSERT_TRUE(lua.Install(platform).Ok());
    ASSERT_TRUE(
        lua.DoString("PluginManager.Instance.OnUpgradeAction = function() error('upgrade script broke') end")
            .Ok());
    // The message is handled during the Frame that follows, where it leads to the Lua function
    // assigned above.
    world->PostMessage("[PluginManager]", "OnNeedUpgradeVersion", "true");
    Frame();
    crashes = Crashes();
    ASSERT_EQ(crashes.size(), 2u);
    EXPECT_NE(crashes[1][1].get<std::string>().find("upgrade script broke"), std::string::npos) << crashes[1];
    std::vector<nlohmann::json> events = ExceptionEvents();
    ASSERT_EQ(events.size(), 2u);
    // size() counts bytes, so the bound is 396: room for 99 characters at UTF-8's widest, four
    // bytes each.
    EXPECT_LE(events[1]["stackTrace"].get<std::string>().size(), 99u * 4);
}

} // namespace
