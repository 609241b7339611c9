// Registers the scene-object types of the core (game objects, components, behaviours, transforms) by name,
// for scene, prefab and script lookups. Called once by the composition root (and by tests that look these
// types up by name) before any lookup; repeated calls do nothing. Main thread.
#pragma once

namespace engine {

void RegisterCoreTypes();

} // namespace engine
