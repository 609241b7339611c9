// Where the generated art goes: textures (PNG with their import sidecar), sprites over them and
// sounds (WAV), by resource name under one folder (the app package's Resources). It remembers the
// first failure so that the generator can report it and fail the build. Main thread.
#pragma once

#include "sample/art/ArtCanvas.h"

#include <filesystem>
#include <span>
#include <string>

namespace sampleart {

class ArtWriter {
public:
    explicit ArtWriter(std::filesystem::path root) : m_root(std::move(root)) {}

    // "<name>_tex.png" (readable: scripts and checkers may read its pixels) and, with a sprite,
    // "<name>.sprite" centred on the texture at 100 pixels per unit.
    void Texture(const std::string& name, const ArtCanvas& canvas, bool readable = false);
    void Sprite(const std::string& name, const ArtCanvas& canvas) {
        Texture(name, canvas);
        SpriteFile(name);
    }
    // "<name>.wav": mono samples (-1..1) at kSoundRate.
    void Sound(const std::string& name, std::span<const float> samples);

    static constexpr int kSoundRate = 22050;

    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }

private:
    void SpriteFile(const std::string& name);
    std::filesystem::path PathOf(const std::string& name, const char* suffix);
    void WriteText(const std::filesystem::path& path, const std::string& text);

    std::filesystem::path m_root;
    std::string m_error;
};

// The pieces of art, by game.
void DrawPaintArt(ArtWriter& out);
void DrawDragArt(ArtWriter& out);
void DrawCheerArt(ArtWriter& out);
void MakeGameSounds(ArtWriter& out);

} // namespace sampleart
