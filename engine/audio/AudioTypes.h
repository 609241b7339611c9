// Registers the audio clip, source and listener by name, for scene, prefab and
// script lookups. Called once by the composition root (and by tests that look these types up by
// name) before any lookup; repeated calls do nothing. Main thread.
#pragma once

namespace engine {

void RegisterAudioTypes();

} // namespace engine
