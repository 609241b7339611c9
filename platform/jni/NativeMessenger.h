// The way back from Java into the engine: the native method
// com.shell.bridge.NativeMessenger.sendMessage(objectName, methodName, payload), registered here, lets
// Java code on any thread queue a by-name message for the engine's main loop. Messages go to the
// world that holds the NativeMessageService (dropped, with a warning, when none does). Any thread.
#pragma once

#include "engine/core/World.h"
#include "platform/jni/JavaVm.h"

namespace shell::jni {

// The Java class that declares the native method.
inline constexpr const char* kNativeMessengerClass = "com.shell.bridge.NativeMessenger";

// Registers the native method on the class; throws NativeError when the class cannot be found.
void RegisterNativeMessenger(JavaVm& vm);

// A world service: while the world has it (world.Service<NativeMessageService>()), messages from
// Java are posted to that world; it goes with the world.
class NativeMessageService final : public engine::WorldService {
public:
    explicit NativeMessageService(engine::World& world);
    ~NativeMessageService() override;

private:
    engine::World* m_previous;
};

} // namespace shell::jni
