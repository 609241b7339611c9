// A texture the renderer draws into: colour (ARGB32 or RGB565) and an optional depth buffer of 16 or
// 24 bits, created on first use (or by Create) and freed by Release. The active render target, and
// temporary render textures, are kept per world by the graphics device and the render system.
// Main thread.
#pragma once

#include "engine/render/RenderSurface.h"
#include "engine/render/Texture.h"

namespace engine {

enum class RenderTextureFormat : int { ARGB32 = 0, RGB565 = 4, Default = 7 };

class RenderTexture final : public Texture {
    SHELL_OBJECT(RenderTexture, Texture)
public:
    // depth: 0 (none), 16 or 24 bits. Created lazily; sizes are checked then.
    RenderTexture(int width, int height, int depth,
                  RenderTextureFormat format = RenderTextureFormat::Default);

    bool useMipMap = false; // sampled with mip levels (generated when the contents changed)
    bool autoGenerateMips = true;
    bool isPowerOfTwo = false;

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    int MipmapCount() const override;
    // Changing the size, depth or format releases the buffers; the next use creates new ones.
    void SetWidth(int width);
    void SetHeight(int height);
    int Depth() const { return m_depth; }
    void SetDepth(int depth);
    RenderTextureFormat Format() const { return m_format; }
    void SetFormat(RenderTextureFormat format);

    // Allocates the buffers (cleared); false with a logged error when the size is invalid.
    bool Create();
    void Release();
    bool IsCreated() const { return m_surface.Allocated(); }
    // The buffers, created when needed (null when they can not be).
    RenderSurface* Surface();

    // The current world's active target (null: the screen).
    static RenderTexture* Active();
    static void SetActive(RenderTexture* target);
    // Pooled render textures of the current world, reused across frames.
    static RenderTexture* GetTemporary(int width, int height, int depth = 0,
                                       RenderTextureFormat format = RenderTextureFormat::Default);
    static void ReleaseTemporary(RenderTexture* texture);

    bool DescribeForSampling(Sampler& out) override;

protected:
    void OnObjectDestroy() override { Release(); }

private:
    int m_width, m_height, m_depth;
    RenderTextureFormat m_format;
    RenderSurface m_surface;
};

} // namespace engine
