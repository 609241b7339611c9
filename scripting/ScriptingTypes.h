// Registers the script host components: the Lua manager and driver, the bridge components, the pool manager
// and the messenger helper by name, for scene, prefab and script lookups. Called once by the composition root
// (and by tests that look these types up by name) before any lookup; repeated calls do nothing. Main thread.
#pragma once

namespace shell {

void RegisterScriptingTypes();

} // namespace shell
