// Image geometry: simple, sliced and filled quads of the sprite.
#include "engine/ui/Image.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VertexHelper.h"

#include <algorithm>

namespace engine {

// Builds the quads that show a sprite in the element's rectangle. Setters and reflected fields
// mark the vertices dirty, and the base class later calls OnPopulateMesh, which takes the
// rectangle from DrawingRect and the texture coordinates from the sprite, then picks the geometry
// by image type. PixelsPerUnit links sprite pixels to canvas units for both the native size and
// the sliced borders.
struct Image::Reflection {
    static void Describe(TypeBuilder<Image>& type) {
        auto dirty = [](Image& i) {
            // Reflected writes bypass SetFillAmount, so the range is enforced here: a stored 1.5
            // becomes 1.
            i.m_fillAmount = Mathf::Clamp01(i.m_fillAmount);
            i.SetVerticesDirty();
        };
        type.Field("sprite", &Image::m_sprite, dirty);
        type.Field("type", &Image::m_type, dirty);
        type.Field("preserveAspect", &Image::m_preserveAspect, dirty);
        type.Field("fillCenter", &Image::m_fillCenter, dirty);
        type.Field("fillMethod", &Image::m_fillMethod, dirty);
        type.Field("fillAmount", &Image::m_fillAmount, dirty);
        type.Field("fillClockwise", &Image::m_fillClockwise, dirty);
        type.Field("fillOrigin", &Image::m_fillOrigin, dirty);
    }
};

SHELL_DEFINE_TYPE(Image) {
    Image::Reflection::Describe(type);
}

Sprite* Image::GetSprite() const {
    return m_sprite.Get();
}

void Image::SetSprite(Sprite* sprite) {
    m_sprite = sprite;
    SetVerticesDirty();
}

void Image::SetImageType(ImageType type) {
    SetDirtying(m_type, type);
}
void Image::SetPreserveAspect(bool preserve) {
    SetDirtying(m_preserveAspect, preserve);
}
void Image::SetFillCenter(bool fill) {
    SetDirtying(m_fillCenter, fill);
}
void Image::SetFillMethod(FillMethod method) {
    SetDirtying(m_fillMethod, method);
}
void Image::SetFillAmount(float amount) {
    // Clamped before the comparison, so setting 1.2 on an image that is already full causes no
    // rebuild.
    SetDirtying(m_fillAmount, Mathf::Clamp01(amount));
}
void Image::SetFillClockwise(bool clockwise) {
    SetDirtying(m_fillClockwise, clockwise);
}
void Image::SetFillOrigin(int origin) {
    SetDirtying(m_fillOrigin, origin);
}

float Image::PixelsPerUnit() const {
    float spritePpu = m_sprite.Get() ? m_sprite->PixelsPerUnit() : 100.0f;
    Canvas* canvas = GetCanvas();
    float reference = canvas ? canvas->referencePixelsPerUnit : 100.0f;
    // Sprite pixels per canvas unit: a sprite at 200 on a canvas with reference 100 gives 2. A
    // reference of zero or less gives 1 to avoid the division.
    return reference > 0 ? spritePpu / reference : 1.0f;
}

Texture* Image::MainTexture() const {
    return m_sprite.Get() ? m_sprite->GetTexture() : nullptr;
}

void Image::SetNativeSize() {
    Sprite* sprite = m_sprite.Get();
    if (!sprite)
        return;
    RectTransform& rt = rectTransform();
    float ppu = PixelsPerUnit();
    // With both anchors at the same point the size delta is the size itself, not an addition to
    // the parent's stretch. A 64 x 32 sprite at ratio 2 then becomes 32 x 16.
    rt.SetAnchorMax(rt.AnchorMin());
    rt.SetSizeDelta(sprite->GetRect().Size() / (ppu > 0 ? ppu : 1.0f));
    SetVerticesDirty();
}

// Shrinks one side to the sprite's aspect ratio when asked to. Sliced and tiled images keep the
// full rectangle, as does an empty sprite or rectangle, which has no usable ratio.
Rect Image::DrawingRect() const {
    RectTransform& rt = rectTransform();
    Rect r = rt.GetRect();
    Sprite* sprite = m_sprite.Get();
    if (!m_preserveAspect || !sprite || (m_type != ImageType::Simple && m_type != ImageType::Filled))
        return r;
    Vector2 size = sprite->GetRect().Size();
    if (size.x <= 0 || size.y <= 0 || r.width <= 0 || r.height <= 0)
        return r;
    float spriteRatio = size.x / size.y, rectRatio = r.width / r.height;
    if (spriteRatio > rectRatio) {
        float old = r.height;
        r.height = r.width / spriteRatio;
        // The freed space is split by the pivot. A 200 x 100 sprite in a 100 x 100 rectangle gets
        // height 50, and with pivot 0.5 it moves up by 25.
        r.y += (old - r.height) * rt.Pivot().y;
    } else {
        float old = r.width;
        r.width = r.height * spriteRatio;
        r.x += (old - r.width) * rt.Pivot().x;
    }
    return r;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
    Rect rect = DrawingRect();
    Rect uv(0, 0, 1, 1);
    if (Sprite* sprite = m_sprite.Get()) {
        Vector2 corners[4], uvs[4];
        sprite->GetQuad(corners, uvs);
        // Corners 0 and 2 are diagonal opposites and span the sprite's area in the texture.
        uv = Rect::MinMaxRect(uvs[0].x, uvs[0].y, uvs[2].x, uvs[2].y);
    }
    switch (m_type) {
    case ImageType::Filled:
        AddFilledQuad(vh, rect, uv, m_color, m_fillMethod, m_fillOrigin, m_fillAmount, m_fillClockwise);
        return;
    case ImageType::Sliced:
        AddSliced(vh, rect, uv);
        return;
    case ImageType::Simple:
    case ImageType::Tiled:
        vh.AddRect(rect, uv, m_color);
        return;
    }
}

// Cuts rectangle and sprite into a 3 x 3 grid, so corners keep their size while edges and centre
// stretch. The border holds left, bottom, right and top in x, y, z and w.
void Image::AddSliced(VertexHelper& vh, const Rect& rect, const Rect& uv) const {
    Sprite* sprite = m_sprite.Get();
    Texture2D* texture = sprite ? sprite->GetTexture() : nullptr;
    Vector4 border = sprite ? sprite->Border() : Vector4();
    // Without a texture the borders can not be turned into texture coordinates, and without
    // borders there is nothing to slice; a plain quad does for both.
    if (!texture || (border.x <= 0 && border.y <= 0 && border.z <= 0 && border.w <= 0)) {
        vh.AddRect(rect, uv, m_color);
        return;
    }
    // Borders in canvas units, shrunk together when the rectangle is smaller than both of them.
    float ppu = PixelsPerUnit() > 0 ? PixelsPerUnit() : 1.0f;
    Vector4 b = border / ppu;
    for (int axis = 0; axis < 2; ++axis) {
        float size = axis == 0 ? rect.width : rect.height;
        float sum = axis == 0 ? b.x + b.z : b.y + b.w;
        // In a width of 30, borders of 20 and 40 are scaled by 0.5 to 10 and 20. They then meet
        // exactly instead of crossing over.
        if (sum > size && sum > 0) {
            float k = size / sum;
            (axis == 0 ? b.x : b.y) *= k;
            (axis == 0 ? b.z : b.w) *= k;
        }
    }
    float tw = float(texture->Width()), th = float(texture->Height());
    const float xs[4] = {rect.xMin(), rect.xMin() + b.x, rect.xMax() - b.z, rect.xMax()};
    const float ys[4] = {rect.yMin(), rect.yMin() + b.y, rect.yMax() - b.w, rect.yMax()};
    // Uses the unscaled border in pixels, so shrunk corners show their whole image at a smaller
    // size. A left border of 8 in a texture 64 wide ends 0.125 after the sprite's left edge.
    const float us[4] = {uv.xMin(), uv.xMin() + border.x / tw, uv.xMax() - border.z / tw, uv.xMax()};
    const float vs[4] = {uv.yMin(), uv.yMin() + border.y / th, uv.yMax() - border.w / th, uv.yMax()};
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            if (x == 1 && y == 1 && !m_fillCenter)
                continue;
            // Skips empty cells, such as the left column when its border is 0 or the middle one
            // when the borders were shrunk to fit.
            if (xs[x + 1] - xs[x] <= 0 || ys[y + 1] - ys[y] <= 0)
                continue;
            vh.AddRect(Rect::MinMaxRect(xs[x], ys[y], xs[x + 1], ys[y + 1]),
                       Rect::MinMaxRect(us[x], vs[y], us[x + 1], vs[y + 1]), m_color);
        }
}

} // namespace engine
