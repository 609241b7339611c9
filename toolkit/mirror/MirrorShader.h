// The mirror shader "Toolkit/Mirror": the reflection texture ("_ReflectionTex") read with projective
// texture coordinates from "_ProjMatrix" (the mirror's unscaled space to the reflection image),
// tinted by "_Color". Registered by RegisterToolkitTypes; main thread.
#pragma once

namespace shell {

inline constexpr const char* kMirrorShader = "Toolkit/Mirror";

void RegisterMirrorShader();

} // namespace shell
