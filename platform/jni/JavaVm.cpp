// Starting or adopting the Java VM and attaching threads to it.
#include "platform/jni/JavaVm.h"

#include "platform/NativeBridge.h"

#include <memory>
#include <mutex>

namespace shell::jni {

namespace {

std::mutex g_startMutex;
std::unique_ptr<JavaVm> g_vm;

JavaVM* ExistingVm() {
    JavaVM* vm = nullptr;
    jsize count = 0;
    if (JNI_GetCreatedJavaVMs(&vm, 1, &count) == JNI_OK && count > 0)
        return vm;
    return nullptr;
}

JavaVM* CreateVm(const std::vector<std::string>& classPath) {
    std::string option = "-Djava.class.path=";
    for (size_t i = 0; i < classPath.size(); ++i)
        option += (i ? ":" : "") + classPath[i];
    // The VM's own signal handlers would fight the sanitizers and the player's; -Xrs leaves them be.
    std::string reduceSignals = "-Xrs";
    JavaVMOption options[2] = {{option.data(), nullptr}, {reduceSignals.data(), nullptr}};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 2;
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK)
        throw NativeError("the Java VM could not be started");
    return vm;
}

} // namespace

JavaVm& JavaVm::Start(const std::vector<std::string>& classPath) {
    std::lock_guard lock(g_startMutex);
    if (!g_vm) {
        JavaVM* vm = ExistingVm();
        g_vm.reset(new JavaVm(vm ? vm : CreateVm(classPath)));
    }
    return *g_vm;
}

JavaVm* JavaVm::Current() {
    std::lock_guard lock(g_startMutex);
    return g_vm.get();
}

JNIEnv* JavaVm::Env() {
    JNIEnv* env = nullptr;
    if (m_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8) == JNI_OK)
        return env;
    if (m_vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK)
        throw NativeError("this thread could not be attached to the Java VM");
    return env;
}

} // namespace shell::jni

// The Java VM keeps its own allocations (class metadata, JNI ids, thread state) until the process
// ends, and the inflaters of the jars on its class path (zlib state held from the Java heap, which
// the leak checker does not scan); a sanitized build of a program that starts it does not report them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libjli.so\nleak:libnio.so\nleak:libnet.so\n"
           "leak:Java_java_util_zip_Inflater_init\nleak:inflateInit2_\nleak:libz.so\n";
}
