// Engine.Texture, Engine.Texture2D and Engine.RenderTexture, with the enums TextureFormat,
// TextureWrapMode, FilterMode and RenderTextureFormat. New textures are owned by the current world
// until destroyed. Byte buffers (image files, raw data) are Lua strings, or arrays of numbers where
// scripts give them; a format number the engine does not know raises an error naming the known ones.
// Main thread.
#include "engine/core/World.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/script/ClassBuilder.h"
#include "engine/script/bindings/RenderBindings.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine::script {

namespace {

// Gives scripts textures and render textures, and converts between script values and the byte
// spans, vectors and enums that the C++ classes take. Creation goes through NewTexture2D and
// NewRenderTexture, which pass the format through Checked before the world makes the object. File
// and raw data come in through Bytes or as a vector, and go out through Text. The span from Bytes
// is a view without a copy, so the string must outlive its use.
std::span<const uint8_t> Bytes(const std::string& text) {
    // The length comes from size(), so zero bytes inside image data do not cut it short.
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
// Makes an owned copy, so the result stays valid after the encoder's temporary vector is gone.
// Zero bytes are kept, as the range sets the length.
std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Returns its argument unchanged, so it can wrap a format inside a call. A script number can reach
// this enum without matching a named value; if 99 is turned down, the message begins "unsupported
// texture format 99". The list of names in the message is written by hand and must follow the enum
// table in OpenEnums.
TextureFormat Checked(TextureFormat format) {
    if (!TextureFormatFromValue(static_cast<int>(format)))
        throw ScriptError("unsupported texture format " + std::to_string(static_cast<int>(format)) +
                          "; expected Alpha8, RGB24, RGBA32, ARGB32 or RGB565");
    return format;
}

// Works like the overload above, but compares with the three accepted values directly. A new
// render format has to be added to this condition, to the message and to OpenEnums.
RenderTextureFormat Checked(RenderTextureFormat format) {
    if (format != RenderTextureFormat::ARGB32 && format != RenderTextureFormat::RGB565 &&
        format != RenderTextureFormat::Default)
        throw ScriptError("unsupported render texture format " + std::to_string(static_cast<int>(format)) +
                          "; expected ARGB32, RGB565 or Default");
    return format;
}

Texture2D* NewTexture2D(int width, int height, TextureFormat format, bool mipChain) {
    // Checked runs before Create is entered, so a refused format leaves no half-made texture in
    // the world.
    return World::Current().Create<Texture2D>(width, height, Checked(format), mipChain);
}

// These tables give scripts the names for the values that the constructors and setters below
// accept. A format listed here but refused by Checked could be named by a script and still raise
// an error.
void OpenEnums(Bindings& bindings) {
    bindings.Enum<TextureFormat>("Engine", "TextureFormat",
                                 {{"Alpha8", TextureFormat::Alpha8},
                                  {"RGB24", TextureFormat::RGB24},
                                  {"RGBA32", TextureFormat::RGBA32},
                                  {"ARGB32", TextureFormat::ARGB32},
                                  {"RGB565", TextureFormat::RGB565}});
    bindings.Enum<TextureWrapMode>("Engine", "TextureWrapMode",
                                   {{"Repeat", TextureWrapMode::Repeat}, {"Clamp", TextureWrapMode::Clamp}});
    bindings.Enum<FilterMode>("Engine", "FilterMode",
                              {{"Point", FilterMode::Point},
                               {"Bilinear", FilterMode::Bilinear},
                               {"Trilinear", FilterMode::Trilinear}});
    bindings.Enum<RenderTextureFormat>("Engine", "RenderTextureFormat",
                                       {{"ARGB32", RenderTextureFormat::ARGB32},
                                        {"RGB565", RenderTextureFormat::RGB565},
                                        {"Default", RenderTextureFormat::Default}});
}

// Reinitialize, and Resize as older scripts call it.
void Reinitialize(Texture2D& t, int width, int height) {
    t.Reinitialize(width, height);
}
// The longer form takes a format from the script, so it needs the check that the two-number form
// can do without. A refused format throws before the texture is touched.
void ReinitializeAs(Texture2D& t, int width, int height, TextureFormat format, bool mipChain) {
    t.Reinitialize(width, height, Checked(format), mipChain);
}

void OpenTexture2D(Bindings& bindings) {
    // Forms are told apart by argument count and, for LoadImage and LoadRawTextureData, by string
    // or array. Texture2D(64, 64) means RGBA32 with a mip chain, the same as Texture2D(64, 64,
    // RGBA32, true). Resize is bound to the same two functions as Reinitialize, so a change to
    // those changes both names.
    bindings
        .Class<Texture2D>("Engine")
        // The linear flag is accepted for compatibility: the renderer has no colour spaces.
        .Constructor([](int w, int h) { return NewTexture2D(w, h, TextureFormat::RGBA32, true); },
                     [](int w, int h, TextureFormat f, bool mip) { return NewTexture2D(w, h, f, mip); },
                     [](int w, int h, TextureFormat f, bool mip, bool) { return NewTexture2D(w, h, f, mip); })
        .Property("format", &Texture2D::Format)
        .Property("isReadable", &Texture2D::IsReadable)
        .Method("GetPixel", &Texture2D::GetPixel)
        .Method("GetPixelBilinear", &Texture2D::GetPixelBilinear)
        .Method("SetPixel", &Texture2D::SetPixel)
        .Method(
            "GetPixels", [](const Texture2D& t) { return t.GetPixels(); },
            [](const Texture2D& t, int x, int y, int w, int h) { return t.GetPixels(x, y, w, h); })
        .Method(
            "SetPixels", [](Texture2D& t, std::vector<Color> colors) { t.SetPixels(colors); },
            [](Texture2D& t, int x, int y, int w, int h, std::vector<Color> colors) {
                t.SetPixels(x, y, w, h, colors);
            })
        .Method("GetPixels32", &Texture2D::GetPixels32)
        .Method("SetPixels32", &Texture2D::SetPixels32)
        .Method(
            "Apply", [](Texture2D& t) { t.Apply(); }, [](Texture2D& t, bool mips) { t.Apply(mips); },
            [](Texture2D& t, bool mips, bool noLongerReadable) { t.Apply(mips, noLongerReadable); })
        .Method("Reinitialize", &Reinitialize, &ReinitializeAs)
        .Method("Resize", &Reinitialize, &ReinitializeAs)
        .Method(
            "LoadImage", [](Texture2D& t, const std::string& data) { return t.LoadImage(Bytes(data)); },
            [](Texture2D& t, const std::string& data, bool nonReadable) {
                // The view points into data, which lives until this call returns.
                return t.LoadImage(Bytes(data), nonReadable);
            },
            [](Texture2D& t, std::vector<uint8_t> data) { return t.LoadImage(data); },
            [](Texture2D& t, std::vector<uint8_t> data, bool nonReadable) {
                // A vector already holds bytes, so it is passed without going through Bytes.
                return t.LoadImage(data, nonReadable);
            })
        .Method("EncodeToPNG", [](const Texture2D& t) { return Text(t.EncodeToPNG()); })
        .Method(
            "EncodeToJPG", [](const Texture2D& t) { return Text(t.EncodeToJPG()); },
            [](const Texture2D& t, int quality) { return Text(t.EncodeToJPG(quality)); })
        .Method("GetRawTextureData", [](const Texture2D& t) { return Text(t.GetRawTextureData()); })
        .Method(
            "LoadRawTextureData",
            [](Texture2D& t, const std::string& data) { return t.LoadRawTextureData(Bytes(data)); },
            [](Texture2D& t, std::vector<uint8_t> data) { return t.LoadRawTextureData(data); })
        // ReadPixels always needs Apply to show, so the mip flag changes nothing here.
        .Method("ReadPixels", &Texture2D::ReadPixels,
                [](Texture2D& t, Rect source, int x, int y, bool) { t.ReadPixels(source, x, y); });
}

RenderTexture* NewRenderTexture(int width, int height, int depth, RenderTextureFormat format) {
    // As with NewTexture2D, a refused format throws before anything is created.
    return World::Current().Create<RenderTexture>(width, height, depth, Checked(format));
}

void OpenRenderTexture(Bindings& bindings) {
    // Assigning format goes through Checked first, so a bad number leaves the texture as it was.
    // GetTemporary checks a format when one is given but does not use NewRenderTexture; what it
    // returns is handed back with ReleaseTemporary.
    bindings.Class<RenderTexture>("Engine")
        .Constructor(
            [](int w, int h, int depth) {
                // Default is among the values Checked accepts, so this form cannot fail on its
                // format.
                return NewRenderTexture(w, h, depth, RenderTextureFormat::Default);
            },
            [](int w, int h, int depth, RenderTextureFormat f) { return NewRenderTexture(w, h, depth, f); })
        .Property("width", &RenderTexture::Width, &RenderTexture::SetWidth)
        .Property("height", &RenderTexture::Height, &RenderTexture::SetHeight)
        .Property("depth", &RenderTexture::Depth, &RenderTexture::SetDepth)
        .Property("format", &RenderTexture::Format,
                  [](RenderTexture& t, RenderTextureFormat f) { t.SetFormat(Checked(f)); })
        .Method("Create", &RenderTexture::Create)
        .Method("Release", &RenderTexture::Release)
        .Method("IsCreated", &RenderTexture::IsCreated)
        .StaticProperty("active", &RenderTexture::Active, &RenderTexture::SetActive)
        .StaticMethod(
            "GetTemporary", [](int w, int h) { return RenderTexture::GetTemporary(w, h); },
            [](int w, int h, int depth) { return RenderTexture::GetTemporary(w, h, depth); },
            [](int w, int h, int depth, RenderTextureFormat f) {
                return RenderTexture::GetTemporary(w, h, depth, Checked(f));
            })
        .StaticMethod("ReleaseTemporary", &RenderTexture::ReleaseTemporary);
}

} // namespace

void OpenRenderTextureBindings(Bindings& bindings) {
    OpenEnums(bindings);
    // These properties have getters alone. RenderTexture registers width and height again with
    // setters, while Texture2D changes size through Reinitialize.
    bindings.Class<Texture>("Engine")
        .Property("width", &Texture::Width)
        .Property("height", &Texture::Height)
        .Property("mipmapCount", &Texture::MipmapCount)
        .Property("texelSize", &Texture::TexelSize);
    OpenTexture2D(bindings);
    OpenRenderTexture(bindings);
}

} // namespace engine::script
