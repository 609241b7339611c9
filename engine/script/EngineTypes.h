// Registers the types of every engine module (core, render, UI, physics, audio, bundle, script), in
// dependency order: what scenes, prefabs and scripts can name of the engine. Called once by the
// composition root, or by a test that runs the engine as the app does; repeated calls do nothing.
// Main thread.
#pragma once

namespace engine {

void RegisterEngineTypes();

} // namespace engine
