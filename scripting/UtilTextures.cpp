// Util texture helpers: copying a render texture's pixels into a new texture, saving textures as PNG
// files and loading textures from the persistent data folder or, failing that, the streaming assets;
// and the built-in font.
#include "engine/io/Folders.h"
#include "engine/log/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Font.h"
#include "scripting/Util.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace shell {

namespace {

// Moves pictures between render textures, Texture2D objects and PNG files. Both save methods end
// in WritePng, which writes nothing and gives false when the encoding is empty, and otherwise goes
// through Util::WriteBytes and its path check. Textures are created in the current World; those
// returned to the caller are left alive, while temporary or failed ones are destroyed here.
bool WritePng(const std::string& filePath, const engine::Texture2D& texture) {
    std::vector<uint8_t> png = texture.EncodeToPNG();
    return !png.empty() && Util::WriteBytes(filePath, png);
}

// The first of the candidate paths that names a regular file.
std::optional<std::string> FirstFile(std::initializer_list<std::string> candidates) {
    std::error_code ec;
    for (const std::string& path : candidates)
        if (std::filesystem::is_regular_file(path, ec))
            return path;
    return std::nullopt;
}

} // namespace

// The size is cut to whole pixels, so a width of 10.9 gives 10. A null rt gives null.
engine::Texture2D* Util::RenderTextureToTexture2D(engine::RenderTexture* rt, engine::Rect rect) {
    if (!rt)
        return nullptr;
    auto* texture = engine::World::Current().Create<engine::Texture2D>(int(rect.width), int(rect.height),
                                                                       engine::TextureFormat::ARGB32, false);
    // ReadPixels is given no source, so rt has to be the active render texture while it runs; the
    // previous one is then restored for whoever was using it.
    engine::RenderTexture* previous = engine::RenderTexture::Active();
    engine::RenderTexture::SetActive(rt);
    texture->ReadPixels(rect, 0, 0);
    engine::RenderTexture::SetActive(previous);
    texture->Apply();
    return texture;
}

bool Util::SaveRenderTexture(const std::string& filePath, engine::RenderTexture* rt) {
    if (!rt)
        return false;
    engine::Texture2D* texture =
        RenderTextureToTexture2D(rt, engine::Rect(0, 0, float(rt->Width()), float(rt->Height())));
    bool written = WritePng(filePath, *texture);
    // The copy exists only for encoding, so it is destroyed whether or not the write succeeded.
    engine::DestroyImmediate(texture);
    return written;
}

bool Util::SaveTexture2D(const std::string& filePath, engine::Texture2D* t) {
    return t && WritePng(filePath, *t);
}

// The persistent folder is tried first, so a file there hides one with the same relative path in
// the streaming assets. Returns null when neither exists or the image cannot be loaded.
engine::Texture2D* Util::LoadTexture2D(const std::string& relativePath, bool readOnly) {
    std::optional<std::string> path =
        FirstFile({engine::AppFolders::PersistentDataPath() + "/" + relativePath,
                   engine::AppFolders::StreamingAssetsPath() + "/" + relativePath});
    if (!path)
        return nullptr;
    std::ifstream in(*path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto* texture =
        engine::World::Current().Create<engine::Texture2D>(2, 2, engine::TextureFormat::ARGB32, false);
    if (!texture->LoadImage(bytes, readOnly)) {
        engine::DestroyImmediate(texture);
        return nullptr;
    }
    return texture;
}

engine::Font* Util::GetDefaultFont() {
    return engine::Font::GetDefault();
}

} // namespace shell
