// An image: a sprite (or plain white) stretched over the rectangle, optionally keeping the sprite's
// aspect. Simple draws one quad; Sliced keeps the sprite's borders at their size and stretches the
// middle (nine parts; simple when the sprite has no border); Filled draws only the fill amount, as a
// horizontal or vertical strip or a radial sweep (see ImageFill.h). Tiled draws as Simple.
// Main thread.
#pragma once

#include "engine/ui/Graphic.h"
#include "engine/ui/ImageFill.h"

namespace engine {

class Sprite;

// How an image covers its rectangle (the "type" field of scenes).
enum class ImageType : int { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };

class Image final : public Graphic {
    SHELL_OBJECT(Image, Graphic)
public:
    Sprite* GetSprite() const;
    void SetSprite(Sprite* sprite);
    ImageType GetImageType() const { return m_type; }
    void SetImageType(ImageType type);
    bool PreserveAspect() const { return m_preserveAspect; }
    void SetPreserveAspect(bool preserve);
    bool FillCenter() const { return m_fillCenter; }
    void SetFillCenter(bool fill);
    FillMethod GetFillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod method);
    float FillAmount() const { return m_fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    bool FillClockwise() const { return m_fillClockwise; }
    void SetFillClockwise(bool clockwise);
    int FillOrigin() const { return m_fillOrigin; }
    void SetFillOrigin(int origin);

    // Sprite pixels per canvas unit (the sprite's pixels per unit over the canvas's reference).
    float PixelsPerUnit() const;
    Texture* MainTexture() const override;
    // The sprite's size in canvas units (anchors collapse to the lower-left anchor).
    void SetNativeSize() override;

    struct Reflection;

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Rect DrawingRect() const;
    void AddSliced(VertexHelper& vh, const Rect& rect, const Rect& uv) const;

    Handle<Sprite> m_sprite;
    ImageType m_type = ImageType::Simple;
    bool m_preserveAspect = false;
    bool m_fillCenter = true;
    FillMethod m_fillMethod = FillMethod::Radial360;
    float m_fillAmount = 1.0f;
    bool m_fillClockwise = true;
    int m_fillOrigin = 0;
};

} // namespace engine
