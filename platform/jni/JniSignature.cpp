// Descriptor letters of the native value types.
#include "platform/jni/JniSignature.h"

namespace shell::jni {

// Builds the text by which JNI picks a Java method. MethodDescriptor joins ArgumentDescriptor's
// result for each value, in order, to ResultDescriptor's. Maps are described as HashMap, so a Java
// method declared with the Map interface does not match.
std::string ArgumentDescriptor(const NativeArg& arg) {
    struct Letter {
        std::string operator()(bool) const { return "Z"; }
        std::string operator()(int32_t) const { return "I"; }
        std::string operator()(int64_t) const { return "J"; }
        std::string operator()(float) const { return "F"; }
        std::string operator()(const std::string&) const { return "Ljava/lang/String;"; }
        std::string operator()(const StringMap&) const { return "Ljava/util/HashMap;"; }
    };
    // Visiting ties the letter to the type the variant holds; an alternative that no overload
    // accepts stops the build.
    return std::visit(Letter{}, arg);
}

std::string ResultDescriptor(NativeType result) {
    switch (result) {
    case NativeType::Void:
        return "V";
    case NativeType::Boolean:
        return "Z";
    case NativeType::Int:
        return "I";
    case NativeType::Long:
        return "J";
    case NativeType::Float:
        return "F";
    case NativeType::String:
        return "Ljava/lang/String;";
    }
    // Reached only for a value outside the cases above.
    return "V";
}

// No arguments and a Void result give "()V".
std::string MethodDescriptor(const std::vector<NativeArg>& args, NativeType result) {
    std::string descriptor = "(";
    for (const NativeArg& arg : args)
        descriptor += ArgumentDescriptor(arg);
    return descriptor + ")" + ResultDescriptor(result);
}

} // namespace shell::jni
