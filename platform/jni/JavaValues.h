// Values crossing the Java bridge: the app's UTF-8 text as Java strings and back, text-to-text maps
// as java.util.HashMap (javaMapFromDic), and a pending Java exception turned into the NativeError the
// caller sees (with the exception's class and message). Stateless; any thread attached to the VM.
#pragma once

#include "platform/NativeBridge.h"

#include <jni.h>
#include <string>

namespace shell::jni {

// A new local reference to a Java string holding the text (any Unicode, including outside the BMP).
jstring NewJavaString(JNIEnv* env, const std::string& text);
// The UTF-8 text of a Java string; a null reference reads as empty.
std::string FromJavaString(JNIEnv* env, jstring value);

// A new java.util.HashMap (local reference) holding every entry of the map, in the map's order;
// each key and value string is released as soon as it is put.
jobject javaMapFromDic(JNIEnv* env, const StringMap& map);

// When a Java exception is pending: clears it and throws NativeError "<what>: <class>: <message>".
void ThrowIfJavaException(JNIEnv* env, const std::string& what);

} // namespace shell::jni
