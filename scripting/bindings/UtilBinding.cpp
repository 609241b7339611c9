// Shell.Util: the script utility library. Conversions take numbers, 64-bit integers, texts and
// booleans (nil counts as false); byte buffers are Lua strings or arrays of numbers; text maps are
// tables of strings; events are cleared through the binding layer's record of the object's class;
// CallMethod passes any number of arguments and returns the results as an array (nil when the Lua
// manager is not running).
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/ScriptEvents.h"
#include "engine/script/StringMapMarshal.h"
#include "engine/ui/Font.h"
#include "scripting/LuaValues.h"
#include "scripting/Util.h"
#include "scripting/bindings/UtilityBindings.h"

namespace shell {

namespace {

using engine::script::Int64Value;
using engine::script::LuaAny;

// Builds the Shell.Util table for Lua by adapting script arguments to the native Util methods.
// OpenUtilBinding creates one builder and passes it through the Open helpers, each adding its own
// group of names. Methods with a single suitable signature are bound directly; lambdas pick an
// overload, own the text that Util sees as a view, or turn optional and raw Lua arguments into
// native ones.
std::span<const uint8_t> Bytes(const std::string& text) {
    // The span borrows the string's storage, so text must outlive its use. The length comes from
    // size(), so zero bytes inside a Lua string are kept.
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The engine object at the argument (null for nil, a destroyed object or another value).
engine::Object* ObjectAt(LuaAny value) {
    // A LuaAny is used here as just a state and a stack index, so the type has to be tested before
    // the value is converted.
    if (!engine::script::Marshal<engine::Object*>::Test(value.L, value.index))
        return nullptr;
    return engine::script::Marshal<engine::Object*>::To(value.L, value.index);
}

// Each conversion has separate forms for numbers, 64-bit integers, texts and booleans, with true
// passed on as 1.0 and false as 0.0.
void OpenConversions(engine::script::ClassBuilder<void>& util) {
    // Long returns a 64-bit integer untouched, while Int and Float go through double, which is
    // exact only up to 2^53: 9007199254740993 stays as it is in Long but reaches Util::Float as
    // 9007199254740992.
    util.StaticMethod(
            "Int", [](double v) { return Util::Int(v); },
            [](Int64Value v) { return Util::Int(static_cast<double>(v.value)); },
            [](std::string text) { return Util::Int(text); }, [](bool b) { return Util::Int(b ? 1.0 : 0.0); })
        .StaticMethod(
            "Long", [](double v) { return Util::Long(v); }, [](Int64Value v) { return v.value; },
            [](std::string text) { return Util::Long(text); },
            [](bool b) { return Util::Long(b ? 1.0 : 0.0); })
        .StaticMethod(
            "Float", [](double v) { return Util::Float(v); },
            [](Int64Value v) { return Util::Float(static_cast<double>(v.value)); },
            [](std::string text) { return Util::Float(text); },
            [](bool b) { return Util::Float(b ? 1.0 : 0.0); })
        .StaticMethod("RandomInt", &Util::RandomInt)
        .StaticMethod("Random", &Util::Random)
        .StaticMethod("Uid", [](std::string uid) { return Util::Uid(uid); })
        .StaticMethod("GUID", &Util::GUID)
        .StaticMethod("GetTimeString", &Util::GetTimeString);
}

// Each lookup or switch is bound twice, and the lambda's parameter type selects the matching Util
// overload, which a bare &Util::Child could not do. Null objects are passed on, since Util handles
// them.
void OpenSceneTree(engine::script::ClassBuilder<void>& util) {
    util.StaticMethod(
            "Child", [](engine::GameObject* go, std::string path) { return Util::Child(go, path); },
            [](engine::Transform* go, std::string path) { return Util::Child(go, path); })
        .StaticMethod(
            "Peer", [](engine::GameObject* go, std::string path) { return Util::Peer(go, path); },
            [](engine::Transform* go, std::string path) { return Util::Peer(go, path); })
        .StaticMethod(
            "Enable", [](engine::Behaviour* b, bool enable) { Util::Enable(b, enable); },
            [](engine::Renderer* r, bool enable) { Util::Enable(r, enable); })
        .StaticMethod("ClearChild", [](engine::Transform* go) { Util::ClearChild(go); })
        .StaticMethod("ClearAllEvents",
                      [](LuaAny target) {
                          // A target that gives no engine object is skipped silently. The Lua
                          // state is passed along with the object, as the clearing works through
                          // that state.
                          if (engine::Object* object = ObjectAt(target))
                              engine::script::ClearAllEvents(target.L, *object);
                      })
        .StaticMethod("ClearEvents", [](LuaAny target, std::string eventName) {
            if (engine::Object* object = ObjectAt(target))
                engine::script::ClearEvent(target.L, *object, eventName);
        });
}

// DataPath is a property, read as Util.DataPath, while GetRelativePath and AppContentPath are
// methods and need a call. WriteBytes takes a Lua string, viewed through Bytes for the length of
// the call, or an array of byte values.
void OpenFiles(engine::script::ClassBuilder<void>& util) {
    util.StaticMethod("md5", [](std::string source) { return Util::md5(source); })
        .StaticMethod("md5file", &Util::md5file)
        .StaticMethod("HaveDirectory", &Util::HaveDirectory)
        .StaticMethod("DeleteDirectory", &Util::DeleteDirectory)
        .StaticMethod("DeleteFile", &Util::DeleteFile)
        .StaticMethod("GetFileText", &Util::GetFileText)
        .StaticMethod(
            "WriteBytes",
            [](std::string path, std::string bytes) { return Util::WriteBytes(path, Bytes(bytes)); },
            [](std::string path, std::vector<uint8_t> bytes) { return Util::WriteBytes(path, bytes); })
        .StaticProperty("DataPath", &Util::DataPath)
        .StaticMethod("GetRelativePath", &Util::GetRelativePath)
        .StaticMethod("AppContentPath", &Util::AppContentPath)
        .StaticMethod("RenderTextureToTexture2D", &Util::RenderTextureToTexture2D)
        .StaticMethod("SaveRenderTexture", &Util::SaveRenderTexture)
        .StaticMethod("SaveTexture2D", &Util::SaveTexture2D)
        .StaticMethod("LoadTexture2D", &Util::LoadTexture2D)
        .StaticMethod("GetDefaultFont", &Util::GetDefaultFont);
}

using Results = std::optional<std::vector<std::any>>;

// The first two arguments name the module and function; whatever follows is collected in order and
// may be nothing at all.
void OpenCallMethod(engine::script::ClassBuilder<void>& util) {
    util.StaticMethod("CallMethod",
                      [](std::string m, std::string f, engine::script::LuaRest rest) -> Results {
                          std::vector<std::any> args;
                          // The remaining arguments sit side by side on the stack: with first at 3
                          // and a count of 2, slots 3 and 4 are read.
                          for (int i = 0; i < rest.Count(); ++i)
                              args.push_back(ToAny(rest.L, rest.first + i));
                          return Util::CallMethod(m, f, args);
                      });
}

// ConvertTableToDic turns a missing table into an empty map, whereas SendEventMap keeps the two
// cases apart.
void OpenHost(engine::script::ClassBuilder<void>& util) {
    util.StaticMethod("IsMobile", &Util::IsMobile)
        .StaticMethod("IsAndroid", &Util::IsAndroid)
        .StaticMethod("IsIOS", &Util::IsIOS)
        .StaticMethod("IsEditor", &Util::IsEditor)
        .StaticMethod("CheckEnvironment", &Util::CheckEnvironment)
        .StaticMethod("CheckRuntimeFile", &Util::CheckRuntimeFile)
        .StaticMethod("Log", [](std::string str) { Util::Log(str); })
        .StaticMethod("LogWarning", [](std::string str) { Util::LogWarning(str); })
        .StaticMethod("LogError", [](std::string str) { Util::LogError(str); })
        .StaticMethod("ClearMemory", &Util::ClearMemory)
        .StaticMethod("ConvertTableToDic",
                      [](std::optional<StringMap> table) { return table.value_or(StringMap()); })
        .StaticMethod("SendEventMap",
                      [](std::string eventName, std::optional<StringMap> table) {
                          // A missing table becomes a null pointer, which selects the text form of
                          // the event; an empty table still sends a map. The pointer refers to
                          // this lambda's own parameter, which lives until the call returns.
                          Util::SendEventMap(eventName, table ? &*table : nullptr);
                      })
        .StaticMethod("SendCanShowInterstitialAd", &Util::SendCanShowInterstitialAd);
}

} // namespace

void OpenUtilBinding(engine::script::Bindings& bindings) {
    // The helpers take this one builder by reference, so everything they add ends up in the same
    // table. Their names do not overlap, so no group replaces an entry of another.
    auto util = bindings.Static("Shell", "Util");
    OpenConversions(util);
    OpenSceneTree(util);
    OpenFiles(util);
    OpenHost(util);
    OpenCallMethod(util);
}

} // namespace shell
