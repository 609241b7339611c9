// Registers the object types of the binding layer by name (the pointer-event record scripts
// receive), for script lookups. Called once by the composition root (and by tests that look these
// types up by name); repeated calls do nothing. Main thread.
#pragma once

namespace engine::script {

void RegisterScriptTypes();

} // namespace engine::script
