// The openers of the activity families' script bindings (globals, as the scripts name them): drag,
// touch dispatch, atlas sprites and masks (with the skewable sprite), mirror and screenshots,
// particles. OpenToolkitBindings calls each once; main thread.
#pragma once

namespace engine::script {
class Bindings;
}

namespace shell {

void OpenDragBindings(engine::script::Bindings& bindings);   // SpriteDrag, DragBackEffect, TriggerType
void OpenTouchBindings(engine::script::Bindings& bindings);  // SpriteLayerInputManager (and TouchEvent)
void OpenSpriteBindings(engine::script::Bindings& bindings); // TextureFrame(s), SpriteFrame, masks, USprite
void OpenMirrorBindings(
    engine::script::Bindings& bindings); // PlumeUtilsMirrorReflection, ModelAnim, SimpleScreenShot
void OpenParticleBindings(engine::script::Bindings& bindings); // Particle2DConfig, Particle2D, components

} // namespace shell
