// Start-up of the simulated device: profile check, VM, messenger, simulator, bridge, device facts.
#include "platform/jni/AndroidSim.h"

#include "engine/device/Device.h"
#include "engine/io/JsonRecord.h"
#include "platform/jni/JavaValues.h"
#include "platform/jni/JniBridge.h"
#include "platform/jni/NativeMessenger.h"

#include <fstream>
#include <sstream>

namespace shell::jni {

namespace {

// The profile keys the engine side reads itself.
struct ProfileFacts {
    // If reading the profile leaves this field untouched it stays wifi, one of the values
    // ReadProfile accepts.
    std::string network = "wifi";
    template <class V> static void Describe(V& v, ProfileFacts& p) { v("network", p.network); }
};

std::string ReadProfile(const std::string& path, ProfileFacts& facts) {
    if (path.empty())
        return "the android-sim device needs a device profile (--profile FILE)";
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return "the device profile " + path + " cannot be read";
    std::stringstream text;
    text << in.rdbuf();
    engine::JsonRecordReader reader(text.str());
    ProfileFacts::Describe(reader, facts);
    // Tested before the network name, since a failed read may leave the facts incomplete.
    if (reader.Failed())
        return "the device profile " + path + " is not valid: " + reader.Error();
    // Unknown names are refused here because Reachability treats whatever is neither none nor
    // carrier as a local network: a misspelt "wifii" would otherwise pass for wifi.
    if (facts.network != "wifi" && facts.network != "carrier" && facts.network != "none")
        return "the device profile " + path + " names an unknown network '" + facts.network +
               "' (wifi, carrier or none)";
    return {};
}

// Each lookup is checked at once, because JNI allows few calls while a Java exception is pending.
void StartSimulator(JavaVm& vm, const AndroidSimOptions& options) {
    JNIEnv* env = vm.Env();
    jclass type = env->FindClass("com/shell/sim/Simulator");
    ThrowIfJavaException(env, "class com.shell.sim.Simulator not found");
    jmethodID start = env->GetStaticMethodID(type, "start", "(Ljava/lang/String;Ljava/lang/String;)V");
    ThrowIfJavaException(env, "com.shell.sim.Simulator.start not found");
    jstring profile = NewJavaString(env, options.profilePath);
    jstring log = NewJavaString(env, options.logPath);
    env->CallStaticVoidMethod(type, start, profile, log);
    // The references are released before the check, which may leave by a C++ exception.
    // DeleteLocalRef is among the calls JNI permits with an exception pending.
    env->DeleteLocalRef(profile);
    env->DeleteLocalRef(log);
    env->DeleteLocalRef(type);
    ThrowIfJavaException(env, "the device simulator did not start");
}

engine::NetworkReachability Reachability(const std::string& network) {
    if (network == "none")
        return engine::NetworkReachability::NotReachable;
    if (network == "carrier")
        return engine::NetworkReachability::ReachableViaCarrierDataNetwork;
    return engine::NetworkReachability::ReachableViaLocalAreaNetwork;
}

} // namespace

const char* AndroidSimJar() {
    return SHELL_ANDROID_SIM_JAR;
}

// Reads the profile first, so a bad one is reported before a VM is started. A NativeError from any
// later step becomes the returned text, and the platform and reachability are set only after all
// of them succeed.
std::string StartAndroidSim(const AndroidSimOptions& options) {
    ProfileFacts facts;
    if (std::string error = ReadProfile(options.profilePath, facts); !error.empty())
        return error;
    try {
        std::vector<std::string> classPath{AndroidSimJar()};
        // A Java class path is searched from front to back, so the simulator's jar stands ahead of
        // the caller's entries.
        classPath.insert(classPath.end(), options.classPath.begin(), options.classPath.end());
        JavaVm& vm = JavaVm::Start(classPath);
        RegisterNativeMessenger(vm);
        StartSimulator(vm, options);
        // Installed last of the steps that can fail, so a simulator that did not start leaves no
        // bridge behind.
        NativeBridge::Install(std::make_shared<JniBridge>(vm, kSimActivityClass, kSimActivityField));
    } catch (const NativeError& e) {
        return e.what();
    }
    engine::Device::SetPlatform(engine::RuntimePlatform::Android);
    engine::Device::SetReachability(Reachability(facts.network));
    return {};
}

} // namespace shell::jni
