// The launch module's component types, registered by name for scenes, prefabs and scripts.
#pragma once

namespace shell {

void RegisterLaunchTypes();

} // namespace shell
