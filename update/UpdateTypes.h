// Registers the update module's components by name, for scene, prefab and script lookups. Called once
// by the composition root (and by tests) before any lookup; repeated calls do nothing. Main thread.
#pragma once

namespace shell {

void RegisterUpdateTypes();

} // namespace shell
