// Texture2D storage, pixel access, image decoding and read-back.
#include "engine/render/Texture2D.h"

#include "engine/log/Log.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Pixel.h"
#include "engine/render/RenderSurface.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

// Keeps two copies of the pixels: m_raw in the texture's own format, which the pixel calls read
// and write, and m_sampled in RGBA, which the rasterizer gets through DescribeForSampling. Edits
// stay in m_raw until Apply decodes them into m_sampled and brings the mip levels up to date.
// Apply can also drop m_raw, after which pixel access logs an error and does nothing, until
// Reinitialize or LoadImage fills it again.
SHELL_DEFINE_TYPE(Texture2D) {}

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain) {
    // A constructor can't report failure, so a bad size still ends in a valid 1x1 texture.
    // Reinitialize refuses the same sizes and leaves the texture as it was.
    if (!ImageSizeAllowed(width, height)) {
        Log::Error("Texture2D: invalid size " + std::to_string(width) + "x" + std::to_string(height) +
                   "; using 1x1.");
        width = height = 1;
    }
    Allocate(width, height, format, mipChain);
}

// The fields must be set before Apply, which reads the size, format and mip flag. The pixels start
// as zero bytes, and the texture becomes readable again even if its memory had been dropped.
void Texture2D::Allocate(int width, int height, TextureFormat format, bool mipChain) {
    m_width = width;
    m_height = height;
    m_format = format;
    m_mipChain = mipChain;
    m_readable = true;
    m_raw.assign(size_t(width) * size_t(height) * size_t(BytesPerPixel(format)), 0);
    Apply();
}

// Counts the full-size level too, so it is 1 without a mip chain.
int Texture2D::MipmapCount() const {
    return m_mipChain ? MipChain::LevelCountFor(m_width, m_height) : 1;
}

bool Texture2D::CheckReadable(const char* operation) const {
    if (m_readable)
        return true;
    Log::Error(std::string("Texture2D.") + operation + ": texture '" + Name() +
               "' is not readable; its memory can not be accessed from scripts.");
    return false;
}

bool Texture2D::LoadRawTextureData(std::span<const uint8_t> data) {
    if (!CheckReadable("LoadRawTextureData"))
        return false;
    // The size must match exactly, since the copy fills the whole of m_raw. On a mismatch nothing
    // is written.
    if (data.size() != m_raw.size()) {
        Log::Error("Texture2D.LoadRawTextureData: " + std::to_string(data.size()) + " bytes given, " +
                   std::to_string(m_raw.size()) + " expected.");
        return false;
    }
    std::memcpy(m_raw.data(), data.data(), data.size());
    return true;
}

Color Texture2D::GetPixel(int x, int y) const {
    if (!CheckReadable("GetPixel"))
        return Color::Clear();
    // Coordinates outside the texture go through WrapIndex instead of failing. Every wrap mode
    // other than Repeat is handled as not repeating.
    bool repeat = wrapMode == TextureWrapMode::Repeat;
    x = WrapIndex(x, m_width, repeat);
    y = WrapIndex(y, m_height, repeat);
    uint32_t p = 0;
    int bpp = BytesPerPixel(m_format);
    // Rows are packed without padding, so the byte offset is (y * width + x) * bytes per pixel. In
    // an 8-wide texture with 4 bytes per pixel, (3, 2) starts at byte 76.
    DecodeRow(m_format, m_raw.data() + (size_t(y) * size_t(m_width) + size_t(x)) * size_t(bpp), &p, 1);
    return RGBAToColor(p);
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (!CheckReadable("GetPixelBilinear"))
        return Color::Clear();
    if (!std::isfinite(u) || !std::isfinite(v))
        return Color::Clear();
    // Texel centres lie at half steps, hence the 0.5. With width 4, u = 0.375 gives 1.0, exactly
    // texel 1, and u = 0.5 gives 1.5, an even mix of texels 1 and 2.
    float fx = u * float(m_width) - 0.5f, fy = v * float(m_height) - 0.5f;
    // floor, not a cast, keeps the weights in range left of the first centre: u = 0 gives -0.5, so
    // texel -1 with weight 0.5, and GetPixel wraps the -1.
    float x0 = std::floor(fx), y0 = std::floor(fy);
    float tx = fx - x0, ty = fy - y0;
    int ix = int(x0), iy = int(y0);
    Color top = Color::LerpUnclamped(GetPixel(ix, iy), GetPixel(ix + 1, iy), tx);
    Color bottom = Color::LerpUnclamped(GetPixel(ix, iy + 1), GetPixel(ix + 1, iy + 1), tx);
    return Color::LerpUnclamped(top, bottom, ty);
}

