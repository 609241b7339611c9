// Texture decoding on completion.
#include "engine/bundle/DownloadHandlerTexture.h"

#include "engine/bundle/TextureImport.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Texture2D.h"

namespace engine {

Texture2D* DownloadHandlerTexture::Texture() const {
    return m_texture.Get();
}

Texture2D* DownloadHandlerTexture::GetContent(const WebRequest& request) {
    // A request without a handler gives a null pointer, which the cast passes on as null, so it
    // ends in the same logged error as a handler of another type.
    if (auto* handler = dynamic_cast<DownloadHandlerTexture*>(request.GetDownloadHandler()))
        return handler->Texture();
    Log::Error("DownloadHandlerTexture.GetContent: the request for '" + request.Url() +
               "' has no texture download handler.");
    return nullptr;
}

void DownloadHandlerTexture::UseBody(std::vector<uint8_t> body) {
    TextureImportSettings settings;
    settings.readable = m_readable;
    settings.format = TextureFormat::RGBA32;
    std::string error;
    std::unique_ptr<Texture2D> texture = DecodeTexture(body, settings, error);
    if (!texture) {
        Fail("Failed to make a texture of the response: " + error + ".");
        return;
    }
    // The world takes ownership here and returns the object by its base type, hence the cast.
    // m_texture is only a handle, which is why Texture() reads null once someone destroys the
    // object.
    m_texture = static_cast<Texture2D*>(World::Current().Adopt(std::move(texture)));
}

} // namespace engine
