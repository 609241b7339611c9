// A download handler that decodes the response body (PNG or JPEG) into a new Texture2D when the
// transfer completes: RGBA32, no mipmaps, bilinear, repeat, kept readable unless asked otherwise. A
// body that is not such an image fails the request with the decoder's reason. The texture belongs
// to the current world (callers destroy it when done). Main thread only.
#pragma once

#include "engine/bundle/BodyDownloadHandler.h"
#include "engine/core/Object.h"

namespace engine {

class Texture2D;
class WebRequest;

class DownloadHandlerTexture final : public BodyDownloadHandler {
public:
    explicit DownloadHandlerTexture(bool readable = true) : m_readable(readable) {}

    // The decoded texture; null before completion, after a failure, or once it was destroyed.
    Texture2D* Texture() const;
    // The texture of a request whose handler is a DownloadHandlerTexture (null, logged, otherwise).
    static Texture2D* GetContent(const WebRequest& request);

protected:
    void UseBody(std::vector<uint8_t> body) override;

private:
    bool m_readable;
    Handle<Texture2D> m_texture;
};

} // namespace engine
