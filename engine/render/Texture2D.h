// A 2D texture: raw data in its format (bottom row first) that scripts read and write while the
// texture is readable, and the sampled copy the renderer uses, refreshed by Apply (and by
// LoadImage). Decodes PNG and JPEG files into itself and encodes itself as PNG or JPEG. Main thread.
#pragma once

#include "engine/render/MipChain.h"
#include "engine/render/Texture.h"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class Texture2D final : public Texture {
    SHELL_OBJECT(Texture2D, Texture)
public:
    // Sizes outside 1..16384 (or above the pixel limit of ImageCodec.h) log an error and give 1x1.
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = true);

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    int MipmapCount() const override;
    TextureFormat Format() const { return m_format; }
    bool HasMipChain() const { return m_mipChain; }
    bool IsReadable() const { return m_readable; }

    // Raw data of the base level (empty when not readable).
    const std::vector<uint8_t>& GetRawTextureData() const { return m_raw; }
    // Replaces the raw data; the size must be width x height x bytes per pixel. Needs Apply to show.
    bool LoadRawTextureData(std::span<const uint8_t> data);

    // Pixel access (readable textures only). Coordinates outside the texture follow the wrap mode.
    Color GetPixel(int x, int y) const;
    Color GetPixelBilinear(float u, float v) const;
    void SetPixel(int x, int y, Color color);
    std::vector<Color> GetPixels() const;
    std::vector<Color> GetPixels(int x, int y, int blockWidth, int blockHeight) const;
    void SetPixels(const std::vector<Color>& colors);
    void SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors);
    std::vector<Color32> GetPixels32() const;
    void SetPixels32(const std::vector<Color32>& colors);

    // Copies the raw data to the sampled copy (rebuilding the mip levels when asked); with
    // makeNoLongerReadable the raw data is dropped.
    void Apply(bool updateMipmaps = true, bool makeNoLongerReadable = false);
    // New size and format; the contents are cleared to transparent black.
    bool Reinitialize(int width, int height, TextureFormat format, bool mipChain);
    bool Reinitialize(int width, int height) { return Reinitialize(width, height, m_format, m_mipChain); }

    // Decodes a PNG or JPEG file into the texture, which takes the image's size. The texture keeps
    // a 32-bit format it already has; otherwise PNG gives RGBA32 and JPEG RGB24. Applied at once.
    // A malformed file logs an error, returns false and leaves the texture unchanged.
    bool LoadImage(std::span<const uint8_t> data, bool markNonReadable = false);
    // Empty (with a logged error) when the texture is not readable.
    std::vector<uint8_t> EncodeToPNG() const;
    std::vector<uint8_t> EncodeToJPG(int quality = 75) const;

    // Copies the source rectangle of the active render target (pixels from the bottom-left) to
    // (destX, destY) of the raw data. Needs Apply to show.
    void ReadPixels(Rect source, int destX, int destY);

    bool DescribeForSampling(Sampler& out) override;

private:
    bool CheckReadable(const char* operation) const;
    void Allocate(int width, int height, TextureFormat format, bool mipChain);
    std::vector<uint32_t> RawToRGBA() const;

    int m_width = 0, m_height = 0;
    TextureFormat m_format = TextureFormat::RGBA32;
    bool m_mipChain = true;
    bool m_readable = true;
    std::vector<uint8_t> m_raw;
    std::vector<uint32_t> m_sampled; // RGBA8 copy of the base level
    MipChain m_mips;
};

} // namespace engine
