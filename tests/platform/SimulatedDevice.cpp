// The simulated-device fixture.
#include "tests/platform/SimulatedDevice.h"

#include "platform/jni/AndroidSim.h"
#include "platform/jni/JniSignature.h"
#include "platform/jni/NativeMessenger.h"

#include <fstream>

namespace shelltest {

// Puts a recording layer in front of the simulator's bridge and turns the simulator's log file
// into values that tests can compare. StartDevice writes the profile, removes the old log, starts
// the simulator and wraps the bridge it finds installed; from then on a call is recorded with its
// descriptor before it is forwarded. The readers parse the log file afresh each time, so they show
// what has been written up to that moment.
shell::NativeResult DescriptorSpy::Call(const shell::NativeTarget& target, const std::string& method,
                                        shell::NativeType result, const std::vector<shell::NativeArg>& args) {
    calls.push_back({target.className, method, shell::jni::MethodDescriptor(args, result)});
    return m_inner->Call(target, method, result, args);
}

SimulatedDeviceTest::SimulatedDeviceTest() : logPath(temp / "calls.jsonl") {
    world->Service<shell::jni::NativeMessageService>();
}

SimulatedDeviceTest::~SimulatedDeviceTest() {
    shell::NativeBridge::Install(nullptr);
}

bool SimulatedDeviceTest::StartDevice(const nlohmann::json& profile) {
    std::string profilePath = temp / "profile.json";
    // The temporary stream closes at the end of this statement, so the profile is complete on disk
    // before the simulator is started with it.
    std::ofstream(profilePath) << profile.dump();
    std::filesystem::remove(logPath);
    std::string error = shell::jni::StartAndroidSim({profilePath, logPath, {PLATFORM_TEST_DOUBLES_JAR}});
    EXPECT_EQ(error, "");
    if (!error.empty())
        return false;
    // Install hands back the bridge it replaces, so installing null takes the current one out for
    // the spy to wrap.
    spy = std::make_shared<DescriptorSpy>(shell::NativeBridge::Install(nullptr));
    shell::NativeBridge::Install(spy);
    return true;
}

std::vector<nlohmann::json> SimulatedDeviceTest::LogLines() const {
    std::vector<nlohmann::json> lines;
    std::ifstream in(logPath);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

std::vector<std::string> SimulatedDeviceTest::CallNames() const {
    std::vector<std::string> names;
    for (const nlohmann::json& line : LogLines())
        if (line.contains("method")) {
            std::string className = line["class"];
            // "a.b.C" gives "C". Without a dot, rfind returns npos and adding one wraps to 0,
            // which keeps the whole name.
            names.push_back(className.substr(className.rfind('.') + 1) + "." +
                            line["method"].get<std::string>());
        }
    return names;
}

std::vector<nlohmann::json> SimulatedDeviceTest::Events() const {
    std::vector<nlohmann::json> events;
    for (const nlohmann::json& line : LogLines())
        if (line.contains("event"))
            events.push_back(line);
    return events;
}

} // namespace shelltest
