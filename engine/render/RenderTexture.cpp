// Render texture buffers and the per-world statics.
#include "engine/render/RenderTexture.h"

#include "engine/log/Log.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/RenderSystem.h"

namespace engine {

// Keeps a render texture's size, depth and format apart from its buffers, which exist only between
// a successful Create and the next Release. The setters drop the buffers on a real change, and
// Surface, which sampling goes through too, brings them back on demand. The active target and the
// temporaries are forwarded to the current world's graphics device and render system.
SHELL_DEFINE_TYPE(RenderTexture) {
    type.Field("useMipMap", &RenderTexture::useMipMap);
    type.Field("autoGenerateMips", &RenderTexture::autoGenerateMips);
    type.Field("isPowerOfTwo", &RenderTexture::isPowerOfTwo);
}

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : m_width(width), m_height(height), m_depth(depth), m_format(format) {
    wrapMode = TextureWrapMode::Clamp;
}

int RenderTexture::MipmapCount() const {
    return useMipMap ? MipChain::LevelCountFor(m_width, m_height) : 1;
}

void RenderTexture::SetWidth(int width) {
    // Setting the same value again keeps the buffers and what was drawn into them; a different one
    // loses the contents.
    if (width != m_width)
        Release();
    m_width = width;
}

void RenderTexture::SetHeight(int height) {
    if (height != m_height)
        Release();
    m_height = height;
}

void RenderTexture::SetDepth(int depth) {
    if (depth != m_depth)
        Release();
    m_depth = depth;
}

void RenderTexture::SetFormat(RenderTextureFormat format) {
    if (format != m_format)
        Release();
    m_format = format;
}

bool RenderTexture::Create() {
    if (IsCreated())
        return true;
    // The constructor and setters accept any size, so a bad one shows up here, and is logged again
    // on each further attempt.
    if (!ImageSizeAllowed(m_width, m_height)) {
        Log::Error("RenderTexture '" + Name() + "': invalid size " + std::to_string(m_width) + "x" +
                   std::to_string(m_height) + ".");
        return false;
    }
    // Depths 16 and 24 both just ask for a depth buffer, and ARGB32 and Default give the same
    // colour layout.
    m_surface.Allocate(m_width, m_height, m_format == RenderTextureFormat::RGB565, m_depth > 0);
    return true;
}

void RenderTexture::Release() {
    m_surface.Free();
}

RenderSurface* RenderTexture::Surface() {
    return Create() ? &m_surface : nullptr;
}

RenderTexture* RenderTexture::Active() {
    return GraphicsDevice::Current().ActiveTarget();
}

void RenderTexture::SetActive(RenderTexture* target) {
    GraphicsDevice::Current().SetRenderTarget(target);
}

RenderTexture* RenderTexture::GetTemporary(int width, int height, int depth, RenderTextureFormat format) {
    return RenderSystem::Current().GetTemporary(width, height, depth, format);
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
    RenderSystem::Current().ReleaseTemporary(texture);
}

bool RenderTexture::DescribeForSampling(Sampler& out) {
    RenderSurface* surface = Surface();
    if (!surface)
        return false;
    surface->DescribeForSampling(useMipMap && autoGenerateMips, out);
    out.repeat = wrapMode == TextureWrapMode::Repeat;
    out.filter = filterMode;
    return true;
}

} // namespace engine
