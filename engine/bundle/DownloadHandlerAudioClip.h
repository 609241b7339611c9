// A download handler that collects the response body and decodes it with AudioClip::Decode when the
// transfer completes (WAV, OGG and the other formats the audio module reads). A body that is not
// such a sound fails the request (the decoder's reason is logged under the clip's name). The clip
// belongs to the current world. Main thread only.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/bundle/BodyDownloadHandler.h"

#include <string>

namespace engine {

class WebRequest;

class DownloadHandlerAudioClip final : public BodyDownloadHandler {
public:
    explicit DownloadHandlerAudioClip(std::string clipName, AudioDecodeOptions options = {})
        : m_clipName(std::move(clipName)), m_options(options) {}

    // The decoded clip; null before completion, after a failure, or once it was destroyed.
    AudioClip* Clip() const { return m_clip.Get(); }
    // The clip of a request whose handler is a DownloadHandlerAudioClip (null, logged, otherwise).
    static AudioClip* GetContent(const WebRequest& request);

protected:
    void UseBody(std::vector<uint8_t> body) override;

private:
    std::string m_clipName;
    AudioDecodeOptions m_options;
    Handle<AudioClip> m_clip;
};

} // namespace engine
