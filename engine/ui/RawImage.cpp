// Raw images.
#include "engine/ui/RawImage.h"

#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/VertexHelper.h"

namespace engine {

// Draws one quad over the rect transform's rectangle, with m_uvRect choosing the part of the
// texture shown; changes to that rectangle mark the vertices dirty.
struct RawImage::Reflection {
    static void Describe(TypeBuilder<RawImage>& type) {
        auto dirty = [](RawImage& i) { i.SetVerticesDirty(); };
        type.Field("texture", &RawImage::m_texture, dirty);
        type.Field("uvRect", &RawImage::m_uvRect, dirty);
    }
};

SHELL_DEFINE_TYPE(RawImage) {
    RawImage::Reflection::Describe(type);
}

Texture* RawImage::GetTexture() const {
    return m_texture.Get();
}

void RawImage::SetTexture(Texture* texture) {
    m_texture = texture;
}

void RawImage::SetUvRect(Rect uv) {
    if (uv == m_uvRect)
        return;
    m_uvRect = uv;
    SetVerticesDirty();
}

void RawImage::SetNativeSize() {
    Texture* texture = m_texture.Get();
    if (!texture)
        return;
    RectTransform& rt = rectTransform();
    // With both anchors at one point the parent's size drops out and the size delta is the whole
    // size: a 256x128 texture with UV size (0.5, 1) gives 128x128.
    rt.SetAnchorMax(rt.AnchorMin());
    rt.SetSizeDelta({float(texture->Width()) * m_uvRect.width, float(texture->Height()) * m_uvRect.height});
}

void RawImage::OnPopulateMesh(VertexHelper& vh) {
    vh.AddRect(rectTransform().GetRect(), m_uvRect, m_color);
}

} // namespace engine
