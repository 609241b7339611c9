// A raw image: any texture (a texture, a render texture) over the rectangle, showing the part of it
// given by a rectangle in texture coordinates. Main thread.
#pragma once

#include "engine/ui/Graphic.h"

namespace engine {

class RawImage final : public Graphic {
    SHELL_OBJECT(RawImage, Graphic)
public:
    Texture* GetTexture() const;
    void SetTexture(Texture* texture);
    Rect UvRect() const { return m_uvRect; }
    void SetUvRect(Rect uv);

    Texture* MainTexture() const override { return GetTexture(); }
    // The texture's size times the UV rectangle's, in canvas units.
    void SetNativeSize() override;

    struct Reflection;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Handle<Texture> m_texture;
    Rect m_uvRect{0, 0, 1, 1};
};

} // namespace engine
