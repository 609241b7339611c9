// "AudioClip": the asset file is an encoded sound (WAV, OGG, ...) decoded by the audio module.
// Settings: {"preloadAudioData": true} (false keeps the encoded bytes and decodes on first use).
#include "engine/audio/AudioClip.h"
#include "engine/bundle/AssetTypeImporters.h"
#include "engine/bundle/ImportJson.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace engine::bundle {
namespace {

class AudioClipImporter : public AssetImporter {
public:
    const TypeInfo& OutputType() const override { return AudioClip::StaticType(); }

    std::unique_ptr<Object> Import(const AssetImportContext& context, std::string& error) override {
        AudioDecodeOptions options;
        if (auto it = context.settings.find("preloadAudioData");
            it != context.settings.end() &&
            !ReadBool(*it, options.preloadAudioData, "preloadAudioData", error))
            return nullptr;
        // Decode logs the decoder's reason under the clip's name.
        AudioClip* clip = AudioClip::Decode(
            context.name, std::vector<uint8_t>(context.bytes.begin(), context.bytes.end()), options);
        if (!clip) {
            error = "it is not a sound that can be decoded";
            return nullptr;
        }
        return World::Current().Release(clip);
    }
};

} // namespace

std::unique_ptr<AssetImporter> MakeAudioClipImporter() {
    return std::make_unique<AudioClipImporter>();
}

} // namespace engine::bundle
