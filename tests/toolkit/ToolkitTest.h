// The toolkit tests' fixture: an engine world with the toolkit's types and shaders registered, and
// helpers to make textures, cameras and inputs of the scenarios.
#pragma once

#include "engine/core/Math.h"
#include "tests/support/EngineTest.h"

#include <string>

namespace engine {
class Camera;
class GameObject;
class Texture2D;
} // namespace engine

namespace shelltest {

class ToolkitTest : public EngineTest {
protected:
    ToolkitTest();
    ~ToolkitTest() override;

    // A solid texture, or a disc whose alpha falls off towards its rim.
    engine::Texture2D* SolidTexture(int w, int h, engine::Color color);
    engine::Texture2D* DiscTexture(int size, engine::Color color);
    // The screen pixel of a world point under MainCamera(1) on the 200 x 200 screen: 100 pixels a
    // unit, the origin at (100, 100).
    static engine::Vector2 Pixel(float worldX, float worldY) {
        return {100 + worldX * 100, 100 + worldY * 100};
    }
    // An event system and an overlay canvas whose image covers the whole screen; the image's object.
    engine::GameObject* FullScreenUiImage();
    // The main camera: orthographic at (0, 0, -10) with the size given, a solid background.
    engine::Camera* MainCamera(float orthographicSize, engine::Color background = {0.1f, 0.1f, 0.15f, 1});
};

} // namespace shelltest
