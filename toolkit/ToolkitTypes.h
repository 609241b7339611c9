// The activity toolkit's type registration: RegisterToolkitTypes() registers every component and
// record type of the toolkit (and its shaders) by calling one function per family. Called once by
// the composition root, and by the toolkit's tests in their fixtures; main thread.
#pragma once

namespace shell {

void RegisterToolkitTypes();

// One per family, each defined in its folder.
void RegisterParticleTypes();
void RegisterDragTypes();     // sprite drag
void RegisterTouchTypes();    // sprite layer touch input
void RegisterSpriteTypes();   // atlas quads, masks, skewable sprites and their shader
void RegisterMirrorTypes();   // the planar mirror, its shader, screen capture
void RegisterPaintingTypes(); // painters, coverage checkers and the painting shaders

} // namespace shell
