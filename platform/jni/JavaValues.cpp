// UTF-8 <-> UTF-16 for Java strings, the HashMap builder and the reading of Java exceptions.
#include "platform/jni/JavaValues.h"

#include <cstdint>
#include <vector>

namespace shell::jni {

namespace {

// Decodes one UTF-8 sequence at text[i] (advancing i); malformed bytes read as U+FFFD.
char32_t NextCodePoint(const std::string& text, size_t& i) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and spoil the
    // comparisons and shifts below.
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    // The high bits of the first byte tell the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is
    // 0xE, so three; 0xF0 >> 3 is 0x1E, so four. A continuation byte such as 0x80 matches none and
    // gives 0.
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    // A bad first byte, or a sequence cut off by the end of the text, uses up one byte, so the
    // caller's loop always moves forward.
    if (length == 0 || i + length > text.size()) {
        ++i;
        return 0xFFFD;
    }
    // The mask keeps the payload bits of the first byte: 0x1F for length 2, 0x0F for 3 and 0x07
    // for 4.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            // Stops at the byte that broke the sequence without consuming it. For E2 41 42 the
            // result is U+FFFD, and the next calls read 41 and 42 as ordinary letters.
            i += k;
            return 0xFFFD;
        }
        // Each further byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29, which is
        // 0xE9.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return cp;
}

// The reverse of NextCodePoint, with one to four bytes by size of the code point. For 0x20AC the
// three parts are 2, 2 and 0x2C, written as E2 82 AC.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The result of a no-argument String method of the object, or empty.
std::string CallStringMethod(JNIEnv* env, jobject object, const char* method) {
    jclass type = env->GetObjectClass(object);
    jmethodID id = env->GetMethodID(type, method, "()Ljava/lang/String;");
    env->DeleteLocalRef(type);
    if (!id) {
        // A failed lookup leaves a Java exception pending. It is cleared and an empty text
        // returned, so that ThrowIfJavaException can still report the original error.
        env->ExceptionClear();
        return {};
    }
    auto text = static_cast<jstring>(env->CallObjectMethod(object, id));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return {};
    }
    std::string out = FromJavaString(env, text);
    env->DeleteLocalRef(text);
    return out;
}

} // namespace

// Builds UTF-16 itself because JNI's NewStringUTF expects a modified UTF-8 that encodes zero and
// characters above U+FFFF differently. The caller owns the local reference returned.
jstring NewJavaString(JNIEnv* env, const std::string& text) {
    std::vector<jchar> units;
    // One unit per byte is enough: even a four-byte sequence yields only two units.
    units.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t cp = NextCodePoint(text, i);
        if (cp >= 0x10000) {
            // Splits a code point above U+FFFF into a surrogate pair. U+1F600 leaves 0xF600, whose
            // upper bits give D83D and whose lower ten give DE00.
            cp -= 0x10000;
            units.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(cp));
        }
    }
    return env->NewString(units.data(), static_cast<jsize>(units.size()));
}

std::string FromJavaString(JNIEnv* env, jstring value) {
    if (!value)
        return {};
    jsize length = env->GetStringLength(value);
    const jchar* units = env->GetStringChars(value, nullptr);
    std::string out;
    out.reserve(static_cast<size_t>(length));
    for (jsize i = 0; i < length; ++i) {
        char32_t cp = units[i];
        // Joins a high surrogate with the low one after it and skips that second unit; the length
        // test comes before the look ahead. D83D DE00 becomes 0x1F600 again.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < length && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
        AppendUtf8(out, cp);
    }
    // Must pair with GetStringChars, which may have pinned or copied the characters. The string
    // reference itself remains the caller's.
    env->ReleaseStringChars(value, units);
    return out;
}

jobject javaMapFromDic(JNIEnv* env, const StringMap& map) {
    jclass type = env->FindClass("java/util/HashMap");
    ThrowIfJavaException(env, "java.util.HashMap");
    jmethodID constructor = env->GetMethodID(type, "<init>", "()V");
    jmethodID put = env->GetMethodID(type, "put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;");
    ThrowIfJavaException(env, "java.util.HashMap");
    jobject hashMap = env->NewObject(type, constructor);
    env->DeleteLocalRef(type);
    ThrowIfJavaException(env, "new java.util.HashMap");
    for (const auto& [key, value] : map) {
        jstring javaKey = NewJavaString(env, key);
        jstring javaValue = NewJavaString(env, value);
        jobject previous = env->CallObjectMethod(hashMap, put, javaKey, javaValue);
        // References are dropped on every round, since local references otherwise pile up until
        // control returns to Java, and a large map could use up the table. The returned map is a
        // local reference for the caller to release.
        env->DeleteLocalRef(previous);
        env->DeleteLocalRef(javaKey);
        env->DeleteLocalRef(javaValue);
        ThrowIfJavaException(env, "java.util.HashMap.put");
    }
    return hashMap;
}

void ThrowIfJavaException(JNIEnv* env, const std::string& what) {
    jthrowable thrown = env->ExceptionOccurred();
    if (!thrown)
        return;
    // Cleared before the calls below, which JNI does not allow with an exception pending; the
    // reference in thrown keeps the object reachable.
    env->ExceptionClear();
    jclass type = env->GetObjectClass(thrown);
    // The class of a class object is java.lang.Class, which is where getName is found.
    jclass classClass = env->GetObjectClass(type);
    jmethodID getName = env->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
    std::string className;
    if (getName) {
        auto name = static_cast<jstring>(env->CallObjectMethod(type, getName));
        className = FromJavaString(env, name);
        env->DeleteLocalRef(name);
    }
    // Looking up or calling getName may itself have thrown; that is dropped so the message can
    // still be read.
    env->ExceptionClear();
    std::string message = CallStringMethod(env, thrown, "getMessage");
    env->DeleteLocalRef(classClass);
    env->DeleteLocalRef(type);
    env->DeleteLocalRef(thrown);
    // Gives, for example, "java.util.HashMap.put: java.lang.OutOfMemoryError: Java heap space";
    // without a message, the text ends after the class name.
    throw NativeError(what + ": " + className + (message.empty() ? "" : ": " + message));
}

} // namespace shell::jni
