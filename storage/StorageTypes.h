// Registers this module's object types by name (the key-value store), for script and prefab lookups.
// Called once by the composition root (and by tests) before any lookup; repeated calls do nothing.
// Main thread.
#pragma once

namespace shell {

void RegisterStorageTypes();

} // namespace shell
