// JNI calls by name and descriptor on native manager singletons and the current activity.
#include "platform/jni/JniBridge.h"

#include "platform/jni/JavaValues.h"
#include "platform/jni/JniSignature.h"

#include <algorithm>

namespace shell::jni {

namespace {

// Turns a by-name call into JNI calls. Call opens a frame for local references, asks Target for
// the object, builds the descriptor, converts the arguments with ToJava and hands over to
// CallMethod. Manager singletons are kept as global references in m_managers under m_cacheMutex,
// while the activity is read from its static field on each call. Lookups and the call itself are
// followed by ThrowIfJavaException, because most JNI functions must not run while a Java exception
// is pending.
std::string SlashedName(std::string className) {
    std::replace(className.begin(), className.end(), '.', '/');
    return className;
}

// Every local reference made inside the scope is released when it ends.
class LocalFrame {
public:
    // The capacity is what the VM guarantees, not a hard limit. When the push fails the
    // constructor throws, so the destructor does not run and no frame is popped that was never
    // pushed.
    LocalFrame(JNIEnv* env, jint capacity) : m_env(env) {
        if (env->PushLocalFrame(capacity) != 0)
            ThrowIfJavaException(env, "no room for local references");
    }
    ~LocalFrame() { m_env->PopLocalFrame(nullptr); }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

private:
    JNIEnv* m_env;
};

// The union member set here must agree with the letter ArgumentDescriptor gives the same argument,
// since the VM reads the jvalue by the descriptor. Strings and maps become local references that
// live until the caller's LocalFrame ends.
jvalue ToJava(JNIEnv* env, const NativeArg& arg) {
    jvalue value{};
    if (const bool* b = std::get_if<bool>(&arg))
        value.z = *b ? JNI_TRUE : JNI_FALSE;
    else if (const int32_t* i = std::get_if<int32_t>(&arg))
        value.i = *i;
    else if (const int64_t* l = std::get_if<int64_t>(&arg))
        value.j = *l;
    else if (const float* f = std::get_if<float>(&arg))
        value.f = *f;
    else if (const std::string* s = std::get_if<std::string>(&arg))
        value.l = NewJavaString(env, *s);
    else
        value.l = javaMapFromDic(env, std::get<StringMap>(arg));
    return value;
}

// JNI has one call function per result type, so the case must match the descriptor the id was
// looked up with. A Java exception is left pending here for Call to turn into an error.
NativeResult CallMethod(JNIEnv* env, jobject object, jmethodID id, NativeType result, const jvalue* args) {
    switch (result) {
    case NativeType::Void:
        env->CallVoidMethodA(object, id, args);
        return std::monostate();
    case NativeType::Boolean:
        return env->CallBooleanMethodA(object, id, args) == JNI_TRUE;
    case NativeType::Int:
        return int32_t(env->CallIntMethodA(object, id, args));
    case NativeType::Long:
        return int64_t(env->CallLongMethodA(object, id, args));
    case NativeType::Float:
        return float(env->CallFloatMethodA(object, id, args));
    case NativeType::String: {
        auto text = static_cast<jstring>(env->CallObjectMethodA(object, id, args));
        // A null String comes back as monostate, which keeps it distinct from an empty one.
        if (env->ExceptionCheck() || !text)
            return std::monostate();
        return FromJavaString(env, text);
    }
    }
    return std::monostate();
}

} // namespace

jobject StaticObjectField(JNIEnv* env, const std::string& className, const std::string& field,
                          const std::string& fieldType) {
    jclass type = env->FindClass(SlashedName(className).c_str());
    // Checked before the next lookup, which needs a valid class and no pending exception.
    ThrowIfJavaException(env, "class " + className + " not found");
    jfieldID id = env->GetStaticFieldID(type, field.c_str(), fieldType.c_str());
    ThrowIfJavaException(env, "static field " + className + "." + field + " not found");
    jobject value = env->GetStaticObjectField(type, id);
    env->DeleteLocalRef(type);
    return value;
}

JniBridge::JniBridge(JavaVm& vm, std::string activityClass, std::string activityField)
    : m_vm(vm), m_activityClass(std::move(activityClass)), m_activityField(std::move(activityField)) {}

JniBridge::~JniBridge() {
    JNIEnv* env = m_vm.Env();
    for (auto& [name, object] : m_managers)
        env->DeleteGlobalRef(object);
}

jobject JniBridge::ManagerObject(JNIEnv* env, const std::string& className) {
    std::lock_guard lock(m_cacheMutex);
    // Hands out a fresh local reference, so the caller's frame can release it while the cached
    // global one stays valid.
    if (auto it = m_managers.find(className); it != m_managers.end())
        return env->NewLocalRef(it->second);
    std::string fieldType = "L" + SlashedName(className) + ";";
    jobject instance = StaticObjectField(env, className, "instance", fieldType);
    // The global reference is needed because the local one dies with the frame of the current
    // call.
    if (instance) // an empty field caches nothing: the next call looks again
        m_managers[className] = env->NewGlobalRef(instance);
    return instance;
}

jobject JniBridge::Target(JNIEnv* env, const NativeTarget& target) {
    jobject object = nullptr;
    std::string where;
    if (target.IsActivity()) {
        where = m_activityClass + "." + m_activityField;
        object = StaticObjectField(env, m_activityClass, m_activityField,
                                   "L" + SlashedName(m_activityClass) + ";");
    } else {
        where = target.className + ".instance";
        object = ManagerObject(env, target.className);
    }
    // A null object has to stop here: GetObjectClass needs a real one.
    if (!object)
        throw NativeError(where + " holds no object");
    return object;
}

NativeResult JniBridge::Call(const NativeTarget& target, const std::string& method, NativeType result,
                             const std::vector<NativeArg>& args) {
    JNIEnv* env = m_vm.Env();
    // Room for the object, its class and lookups, plus two per argument: three arguments ask for
    // 22. Being a scope object, the frame is also popped when a later step throws.
    LocalFrame frame(env, static_cast<jint>(16 + 2 * args.size()));
    jobject object = Target(env, target);
    std::string name = (target.IsActivity() ? m_activityClass : target.className) + "." + method;
    std::string descriptor = MethodDescriptor(args, result);
    // The object's runtime class is used, so inherited methods are found, and the descriptor picks
    // among overloads.
    jclass type = env->GetObjectClass(object);
    jmethodID id = env->GetMethodID(type, method.c_str(), descriptor.c_str());
    ThrowIfJavaException(env, "method " + name + descriptor + " not found");
    std::vector<jvalue> values;
    values.reserve(args.size());
    for (const NativeArg& arg : args)
        values.push_back(ToJava(env, arg));
    NativeResult answer = CallMethod(env, object, id, result, values.data());
    // Must come before the answer is used, since after a Java exception the returned value means
    // nothing.
    ThrowIfJavaException(env, name);
    return answer;
}

} // namespace shell::jni
