// The JNI bridge on its own rules, with Java doubles in the test VM: lazy lookup of a manager's
// "instance" field, Java exceptions as errors with class and message, text both ways, HashMap
// arguments, and messages from a Java thread reaching the engine's main loop.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "platform/AnalyticsSDKScript.h"
#include "platform/jni/JavaValues.h"
#include "platform/jni/JavaVm.h"
#include "tests/platform/SimulatedDevice.h"

namespace {

using shell::NativeResult;
using shell::NativeTarget;
using shell::NativeType;

// Drives the native bridge against a Java class whose static publish method fills the "instance"
// field the bridge reads. CallLate goes through the bridge and comes back with a NativeResult or a
// NativeError, while CallStatic goes around it with plain JNI, so a test decides itself when the
// object appears. Tests that expect an answer from the manager therefore publish first. The map
// test uses a façade instead and reads what arrived from the event log.
constexpr const char* kLate = "shelltest.LateManager";

class JniBridgeTest : public shelltest::SimulatedDeviceTest {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test touches the VM
    // after a failed start.
    void SetUp() override { ASSERT_TRUE(StartDevice({{"network", "wifi"}})); }

    static NativeResult CallLate(const std::string& method, NativeType result,
                                 std::vector<shell::NativeArg> args) {
        return shell::NativeBridge::Current().Call(NativeTarget::Manager(kLate), method, result, args);
    }
    // FindClass takes the name with slashes, unlike the dotted kLate. The local reference is
    // released by hand because native code that was not called from Java has no return at which
    // the VM would free it.
    static void CallStatic(const char* method) {
        JNIEnv* env = shell::jni::JavaVm::Current()->Env();
        jclass type = env->FindClass("shelltest/LateManager");
        env->CallStaticVoidMethod(type, env->GetStaticMethodID(type, method, "()V"));
        env->DeleteLocalRef(type);
    }
};

TEST_F(JniBridgeTest, AnEmptyInstanceFieldIsLookedUpAgainAtTheNextCall) {
    try {
        CallLate("answer", NativeType::Int, {std::string("abc"), int64_t(4)});
        FAIL() << "no error for an empty instance field";
    } catch (const shell::NativeError& e) {
        EXPECT_NE(std::string(e.what()).find("shelltest.LateManager.instance holds no object"),
                  std::string::npos);
    }
    CallStatic("publish");
    // This is the call that failed above, so the failed lookup must not have been remembered.
    EXPECT_EQ(shell::NativeInt(CallLate("answer", NativeType::Int, {std::string("abc"), int64_t(4)})), 7);
    // Cached from now on: publishing a fresh object does not replace the one in use.
    CallStatic("publish");
    CallLate("answer", NativeType::Int, {std::string(""), int64_t(0)});
}

TEST_F(JniBridgeTest, AJavaExceptionReachesTheCallerWithItsClassAndMessage) {
    CallStatic("publish");
    try {
        CallLate("fail", NativeType::Void, {std::string("kaputt")});
        FAIL() << "the Java exception was lost";
    } catch (const shell::NativeError& e) {
        std::string what = e.what();
        EXPECT_NE(what.find("java.lang.UnsupportedOperationException: kaputt"), std::string::npos) << what;
    }
    // The VM is usable afterwards, and a missing method is an error naming its descriptor.
    EXPECT_EQ(shell::NativeString(CallLate("echo", NativeType::String, {std::string("ok")})), "ok");
    // A JNI descriptor includes the return type, so asking echo for an Int looks for a method that
    // does not exist, although the String one does.
    EXPECT_THROW(CallLate("echo", NativeType::Int, {std::string("ok")}), shell::NativeError);
    EXPECT_THROW(shell::NativeBridge::Current().Call(NativeTarget::Manager("no.such.Manager"), "x",
                                                     NativeType::Void, {}),
                 shell::NativeError);
}

TEST_F(JniBridgeTest, TextCrossesUnchangedAndANullStringReadsAsNothing) {
    CallStatic("publish");
    // The emoji and the embedded NUL matter most: JNI's modified UTF-8 encodes both differently
    // from standard UTF-8. The last text needs its explicit length of 10 (3 + 1 + 6), since
    // otherwise the string would end at the NUL.
    for (std::string text : {std::string(""), std::string("成功加载Icon精灵"),
                             std::string("emoji \xF0\x9F\x98\x80 end"), std::string("nul\0inside", 10)})
        EXPECT_EQ(shell::NativeString(CallLate("echo", NativeType::String, {text})), text);
    // A Java null stays distinct from the empty string, which the loop above gets back as text.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(CallLate("nothing", NativeType::String, {})));
}

TEST_F(JniBridgeTest, MapsArriveAsHashMapsWithEveryEntry) {
    engine::Device::SetPlatform(engine::RuntimePlatform::Android);
    shell::AnalyticsSDKScript analytics;
    analytics.SendEvent("exception", shell::StringMap{{"stackTrace", "at A.b()"}, {"键", "值"}});
    // An empty map must still arrive as an event with an empty object, hence the two events
    // expected below.
    analytics.SendEvent("empty", shell::StringMap{});
    std::vector<nlohmann::json> events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "exception");
    EXPECT_EQ(events[0]["data"], nlohmann::json({{"stackTrace", "at A.b()"}, {"键", "值"}}));
    EXPECT_EQ(events[1]["data"], nlohmann::json::object());
}

TEST_F(JniBridgeTest, AMessageSentFromAJavaThreadIsDeliveredOnTheMainLoop) {
    CallStatic("publish");
    engine::GameObject* receiver = engine::GameObject::Create("[Receiver]");
    auto* component = receiver->AddComponent<engine::Behaviour>();
    std::vector<std::string> payloads;
    component->RegisterMessageHandler(
        "OnThing", [&](const std::any& payload) { payloads.push_back(std::any_cast<std::string>(payload)); });
    // The message has to be queued by the time this call returns, because the single Frame() below
    // must already deliver it.
    CallLate("sendFromThread", NativeType::Void,
             {std::string("[Receiver]"), std::string("OnThing"), std::string("载荷")});
    EXPECT_TRUE(payloads.empty()); // queued, not delivered from the Java thread
    Frame();
    EXPECT_EQ(payloads, std::vector<std::string>{"载荷"});
}

} // namespace
