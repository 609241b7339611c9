// Each web request owns its handler and lives in the routine's frame, so a stopped routine
// disposes of its transfer.
#include "assets/FormFetch.h"

#include "engine/bundle/DownloadHandlerAudioClip.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/net/DownloadHandlerBuffer.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Texture2D.h"

namespace shell {

// Reads without suspending and stops at the first form that gives bytes. A form with neither bytes
// nor an error message is passed over silently, so a missing first form isn't reported.
std::optional<Fetched> ReadForms(const std::array<FileForm, 2>& forms) {
    for (const FileForm& form : forms) {
        std::string error;
        auto bytes = ReadLocation(form.location, &error);
        if (!error.empty())
            engine::Log::Error("ResManager>>>>> " + form.location + ": " + error);
        if (bytes) {
            Fetched fetched;
            fetched.ok = true;
            fetched.bytes = std::move(*bytes);
            fetched.reversed = form.reversed;
            fetched.location = form.location;
            return fetched;
        }
    }
    return std::nullopt;
}

// Writes into out as it goes, so out must outlive the routine and should arrive with ok false:
// when both forms fail, ok is never touched.
engine::Routine FetchForms(std::array<FileForm, 2> forms, std::optional<std::string> audioClipName,
                           Fetched& out) {
    for (const FileForm& form : forms) {
        std::unique_ptr<engine::DownloadHandler> handler;
        if (audioClipName)
            handler = std::make_unique<engine::DownloadHandlerAudioClip>(*audioClipName);
        else
            handler = std::make_unique<engine::DownloadHandlerBuffer>();
        engine::WebRequest request(form.location, std::move(handler));
        request.SendWebRequest();
        co_await engine::WaitUntil([&request] { return request.IsDone(); });
        out.location = form.location;
        if (request.Result() != engine::WebRequestResult::Success) {
            out.error = request.Error();
            // The error stays in out even if the next form succeeds, so check ok first.
            continue;
        }
        out.ok = true;
        out.reversed = form.reversed;
        if (audioClipName)
            out.clip = engine::DownloadHandlerAudioClip::GetContent(request);
        else
            out.bytes = static_cast<engine::DownloadHandlerBuffer*>(request.GetDownloadHandler())->Data();
        co_return;
    }
}

engine::Texture2D* DecodeTexture(Fetched& fetched, bool readable, engine::TextureWrapMode wrapMode,
                                 const std::string& name) {
    // The bytes are reversed in place, so decoding the same Fetched twice would turn them back.
    if (fetched.reversed)
        ReverseBytes(fetched.bytes);
    engine::World& world = engine::World::Current();
    // The 2 by 2 size is only a starting value; LoadImage gives the texture the image's own size.
    auto* texture = world.Create<engine::Texture2D>(2, 2, engine::TextureFormat::RGBA32, false);
    if (!texture->LoadImage(fetched.bytes, !readable)) {
        // The world owns the new texture, so dropping the pointer alone would leave it alive.
        world.DestroyImmediate(texture);
        return nullptr;
    }
    texture->wrapMode = wrapMode;
    texture->SetName(name);
    return texture;
}

// "ui/icons/a.png" gives "a.png"; a path without a slash comes back whole, and one ending in a
// slash gives an empty string.
std::string FileNameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace shell
