// Draws a sprite as a quad in the object's plane, tinted by a colour, optionally mirrored, with the
// sprite's texture as "_MainTex" and the shared "Sprites/Default" material unless given another.
// Main thread.
#pragma once

#include "engine/render/Renderer.h"

namespace engine {

class Sprite;

class SpriteRenderer final : public Renderer {
    SHELL_OBJECT(SpriteRenderer, Renderer)
public:
    SpriteRenderer();

    Handle<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;

    bool GetWorldBounds(Bounds& out) const override;
    void DrawSlot(GraphicsDevice& device, int index, const Material& material) override;
};

} // namespace engine
