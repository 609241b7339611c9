// The canvas quad of the painters: W x H pixels at 100 pixels per unit, centred on the object's
// origin, uv (0, 0) at the bottom-left, so that touches located through the local space and through
// collider texture coordinates agree. A plain function making a world-owned mesh; main thread.
#pragma once

namespace engine {
class Mesh;
}

namespace shell {

engine::Mesh* CreatePaintQuad(int width, int height);

} // namespace shell