void Texture2D::SetPixel(int x, int y, Color color) {
    // Writes outside the texture are dropped silently, whereas GetPixel wraps its coordinates.
    if (!CheckReadable("SetPixel") || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    uint32_t p = ColorToRGBA(color);
    int bpp = BytesPerPixel(m_format);
    EncodeRow(m_format, &p, m_raw.data() + (size_t(y) * size_t(m_width) + size_t(x)) * size_t(bpp), 1);
}

// Decodes the whole image as one long row, which works because m_raw has no gaps between rows.
// Callers check readability first, as a dropped m_raw would give zeros.
std::vector<uint32_t> Texture2D::RawToRGBA() const {
    std::vector<uint32_t> rgba(size_t(m_width) * size_t(m_height));
    if (!m_raw.empty())
        DecodeRow(m_format, m_raw.data(), rgba.data(), int(rgba.size()));
    return rgba;
}

std::vector<Color> Texture2D::GetPixels() const {
    return GetPixels(0, 0, m_width, m_height);
}

std::vector<Color> Texture2D::GetPixels(int x, int y, int blockWidth, int blockHeight) const {
    if (!CheckReadable("GetPixels"))
        return {};
    // The loop below indexes m_raw without further checks, so the block has to lie inside the
    // texture.
    if (!BlockInside(x, y, blockWidth, blockHeight, m_width, m_height)) {
        Log::Error("Texture2D.GetPixels: the block lies outside the texture.");
        return {};
    }
    std::vector<Color> out;
    out.reserve(size_t(blockWidth) * size_t(blockHeight));
    std::vector<uint32_t> row(static_cast<size_t>(blockWidth));
    int bpp = BytesPerPixel(m_format);
    for (int j = 0; j < blockHeight; ++j) {
        DecodeRow(m_format, m_raw.data() + (size_t(y + j) * size_t(m_width) + size_t(x)) * size_t(bpp),
                  row.data(), blockWidth);
        for (uint32_t p : row)
            out.push_back(RGBAToColor(p));
    }
    return out;
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
    SetPixels(0, 0, m_width, m_height, colors);
}

void Texture2D::SetPixels(int x, int y, int blockWidth, int blockHeight, const std::vector<Color>& colors) {
    if (!CheckReadable("SetPixels"))
        return;
    if (!BlockInside(x, y, blockWidth, blockHeight, m_width, m_height)) {
        Log::Error("Texture2D.SetPixels: the block lies outside the texture.");
        return;
    }
    // The colours are read row by row with blockWidth as the stride, so their count must be
    // exactly that of the block.
    if (colors.size() != size_t(blockWidth) * size_t(blockHeight)) {
        Log::Error("Texture2D.SetPixels: " + std::to_string(colors.size()) + " colours given for a " +
                   std::to_string(blockWidth) + "x" + std::to_string(blockHeight) + " block.");
        return;
    }
    std::vector<uint32_t> row(static_cast<size_t>(blockWidth));
    int bpp = BytesPerPixel(m_format);
    for (int j = 0; j < blockHeight; ++j) {
        for (int i = 0; i < blockWidth; ++i)
            row[size_t(i)] = ColorToRGBA(colors[size_t(j) * size_t(blockWidth) + size_t(i)]);
        EncodeRow(m_format, row.data(),
                  m_raw.data() + (size_t(y + j) * size_t(m_width) + size_t(x)) * size_t(bpp), blockWidth);
    }
}

std::vector<Color32> Texture2D::GetPixels32() const {
    if (!CheckReadable("GetPixels32"))
        return {};
    std::vector<uint32_t> rgba = RawToRGBA();
    std::vector<Color32> out(rgba.size());
    for (size_t i = 0; i < rgba.size(); ++i)
        out[i] = UnpackRGBA(rgba[i]);
    return out;
}

void Texture2D::SetPixels32(const std::vector<Color32>& colors) {
    if (!CheckReadable("SetPixels32"))
        return;
    if (colors.size() != size_t(m_width) * size_t(m_height)) {
        Log::Error("Texture2D.SetPixels32: " + std::to_string(colors.size()) + " colours given for " +
                   std::to_string(m_width) + "x" + std::to_string(m_height) + " pixels.");
        return;
    }
    std::vector<uint32_t> rgba(colors.size());
    for (size_t i = 0; i < colors.size(); ++i)
        rgba[i] = PackRGBA(colors[i]);
    EncodeRow(m_format, rgba.data(), m_raw.data(), int(rgba.size()));
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) {
    if (!m_readable) {
        Log::Error("Texture2D.Apply: texture '" + Name() + "' is not readable.");
        return;
    }
    // Decoding comes first: the mip levels are built from m_sampled, and m_raw may be released
    // further down.
    m_sampled = RawToRGBA();
    // m_mips holds the levels below the full-size one, hence the - 1. Even with updateMipmaps
    // false they are built when their number is wrong, so the chain is complete.
    if (!m_mipChain)
        m_mips.Clear();
    else if (updateMipmaps || m_mips.Count() != MipmapCount() - 1)
        m_mips.Build(m_sampled.data(), m_width, m_height);
    // Assigning an empty vector gives up the raw copy. Drawing goes on from m_sampled.
    if (makeNoLongerReadable) {
        m_readable = false;
        m_raw = {};
    }
}

bool Texture2D::Reinitialize(int width, int height, TextureFormat format, bool mipChain) {
    if (!ImageSizeAllowed(width, height)) {
        Log::Error("Texture2D.Reinitialize: invalid size " + std::to_string(width) + "x" +
                   std::to_string(height) + ".");
        return false;
    }
    Allocate(width, height, format, mipChain);
    return true;
}

bool Texture2D::LoadImage(std::span<const uint8_t> data, bool markNonReadable) {
    DecodedImage image;
    std::string error;
    // Decoding goes into a local image, so a file that fails leaves the texture untouched.
    if (!DecodeImage(data, image, error)) {
        Log::Error("Texture2D.LoadImage: " + error + ".");
        return false;
    }
    TextureFormat format = m_format;
    // RGBA32 and ARGB32 textures keep their format. Others switch to RGB24 for a JPEG and to
    // RGBA32 for any other kind of image.
    if (format != TextureFormat::RGBA32 && format != TextureFormat::ARGB32)
        format = image.kind == ImageFileKind::Jpeg ? TextureFormat::RGB24 : TextureFormat::RGBA32;
    m_width = image.width;
    m_height = image.height;
    m_format = format;
    // There is no readability check, because the old pixels are replaced whole. The mip flag keeps
    // its value, and Apply rebuilds the levels for the new size.
    m_readable = true;
    m_raw.resize(size_t(m_width) * size_t(m_height) * size_t(BytesPerPixel(format)));
    EncodeRow(format, image.pixels.data(), m_raw.data(), m_width * m_height);
    Apply(true, markNonReadable);
    return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    if (!CheckReadable("EncodeToPNG"))
        return {};
    // Encodes m_raw, so edits not yet applied are included.
    std::vector<uint32_t> rgba = RawToRGBA();
    std::vector<uint8_t> out;
    std::string error;
    if (!EncodePng(m_width, m_height, reinterpret_cast<const uint8_t*>(rgba.data()), out, error))
        Log::Error("Texture2D.EncodeToPNG: " + error + ".");
    return out;
}

std::vector<uint8_t> Texture2D::EncodeToJPG(int quality) const {
    if (!CheckReadable("EncodeToJPG"))
        return {};
    std::vector<uint32_t> rgba = RawToRGBA();
    std::vector<uint8_t> out;
    std::string error;
    if (!EncodeJpeg(m_width, m_height, reinterpret_cast<const uint8_t*>(rgba.data()), quality, out, error))
        Log::Error("Texture2D.EncodeToJPG: " + error + ".");
    return out;
}

void Texture2D::ReadPixels(Rect source, int destX, int destY) {
    if (!CheckReadable("ReadPixels"))
        return;
    RenderSurface& surface = GraphicsDevice::Current().ActiveSurface();
    if (!std::isfinite(source.x) || !std::isfinite(source.y) || !std::isfinite(source.width) ||
        !std::isfinite(source.height)) {
        Log::Error("Texture2D.ReadPixels: the source rectangle is not finite.");
        return;
    }
    // In 64 bits, with the floats clamped first: any value a script gives stays exact and in range.
    auto whole = [](float v) { return int64_t(std::clamp<double>(std::floor(v), -4e9, 4e9)); };
    int64_t sx = whole(source.x), sy = whole(source.y), w = whole(source.width), h = whole(source.height);
    // Clip against the target and the texture together, keeping the correspondence of pixels.
    int64_t x0 = std::max({sx, int64_t(0), sx - destX}), y0 = std::max({sy, int64_t(0), sy - destY});
    // Example for a texture 8 wide and a target 100 wide: source x -2, width 10, destX 3. x0 is
    // max(-2, 0, -5) = 0 and x1 is min(8, 100, 3) = 3, so three columns are copied, into texture
    // columns 5 to 7.
    int64_t x1 = std::min({sx + w, int64_t(surface.Width()), sx + (m_width - int64_t(destX))});
    int64_t y1 = std::min({sy + h, int64_t(surface.Height()), sy + (m_height - int64_t(destY))});
    // Any clipping is logged, but the part that overlaps is still copied.
    if (x0 != sx || y0 != sy || x1 != sx + w || y1 != sy + h)
        Log::Error("Texture2D.ReadPixels: reading pixels out of bounds of the render target or the texture.");
    if (x1 <= x0 || y1 <= y0)
        return;
    int count = int(x1 - x0);
    std::vector<uint32_t> row(static_cast<size_t>(count));
    int bpp = BytesPerPixel(m_format);
    for (int64_t y = y0; y < y1; ++y) {
        surface.ReadRow(int(x0), int(y), count, row.data());
        // Subtracting the unclipped source origin keeps each pixel at its intended place even when
        // the left or lower edge was cut off.
        size_t at = (size_t(y - sy + destY) * size_t(m_width) + size_t(x0 - sx + destX)) * size_t(bpp);
        EncodeRow(m_format, row.data(), m_raw.data() + at, count);
    }
}

bool Texture2D::DescribeForSampling(Sampler& out) {
    // Tests m_sampled, not m_raw, so a texture that is no longer readable can still be drawn.
    if (m_sampled.empty())
        return false;
    m_mips.Describe(m_sampled.data(), m_width, m_height, m_mipChain, out);
    // Wrap and filter are read at each call, so changing them needs no Apply.
    out.repeat = wrapMode == TextureWrapMode::Repeat;
    out.filter = filterMode;
    return true;
}

} // namespace engine
