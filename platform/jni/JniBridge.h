// The native bridge over real JNI: each call finds the target object (a native manager's singleton,
// read from its class's static field "instance" and cached once it holds an object; or the current
// activity, read anew each time), looks the method up by name with the descriptor built from the
// argument and result types, converts the arguments (strings, HashMaps), calls, releases every local
// reference and turns a Java exception into a NativeError. Depends on JavaVm; any attached thread
// (the cache is locked).
#pragma once

#include "platform/NativeBridge.h"
#include "platform/jni/JavaVm.h"

#include <map>
#include <mutex>
#include <string>

namespace shell::jni {

class JniBridge final : public NativeBridge {
public:
    // The current activity is the static field activityField of activityClass (dotted class name).
    JniBridge(JavaVm& vm, std::string activityClass, std::string activityField);
    ~JniBridge() override;

    NativeResult Call(const NativeTarget& target, const std::string& method, NativeType result,
                      const std::vector<NativeArg>& args) override;

private:
    // A local reference to the target object; throws NativeError when there is none.
    jobject Target(JNIEnv* env, const NativeTarget& target);
    jobject ManagerObject(JNIEnv* env, const std::string& className);

    JavaVm& m_vm;
    std::string m_activityClass, m_activityField;
    std::mutex m_cacheMutex;
    std::map<std::string, jobject> m_managers; // global references, kept for the process's life
};

// A local reference to the value of a static object field (null when it holds none); throws
// NativeError when the class or the field cannot be found. Class names are dotted.
jobject StaticObjectField(JNIEnv* env, const std::string& className, const std::string& field,
                          const std::string& fieldType);

} // namespace shell::jni
