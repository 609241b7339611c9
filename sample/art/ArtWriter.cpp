// Writing textures, sprites and sounds under the resources folder.
#include "sample/art/ArtWriter.h"

#include "engine/audio/SoundFile.h"

#include <fstream>

namespace sampleart {

// Writes each resource to a path PathOf builds from the root, the name and a suffix, creating
// parent folders on the way. A failure does not stop later writes: m_error keeps the first message
// and the rest are attempted anyway.
std::filesystem::path ArtWriter::PathOf(const std::string& name, const char* suffix) {
    std::filesystem::path path = m_root / (name + suffix);
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec && m_error.empty())
        m_error = "cannot create '" + path.parent_path().string() + "': " + ec.message();
    return path;
}

void ArtWriter::WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path);
    out << text << '\n';
    if (!out && m_error.empty())
        m_error = "cannot write '" + path.string() + "'";
}

// The sidecar's name is the full PNG name plus ".import.json", so "a" gives
// "a_tex.png.import.json".
void ArtWriter::Texture(const std::string& name, const ArtCanvas& canvas, bool readable) {
    const std::filesystem::path png = PathOf(name, "_tex.png");
    std::string error;
    if (!canvas.SavePng(png.string(), error) && m_error.empty())
        m_error = error;
    WriteText(png.string() + ".import.json",
              std::string(R"({"readable": )") + (readable ? "true" : "false") + R"(, "wrapMode": "Clamp"})");
}

// The texture is named without its extension, and "_tex" must stay in step with the suffix Texture
// uses.
void ArtWriter::SpriteFile(const std::string& name) {
    WriteText(PathOf(name, ".sprite"),
              R"({"texture": ")" + name + R"(_tex", "pivot": [0.5, 0.5], "pixelsPerUnit": 100})");
}

void ArtWriter::Sound(const std::string& name, std::span<const float> samples) {
    const std::filesystem::path wav = PathOf(name, ".wav");
    // The 1 is the channel count.
    if (!engine::WriteWavFile(wav.string(), samples, 1, kSoundRate) && m_error.empty())
        m_error = "cannot write '" + wav.string() + "'";
}

} // namespace sampleart
