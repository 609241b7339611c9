// Registers this module's types by name (the resource, bundle and audio managers and the resource
// request record), for scene, prefab and script lookups. Called once by the composition root (and by
// tests) before any lookup; repeated calls do nothing. Main thread.
#pragma once

namespace shell {

void RegisterAssetsTypes();

} // namespace shell
