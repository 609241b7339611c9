// Audio decoding on completion.
#include "engine/bundle/DownloadHandlerAudioClip.h"

#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"

namespace engine {

// The dynamic cast checks the handler's real type and also yields null when the request has no
// handler at all, so both cases fall through to the logged error.
AudioClip* DownloadHandlerAudioClip::GetContent(const WebRequest& request) {
    if (auto* handler = dynamic_cast<DownloadHandlerAudioClip*>(request.GetDownloadHandler()))
        return handler->Clip();
    Log::Error("DownloadHandlerAudioClip.GetContent: the request for '" + request.Url() +
               "' has no audio clip download handler.");
    return nullptr;
}

void DownloadHandlerAudioClip::UseBody(std::vector<uint8_t> body) {
    // The body is handed over to the decoder and must not be read afterwards; the failure text
    // needs only the clip's name.
    m_clip = AudioClip::Decode(m_clipName, std::move(body), m_options);
    if (!m_clip)
        Fail("Failed to decode the response as the audio clip '" + m_clipName + "'.");
}

} // namespace engine
