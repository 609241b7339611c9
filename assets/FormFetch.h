// Fetching a file in its two forms (AssetLocation.h) for the asset managers: directly from disk, or
// through the engine's web request polled once per frame (the second form only after the first
// failed), and decoding image bytes into a new texture. Used inside the managers' routines; main
// thread. Depends on engine/net, engine/routine, engine/render and engine/bundle (audio responses).
#pragma once

#include "assets/AssetLocation.h"
#include "engine/audio/AudioClip.h"
#include "engine/render/TextureFormat.h"
#include "engine/routine/Routine.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

namespace shell {

struct Fetched {
    bool ok = false;
    std::vector<uint8_t> bytes;
    bool reversed = false;                  // the bytes came from the ".txt" form
    std::string location;                   // the form that answered (or the last one tried)
    engine::Handle<engine::AudioClip> clip; // audio fetches
    std::string error;                      // the last request's error when !ok
};

// The first form that reads from disk, in order; nothing when neither does. A form too large to read
// logs an error line and counts as unreadable.
std::optional<Fetched> ReadForms(const std::array<FileForm, 2>& forms);

// Fetches the forms one after the other by web request until one succeeds. With an audio clip name
// the response is decoded as a clip of that name, otherwise its bytes are kept.
engine::Routine FetchForms(std::array<FileForm, 2> forms, std::optional<std::string> audioClipName,
                           Fetched& out);

// A new world-owned 32-bit RGBA texture without mipmaps holding the image (bytes are reversed first
// for the ".txt" form), named name, with the wrap mode, kept readable when asked. Null when the
// bytes are not an image (the decoder logs why).
engine::Texture2D* DecodeTexture(Fetched& fetched, bool readable, engine::TextureWrapMode wrapMode,
                                 const std::string& name);

// The part of path after its last "/".
std::string FileNameOf(const std::string& path);

} // namespace shell
