// The mask-aware sprite shader "Sprites/Masked": the sprite texture ("_MainTex") times the vertex
// colour and "_Color", straight alpha, with the clipping of the sprite masks. With "_MaskType"
// above 0 it keeps the pixels whose world position lies inside the box of the two world corners in
// "_MaskClip" (SpriteMask); with "_MaskType" 0 and a non-empty "_MaskClip" it keeps the pixels whose
// position in the object's own space lies inside that rectangle turned by "_Rotation" degrees
// (SpriteMask2); otherwise it clips nothing. Registered by RegisterToolkitTypes; main thread.
#pragma once

namespace shell {

inline constexpr const char* kMaskedSpriteShader = "Sprites/Masked";

void RegisterMaskedSpriteShader();

} // namespace shell
