// The script utility library: small static functions that scripts call through their bindings and
// that some of the app's components use too — conversions, random numbers, identifiers and time
// stamps, MD5 digests, scene-tree lookups, file and texture saving, platform tests, logging and
// analytics forwarding. Keeps no state beyond the reusable event map `_map`; main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "platform/NativeBridge.h"

#include <any>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Font;
class Renderer;
class RenderTexture;
class Texture2D;
} // namespace engine

namespace shell {

class Util {
public:
    // ---- conversions (UtilConvert.cpp) ------------------------------------------------------------
    // Numbers round to the nearest integer, ties to even (booleans count as 0 and 1); texts are
    // parsed as integers (surrounding blanks and a sign allowed). A text that is no integer throws
    // std::invalid_argument, a value out of range std::out_of_range.
    static int32_t Int(double value);
    static int32_t Int(std::string_view text);
    static int64_t Long(double value);
    static int64_t Long(std::string_view text);
    // The value as a single-precision float, rounded to 2 decimal places, ties to even. The rounding
    // works on the float's exact binary value (the float times 100 is exact in a double): a tie is a
    // value exactly halfway, so 0.125 gives 0.12 and 0.375 gives 0.38, while 0.165f, stored as
    // 0.16500000655..., gives 0.17. Texts are parsed as floats (throws like Int).
    static float Float(double value);
    static float Float(std::string_view text);

    // min inclusive, max exclusive; min when they are equal; (max, min] when max is below min.
    static int RandomInt(int min, int max);
    // Both ends inclusive (either order).
    static float Random(float min, float max);

    // The text after the last "_" (the whole text when there is none).
    static std::string Uid(std::string_view uid);
    // A new random (version 4) GUID, 36 characters, hyphenated, lower case.
    static std::string GUID();
    // Milliseconds since 1970-01-01 00:00 UTC, rounded, as decimal text.
    static std::string GetTimeString();

    // ---- scene tree (UtilScene.cpp) ---------------------------------------------------------------
    // The object at the relative path under go, or null (also for a missing go).
    static engine::GameObject* Child(engine::GameObject* go, std::string_view subnode);
    static engine::GameObject* Child(engine::Transform* go, std::string_view subnode);
    // The object at the path under go's parent, or null (also without a parent).
    static engine::GameObject* Peer(engine::GameObject* go, std::string_view subnode);
    static engine::GameObject* Peer(engine::Transform* go, std::string_view subnode);
    // Component T of the object at the path under go; null when go or the child is missing.
    template <class T> static T* Get(engine::GameObject* go, std::string_view subnode) {
        return go ? Get<T>(&go->transform(), subnode) : nullptr;
    }
    template <class T> static T* Get(engine::Transform* go, std::string_view subnode) {
        engine::Transform* child = go ? go->Find(subnode) : nullptr;
        return child ? child->GetComponent<T>() : nullptr;
    }
    template <class T> static T* Get(const engine::Component& go, std::string_view subnode) {
        return Get<T>(&go.transform(), subnode);
    }
    // Destroys every T on go, then adds and returns a new one; null for a missing go.
    template <class T> static T* Add(engine::GameObject* go) {
        if (!go)
            return nullptr;
        for (T* old : go->GetComponents<T>())
            engine::Destroy(old);
        return go->AddComponent<T>();
    }
    template <class T> static T* Add(engine::Transform* go) {
        return go ? Add<T>(&go->gameObject()) : nullptr;
    }
    // Switches a behaviour or a renderer on or off (nothing for a missing one).
    static void Enable(engine::Behaviour* behaviour, bool enable);
    static void Enable(engine::Renderer* render, bool enable);
    // Destroys all children of the transform, last first (at the end of the frame).
    static void ClearChild(engine::Transform* go);

    // ---- digests and files (UtilFiles.cpp) --------------------------------------------------------
    // MD5 of the bytes, 32 lower-case hexadecimal digits.
    static std::string md5(std::string_view source);
    // MD5 of the file's content. A file that cannot be opened throws std::runtime_error; an error
    // while reading logs "md5file() fail, error:" + the reason and gives "".
    static std::string md5file(const std::string& file);
    static bool HaveDirectory(const std::string& dir);
    // A path outside the data and cache folders is refused (logged, false); a missing folder, or one
    // not empty without recursive, throws std::runtime_error, as a plain folder removal does.
    static bool DeleteDirectory(const std::string& dir, bool recursive);
    static bool DeleteFile(const std::string& path);
    // The file's text; a file that cannot be read (missing, a folder) throws std::runtime_error.
    static std::string GetFileText(const std::string& path);
    // Creates the file's folder when missing, then writes the bytes, replacing the file. Failures log
    // an error and give false.
    static bool WriteBytes(const std::string& path, std::span<const uint8_t> bytes);
    // The data root: the persistent data folder on a mobile device, the streaming-assets folder
    // elsewhere, followed by "/".
    static std::string DataPath();
    // "file:///" + data root on a mobile device; "file://" + streaming-assets folder + "/" elsewhere.
    static std::string GetRelativePath();
    // Where the app package keeps its raw content, by platform.
    static std::string AppContentPath();

    // ---- textures and the default font (UtilTextures.cpp) -----------------------------------------
    // A new texture of the rectangle's size (ARGB32, no mipmaps) holding the render texture's pixels
    // inside rect; null for a missing render texture.
    static engine::Texture2D* RenderTextureToTexture2D(engine::RenderTexture* rt, engine::Rect rect);
    // Encode the whole render texture or the texture as PNG and WriteBytes it; false for a missing
    // input or a failure.
    static bool SaveRenderTexture(const std::string& filePath, engine::RenderTexture* rt);
    static bool SaveTexture2D(const std::string& filePath, engine::Texture2D* t);
    // Decodes persistent data folder + "/" + path, else streaming-assets folder + "/" + path, into a
    // new texture (ARGB32, no mipmaps), readable unless readOnly. Null when neither file exists or
    // the file does not decode.
    static engine::Texture2D* LoadTexture2D(const std::string& relativePath, bool readOnly);
    // The engine's built-in font "Arial.ttf".
    static engine::Font* GetDefaultFont();

    // ---- platform, log and services (UtilHost.cpp) ------------------------------------------------
    static bool IsMobile();
    static bool IsAndroid();
    static bool IsIOS();
    // There is no editor: always false.
    static bool IsEditor();
    static bool CheckEnvironment() { return true; }
    // The runtime-file checks run only inside an editor: always 0.
    static int CheckRuntimeFile() { return 0; }

    static void Log(std::string_view str);
    static void LogWarning(std::string_view str);
    static void LogError(std::string_view str);

    // When the Lua manager is running, the results of its CallFunction(module + "." + func, args);
    // nothing otherwise. Script errors propagate as engine::script::ScriptError.
    static std::optional<std::vector<std::any>> CallMethod(const std::string& module, const std::string& func,
                                                           const std::vector<std::any>& args = {});
    // Unloads what can go: the loaded resources nothing refers to (destroyed on the next frame) and,
    // when the Lua manager is running, a full Lua collection. (The engine keeps no managed heap.)
    static void ClearMemory();

    // The reusable map of SendEventMap.
    static inline StringMap _map;
    // Without entries: the analytics plugin's SendEvent(eventName, ""); otherwise _map is refilled
    // with them and sent with the map form of SendEvent.
    static void SendEventMap(const std::string& eventName, const StringMap* entries);
    // On Android only: "setCanShowAd" with the flag on the current activity.
    static void SendCanShowInterstitialAd(bool b);
};

} // namespace shell
