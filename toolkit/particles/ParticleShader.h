// The particle shader of the activities: "Particles/Alpha Blended", the particle texture ("_MainTex")
// times the vertex colour (the particle's colour over life), blended by source alpha over what lies
// below, unculled and without depth writes. Registered once by RegisterToolkitTypes; main thread.
#pragma once

namespace shell {

inline constexpr const char* kParticleShader = "Particles/Alpha Blended";

void RegisterParticleShader();

} // namespace shell
