// JNI method descriptors built from the argument values and the result type of a native call, by
// the JNI rules: "(ILjava/lang/String;)Z" for an int and a String giving a boolean. Pure; any thread.
#pragma once

#include "platform/NativeBridge.h"

#include <string>
#include <vector>

namespace shell::jni {

// The descriptor of one argument value (I, J, Z, F, Ljava/lang/String;, Ljava/util/HashMap;).
std::string ArgumentDescriptor(const NativeArg& arg);
// The descriptor of a result type (V, Z, I, J, F, Ljava/lang/String;).
std::string ResultDescriptor(NativeType result);
// "(" + the arguments' descriptors + ")" + the result's.
std::string MethodDescriptor(const std::vector<NativeArg>& args, NativeType result);

} // namespace shell::jni
