// The registered native method and the world it posts to.
#include "platform/jni/NativeMessenger.h"

#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "platform/jni/JavaValues.h"

#include <mutex>

namespace shell::jni {

namespace {

// Carries messages from Java to the world named by g_sink. RegisterNativeMessenger binds
// SendMessage to the Java class, and a NativeMessageService sets the sink for as long as it lives.
// The mutex guards the pointer and stays held during the post, so a service cannot withdraw its
// world halfway through one.
std::mutex g_sinkMutex;
engine::World* g_sink = nullptr;

void JNICALL SendMessage(JNIEnv* env, jclass, jstring objectName, jstring method, jstring payload) {
    // The strings are converted before the lock is taken, to keep the locked part short.
    std::string object = FromJavaString(env, objectName);
    std::string name = FromJavaString(env, method);
    std::string text = FromJavaString(env, payload);
    std::lock_guard lock(g_sinkMutex);
    if (g_sink)
        g_sink->PostMessage(std::move(object), std::move(name), std::move(text));
    else
        engine::Log::Warning("NativeMessenger: no running world for the message " + object + "." + name);
}

} // namespace

void RegisterNativeMessenger(JavaVm& vm) {
    JNIEnv* env = vm.Env();
    jclass type = env->FindClass("com/shell/bridge/NativeMessenger");
    ThrowIfJavaException(env, std::string("class ") + kNativeMessengerClass + " not found");
    // Name and descriptor must match the Java declaration exactly, or registration fails.
    JNINativeMethod method{const_cast<char*>("sendMessage"),
                           const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
                           reinterpret_cast<void*>(&SendMessage)};
    env->RegisterNatives(type, &method, 1);
    env->DeleteLocalRef(type);
    ThrowIfJavaException(env, "NativeMessenger.sendMessage could not be registered");
}

// Remembers the sink it replaces, so services nest: with A then B, ending B gives messages back to
// A. They must end in reverse order of construction.
NativeMessageService::NativeMessageService(engine::World& world) {
    std::lock_guard lock(g_sinkMutex);
    m_previous = g_sink;
    g_sink = &world;
}

NativeMessageService::~NativeMessageService() {
    std::lock_guard lock(g_sinkMutex);
    g_sink = m_previous;
}

} // namespace shell::jni
