// Screen capture for scripts: the screen to an image file, to a new texture, or into a render
// texture, through the engine's screen capture. Files are written only inside the persistent data
// folder (or the temporary cache): a relative name is taken from the data folder, and a path that
// leads elsewhere is refused with a logged error. Depends on the engine's render and io modules.
// Main thread.
#pragma once

#include "engine/core/Component.h"

#include <optional>
#include <string>

namespace engine {
class RenderTexture;
class Texture2D;
} // namespace engine

namespace shell {

class SimpleScreenShot final : public engine::Behaviour {
    SHELL_OBJECT(SimpleScreenShot, engine::Behaviour)
public:
    // Queued: the file holds the frame once it has been rendered. False when the path is refused.
    bool CaptureScreenshot(const std::string& fileName);
    engine::Texture2D* CaptureScreenshotAsTexture();
    void CaptureScreenshotIntoRenderTexture(engine::RenderTexture* renderTexture);

    // Where a screenshot of that name may be written, or none.
    static std::optional<std::string> ResolveScreenshotPath(const std::string& fileName);

    unsigned UpdateMask() const override { return 0; }
};

} // namespace shell
