// The base of every texture (Texture2D, RenderTexture): size, wrap and filter settings, and the
// description of its pixels that the rasterizer samples. Main thread.
#pragma once

#include "engine/core/Object.h"
#include "engine/render/Sampler.h"
#include "engine/render/TextureFormat.h"

namespace engine {

class Texture : public Object {
    SHELL_OBJECT(Texture, Object)
public:
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual int MipmapCount() const = 0;
    Vector2 TexelSize() const { return {1.0f / float(Width()), 1.0f / float(Height())}; }

    // Fills the sampler with the texture's levels, wrap and filter; false when it has no pixels.
    virtual bool DescribeForSampling(Sampler& out) = 0;
};

} // namespace engine
